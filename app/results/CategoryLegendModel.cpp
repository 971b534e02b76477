/*
 * Builds the colour legend as a list of maps, one per entry of allSpaceCategories and in that
 * order, which QML reads by the keys title and color.
 */
#include "results/CategoryLegendModel.h"

#include "core/AppColors.h"
#include "core/TextTables.h"

#include "safety/SpaceCategory.h"

#include <QVariantMap>

namespace dustmere::app {

QVariantList CategoryLegendModel::entries() {
    QVariantList entries;
    for (SpaceCategory category : allSpaceCategories) {
        entries.append(QVariantMap{{QStringLiteral("title"), localizedKitText(title(category))},
                                   {QStringLiteral("color"), AppColors::palette(category)}});
    }
    return entries;
}

} // namespace dustmere::app
