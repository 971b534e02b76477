/*
 * Builds the rows of a shape's hover card from its info, the folder's total and the optional text
 * sources. Rows that depend on a condition stay empty when it fails, which marks them as absent.
 * Category, safety rating and collected state become coloured tags, in that order.
 */
#include "map/MapTooltip.h"

#include "map/MapTexts.h"

#include "core/AppColors.h"
#include "core/SafetyBadge.h"
#include "core/TextTables.h"

#include "base/ByteSize.h"

#include <algorithm>

namespace dustmere::app {

MapTag MapTag::of(SpaceCategory category) {
    const QString text = localizedKitText(title(category));
    const QColor color = AppColors::palette(category);
    switch (category) {
    case SpaceCategory::developer: return {text, QStringLiteral("hammer.fill"), color};
    case SpaceCategory::media: return {text, QStringLiteral("photo.on.rectangle.angled"), color};
    case SpaceCategory::apps: return {text, QStringLiteral("app.fill"), color};
    case SpaceCategory::system: return {text, QStringLiteral("gearshape.2.fill"), color};
    // Breaks out to the shared return, which also serves a value outside the listed cases.
    case SpaceCategory::other: break;
    }
    return {text, QStringLiteral("doc.fill"), color};
}

QVariantList MapTooltipContent::tagList() const {
    QVariantList list;
    for (const MapTag& tag : tags) {
        list.append(QVariant::fromValue(tag));
    }
    return list;
}

MapTooltipContent MapTooltip::content() const {
    // With no functions set, this stand-by gives the plain answers, so the code below needs no
    // null checks on sources.
    static const MapTextSources plain;
    const MapTextSources& texts = sources ? *sources : plain;
    const FileNode::Ptr& node = info.node;
    const bool isItem = node && !node->isAggregate() && !node->isVirtual();

    MapTooltipContent rows;
    rows.valid = true;
    rows.label = info.label;
    if (isItem) {
        rows.owner = texts.ownerTagOf(node).value_or(QString());
    }
    rows.size = MapTexts::size(info.size);
    rows.share = MapTexts::share(info.size, total);
    if (node && node->clonedBytes() > 0) {
        // A 10 GB item with 4 GB cloned frees about 6 GB. The floor of 0 keeps a cloned count
        // above the size from showing as negative.
        const int64_t frees = std::max<int64_t>(node->size() - node->clonedBytes(), 0);
        rows.frees = localizedText("frees ≈ %@", {MapTexts::size(frees).toStdString()});
        rows.freesHelp = localizedText("Part of this is shared with cloned files and stays on disk while the clones exist.");
    }
    if (info.category) {
        rows.tags.append(MapTag::of(*info.category));
    }
    if (info.deco.rating) {
        const SafetyBadge badge = SafetyBadge::of(*info.deco.rating);
        rows.tags.append({badge.title, badge.symbol, badge.color});
    }
    if (info.deco.collected) {
        rows.tags.append({localizedText("Collected"), QStringLiteral("tray.full.fill"), AppColors::mapSafeColor()});
    }
    // A known-location note takes the place of the safety advice, while the rating's tag above is
    // shown either way.
    if (const auto known = isItem ? texts.knownLocationOf(node) : std::nullopt) {
        rows.knownHeadline = known->headline;
        rows.knownRemoval = known->removal;
    } else if (info.deco.rating) {
        rows.advice = SafetyBadge::helpText(*info.deco.rating);
    }
    // Shrinking or unchanged items get no growth row.
    if (info.deco.growth > 0) {
        rows.growth = localizedText("Grew %@ since the earlier scan", {ByteSize::signedString(info.deco.growth)});
    }
    if (node && node->isDirectory()) {
        rows.files = MapTexts::files(node->fileCount());
    }
    rows.refusal = refusal.value_or(QString());
    return rows;
}

} // namespace dustmere::app
