#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace dustmere::app {

struct MapText;

// A map label's line as QPainter::drawText lays it out in its box, shaped
// once: its glyphs in the font's own face, and where each lies.
struct ShapedLabel {
    QList<quint32> glyphs;
    QList<QPointF> positions; // from the line's start, on its baseline
    // Where the line starts, in 1/64 of a point from the box's top-left, and
    // its ascent: drawText rounds the line's place to that unit before it
    // adds the ascent.
    QPointF start;
    double ascent = 0;
    // The face they were shaped in: another one (the fonts installed have
    // changed, or the paint resolves the font otherwise) draws other glyphs.
    QString family;
    QString style;
    double pixelSize = 0;

    // Where the glyph run is drawn for a label whose box begins at `boxTopLeft`.
    QPointF origin(QPointF boxTopLeft) const;
    bool shapedIn(const QRawFont& font) const {
        return font.familyName() == family && font.styleName() == style && font.pixelSize() == pixelSize;
    }
};

// The labels of the map shaped once and kept from paint to paint: shaping
// a line of text (HarfBuzz, behind QPainter::drawText) costs far more than
// drawing its glyphs, and a map draws the same names frame after frame,
// scene after scene. Labels are kept by text, font and box (what the
// shaping depends on), so a label in another place, colour or scale is the
// same entry, and one in another font or box another; a font that
// resolves to another face than the one shaped in is drawn by drawText.
// Safe to use from the threads of one paint; endPaint() once they are done.
class MapLabelCache {
public:
    // The label's line, shaped now or before, kept until endPaint(); null
    // when drawText must draw it: it needs other faces than the font's own
    // (characters the font lacks), runs right to left, or is decorated.
    // Not a shared pointer: its count would be a line of memory written by
    // every band, on every thread, for every label it draws.
    const ShapedLabel* shaped(const MapText& text);

    // After each paint, once its bands are done: the labels it shaped join
    // the others, and after a paint that drew labels, labels not drawn for
    // a while go, and when the cache holds more than its bound, all those
    // the last paint did not draw.
    void endPaint();

    size_t size() const;

    // Beyond this many labels only the last paint's are kept (a few
    // hundred bytes each).
    static constexpr size_t bound = 4096;
    // A label not drawn in this many paints that drew labels goes.
    static constexpr uint64_t idlePaints = 120;

private:
    struct Key {
        QString text;
        QFont font;
        bool centred = false;
        double width = 0; // centred: the box's (what it is shortened and centred to)
        double height = 0;
        bool operator==(const Key&) const = default;
    };
    // A label's key as found in its draw call, looked up without copying
    // the text and the font: a copy counts a reference on the font that
    // all the labels share, which the bands on every thread would write.
    struct KeyView {
        const QString& text;
        const QFont& font;
        bool centred = false;
        double width = 0;
        double height = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const Key& key) const;
        size_t operator()(const KeyView& key) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const Key& a, const Key& b) const { return a == b; }
        bool operator()(const KeyView& a, const Key& b) const {
            return a.centred == b.centred && a.width == b.width && a.height == b.height && a.text == b.text &&
                   a.font == b.font;
        }
        bool operator()(const Key& a, const KeyView& b) const { return (*this)(b, a); }
    };
    struct Entry {
        std::shared_ptr<const ShapedLabel> label;
        std::atomic<uint64_t> lastPaint = 0; // set by the bands that find it, side by side
    };

    using Entries = std::unordered_map<Key, Entry, KeyHash, KeyEqual>;
    // The labels of earlier paints, which the bands of a paint read side by
    // side without a lock: it changes only as a paint ends (endPaint), when
    // no band reads it. A shared lock would be a line of memory written by
    // every band, on every thread, for every label it finds.
    Entries settled_;
    // The labels shaped in the paint going on, settled as it ends.
    mutable std::mutex freshLock_;
    Entries fresh_;
    uint64_t paint_ = 1;
    std::atomic<bool> drawn_ = false; // in the paint going on
};

} // namespace dustmere::app
