/*
 * Looks up a text's width by text and font together, and measures it only on a miss.
 */
#include "map/MapTextWidths.h"

#include <QFontMetricsF>

namespace dustmere::app {

size_t MapTextWidths::KeyHash::operator()(const Key& key) const { return qHashMulti(0, key.text, key.font); }

double MapTextWidths::advance(const QString& text, const QFont& font) {
    Key key{text, font};
    if (const auto found = widths_.find(key); found != widths_.end()) {
        return found->second;
    }
    // Emptied before the insert, so the newest width is kept and 4096 entries are never exceeded.
    if (widths_.size() >= bound) {
        widths_.clear();
    }
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    widths_.emplace(std::move(key), width);
    return width;
}

} // namespace dustmere::app
