#include "map/MapDragPreview.h"

#include "map/MapTexts.h"

#include "core/AppColors.h"

namespace dustmere::app {

MapDragPreviewContent MapDragPreview::content() const {
    MapDragPreviewContent rows;
    rows.symbol = refusal ? QStringLiteral("nosign") : QStringLiteral("tray.and.arrow.down.fill");
    rows.name = info ? info->label : QString();
    if (info && !refusal) {
        rows.size = MapTexts::size(info->size);
    }
    rows.color = !refusal && info && info->category ? AppColors::palette(*info->category) : AppColors::mapNeutralColor();
    return rows;
}

} // namespace dustmere::app
