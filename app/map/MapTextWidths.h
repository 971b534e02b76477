#pragma once

#include <QFont>
#include <QString>

#include <unordered_map>

namespace dustmere::app {

// The widths of texts in a font, measured once and kept from frame to
// frame: measuring a line shapes it (HarfBuzz), which costs far more than
// looking it up, and a map measures the same names frame after frame.
// One frame's drawing uses it at a time.
class MapTextWidths {
public:
    // As QFontMetricsF(font).horizontalAdvance(text).
    double advance(const QString& text, const QFont& font);

    // Beyond this many texts the widths start again from none.
    static constexpr size_t bound = 4096;

private:
    struct Key {
        QString text;
        QFont font;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    std::unordered_map<Key, double, KeyHash> widths_;
};

} // namespace dustmere::app
