#include "map/MapLabelCache.h"

#include "map/MapDrawList.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QTextLayout>

#include <cmath>

namespace dustmere::app {
namespace {

constexpr int labelDotsPerMeter = 3780; // 96 dots an inch, as the rasterizer's bands paint

// drawText's unit of position, as it takes a point to it: cut towards zero.
double toSixtyFourths(double value) { return std::trunc(value * 64) / 64; }

// Characters that drawText may lay out but not draw (formatting marks), or
// that break the line: shaped alone they could land otherwise.
bool hasHiddenCharacters(const QString& text) {
    for (const QChar c : text) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return true;
        default: break;
        }
        if (c == u'\t' || c == u'&') {
            return true;
        }
    }
    return false;
}

// The line as drawText(box, left or centre | vertical centre | single line)
// lays it out, or null where it lays it out some other way.
std::shared_ptr<const ShapedLabel> shape(const QString& text, const QFont& font, bool centred, double width,
                                         double height) {
    if (text.isEmpty() || hasHiddenCharacters(text) || font.underline() || font.overline() || font.strikeOut()) {
        return nullptr;
    }
    // Laid out for a device of the bands' resolution, as drawText is.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(labelDotsPerMeter);
    device.setDotsPerMeterY(labelDotsPerMeter);
    QTextLayout layout(text, font, &device);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return nullptr;
    }
    line.setLineWidth(std::max(0.0, width));
    line.setPosition(QPointF(0, 0));
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    if (!oneLine) {
        return nullptr;
    }
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (runs.size() != 1 || runs.front().isRightToLeft() || runs.front().glyphIndexes().isEmpty()) {
        return nullptr;
    }
    const QGlyphRun& run = runs.front();
    const QRawFont face = run.rawFont();
    if (face != QRawFont::fromFont(QFont(font, &device))) {
        return nullptr; // some of it in a fallback face
    }
    auto label = std::make_shared<ShapedLabel>();
    label->glyphs = run.glyphIndexes();
    label->positions = run.positions();
    label->ascent = line.ascent();
    for (QPointF& position : label->positions) {
        position.ry() -= line.ascent(); // onto the baseline
    }
    const double lineHeight = line.ascent() + line.descent();
    const double left = centred ? (width - line.horizontalAdvance()) / 2 : 0;
    label->start = QPointF(left, (height - lineHeight) / 2);
    label->family = face.familyName();
    label->style = face.styleName();
    label->pixelSize = face.pixelSize();
    return label;
}

} // namespace

QPointF ShapedLabel::origin(QPointF boxTopLeft) const {
    return {toSixtyFourths(boxTopLeft.x() + start.x()), toSixtyFourths(boxTopLeft.y() + start.y()) + ascent};
}

size_t MapLabelCache::KeyHash::operator()(const Key& key) const {
    return (*this)(KeyView{key.text, key.font, key.centred, key.width, key.height});
}

size_t MapLabelCache::KeyHash::operator()(const KeyView& key) const {
    // Seeded: Qt hashes a string without a seed the slow way. The font by
    // what tells the map's few fonts apart (the families' names cost more
    // to hash than the rest); fonts alike in these are told apart by ==.
    constexpr size_t seed = 0x6d61706c6162656cU;
    const QFont& font = key.font;
    return qHashMulti(qHash(key.text, seed), font.pointSizeF(), font.pixelSize(), font.weight(), font.italic(),
                      key.centred, key.width, key.height);
}

const ShapedLabel* MapLabelCache::shaped(const MapText& text) {
    // Written only when it changes: the bands on other threads read these
    // words for every label they draw, and a write takes the line from them.
    if (!drawn_.load(std::memory_order_relaxed)) {
        drawn_.store(true, std::memory_order_relaxed);
    }
    const KeyView view{text.text, text.font, text.centred, text.centred ? text.box.width() : 0, text.box.height()};
    const auto marked = [this](Entry& entry) {
        if (entry.lastPaint.load(std::memory_order_relaxed) != paint_) {
            entry.lastPaint.store(paint_, std::memory_order_relaxed);
        }
        return entry.label.get();
    };
    if (const auto found = settled_.find(view); found != settled_.end()) {
        return marked(found->second);
    }
    {
        const std::lock_guard lock(freshLock_);
        if (const auto found = fresh_.find(view); found != fresh_.end()) {
            return marked(found->second);
        }
    }
    // Shaped outside the lock: the other threads go on meanwhile. A
    // centred label is first shortened to its box, as drawn.
    const QString shown = text.centred
                              ? QFontMetricsF(text.font).elidedText(text.text, Qt::ElideRight, text.box.width())
                              : text.text;
    std::shared_ptr<const ShapedLabel> label = shape(shown, text.font, text.centred, view.width, view.height);
    const std::lock_guard lock(freshLock_);
    Entry& entry = fresh_.try_emplace(Key{text.text, text.font, view.centred, view.width, view.height}).first->second;
    if (!entry.label) {
        entry.label = std::move(label);
    }
    return marked(entry);
}

void MapLabelCache::endPaint() {
    {
        const std::lock_guard lock(freshLock_);
        settled_.merge(fresh_); // none of them was there: the bands looked there first
    }
    if (!drawn_.exchange(false, std::memory_order_relaxed)) {
        return; // a paint that drew no label (an overlay, or bands as they were) ages none
    }
    const bool over = settled_.size() > bound;
    std::erase_if(settled_, [&](const auto& item) {
        const uint64_t last = item.second.lastPaint.load(std::memory_order_relaxed);
        return paint_ - last >= idlePaints || (over && last != paint_);
    });
    ++paint_;
}

size_t MapLabelCache::size() const {
    const std::lock_guard lock(freshLock_);
    return settled_.size() + fresh_.size();
}

} // namespace dustmere::app
