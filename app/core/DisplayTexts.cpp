/*
 * Puts records, usage, dates and alerts into the words the screens show. Most functions pass a
 * format and its arguments to localizedText(), with byte counts already written out by ByteSize
 * for %@ and plain counts as int64_t for %lld. Texts that arrive ready-made, such as a record's
 * note or a category's title, go through localizedKitText() instead. Nothing is stored between
 * calls; relative dates take their present moment and time zone from the caller's DayClock.
 */
#include "core/DisplayTexts.h"

#include "core/ByteSizeText.h"
#include "core/TextTables.h"

#include "base/ByteSize.h"
#include "base/LocalizedFormat.h"
#include "map/SunburstSegment.h"
#include "map/TreemapTile.h"
#include "safety/SpaceCategory.h"

#include <QDateTime>
#include <QLocale>

namespace dustmere::app {
namespace {

using Status = CleanupRecord::Status;

int64_t count(const CleanupRecord& record, Status status) { return static_cast<int64_t>(record.count(status)); }

std::string size(int64_t bytes) { return ByteSize::string(bytes); }

QString smallerItemsLabel(const FileNode::Ptr& node, int aggregatedCount) {
    // A segment without a node stands for several items together, so their number takes the place
    // of a name.
    if (node) {
        const std::string_view name = node->name();
        return QString::fromUtf8(name.data(), qsizetype(name.size())); // invalid bytes shown as U+FFFD
    }
    return localizedText("%lld smaller items", {int64_t{aggregatedCount}});
}

} // namespace

QString title(CleanupSource source) { return localizedText(label(source)); }

// Joins the parts that apply with middle dots. An ordinary cleanup with 3 items moved, 2 restored
// and 1 failed reads, before translation, "Moved 5 items to the Trash · 2 put back · 1 failed".
QString summaryText(const CleanupRecord& record) {
    QStringList parts;
    switch (record.source) {
    case CleanupSource::emptyTrash:
        parts << localizedText("Deleted %lld items", {count(record, Status::deleted)});
        // Without a measurement the part is left out, which differs from a measured 0.
        if (record.measuredFreed) {
            parts << localizedText("%@ freed", {size(*record.measuredFreed)});
        }
        break;
    case CleanupSource::thinSnapshots:
        parts << (record.note ? localizedKitText(*record.note) : localizedText("Thinned local snapshots"));
        break;
    // Any source not named above is worded as a move to the Trash, so a new source that does
    // something else needs its own case.
    default: {
        const int64_t restored = count(record, Status::restored);
        // A restored item no longer has the status moved, yet it was moved once, so it counts in
        // both numbers.
        const int64_t moved = count(record, Status::moved) + restored;
        parts << (moved < 1 ? localizedText("Nothing moved") : localizedText("Moved %lld items to the Trash", {moved}));
        if (restored >= 1) {
            parts << localizedText("%lld put back", {restored});
        }
        break;
    }
    }
    // Failures, skips and a stop are added for every source, and zero counts are left out.
    if (const int64_t failed = count(record, Status::failed); failed > 0) {
        parts << localizedText("%lld failed", {failed});
    }
    if (const int64_t skipped = count(record, Status::skipped); skipped > 0) {
        parts << localizedText("%lld skipped", {skipped});
    }
    if (record.cancelled) {
        parts << localizedText("stopped");
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString mapSegmentLabel(const SunburstSegment& segment) {
    return smallerItemsLabel(segment.node, segment.aggregatedCount);
}

QString mapSegmentLabel(const TreemapTile& tile) { return smallerItemsLabel(tile.node, tile.aggregatedCount); }

QString volumeFreeText(const QString& volumeName, const VolumeUsage& usage) {
    return localizedText("%@ — %@ free of %@", {volumeName.toStdString(), size(usage.available), size(usage.total)});
}

QString capacityText(const VolumeUsage& usage) {
    return localizedText("%@ free of %@", {size(usage.available), size(usage.total)});
}

QString storageKindLabel(StorageBreakdown::Kind kind) { return localizedText(label(kind)); }

QString storageSegmentText(StorageBreakdown::Kind kind, const StorageBreakdown& breakdown) {
    const int64_t bytes = breakdown.bytes(kind);
    // Every kind starts with this line, which puts the exact byte count beside the shortened size
    // and the share of the total.
    QStringList lines{localizedText("%@: %@ (%lld bytes) · %@",
                                    {storageKindLabel(kind).toStdString(), size(bytes), bytes,
                                     ByteSize::percentString(bytes, breakdown.total)})};
    // There is no default case, so compilers can warn when a kind is added without a decision
    // here.
    switch (kind) {
    case StorageBreakdown::Kind::purgeable:
        break; // how the other system frees it is not true here
    case StorageBreakdown::Kind::selected:
        lines << localizedText("What sweeping the Collector would free.");
        break;
    case StorageBreakdown::Kind::used:
        for (const StorageBreakdown::CategoryBytes& entry : breakdown.usedByCategory) {
            // Empty categories are left out; if all are empty, the first line stands alone.
            if (entry.bytes > 0) {
                lines << localizedText("%@ ≈ %@",
                                       {localizedKitText(title(entry.category)).toStdString(), size(entry.bytes)});
            }
        }
        break;
    case StorageBreakdown::Kind::free:
        break;
    }
    return lines.join(QLatin1Char('\n'));
}

QString storageLegendText(const StorageBreakdown& breakdown) {
    QStringList parts;
    // Follows the order of allKinds and keeps kinds with 0 bytes, unlike the category lines above.
    for (StorageBreakdown::Kind kind : StorageBreakdown::allKinds) {
        parts << storageKindLabel(kind) + QLatin1Char(' ') + QString::fromStdString(size(breakdown.bytes(kind)));
    }
    return parts.join(QStringLiteral(", "));
}

QString storageTitleText(int64_t part, int64_t total, const QString& volumeName) {
    return localizedText("%@ of “%@”", {ByteSize::percentString(part, total), volumeName.toStdString()});
}

QString relativeDayText(TimePoint date, const DayClock& clock) {
    // The dustmere:: prefix picks the three-argument function outside this namespace, which the
    // function being defined hides from ordinary lookup.
    return QString::fromStdString(dustmere::relativeDayText(date, clock.now, clock.timeZone));
}

QString shortDateText(TimePoint date) {
    // Uses the system's time zone, not a DayClock's, so near midnight the day can differ from the
    // relative texts if the two zones differ. Qt counts in milliseconds; finer parts are cut off.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
    return QLocale().toString(time.date(), QLocale::ShortFormat);
}

QString relativeDateText(TimePoint date, const DayClock& clock) {
    return QString::fromStdString(dustmere::relativeDateText(date, clock.now, clock.timeZone));
}

// The moment is read only for the exact and the approximate kind, so it need not mean anything for
// an app never opened.
QString lastOpenedText(const AppLastOpened& lastOpened, const DayClock& clock) {
    switch (lastOpened.kind) {
    case AppLastOpened::Kind::date:
        return localizedText("Last opened %@", {relativeDayText(lastOpened.when, clock).toStdString()});
    case AppLastOpened::Kind::approximate:
        return localizedText("Last opened about %@", {relativeDayText(lastOpened.when, clock).toStdString()});
    case AppLastOpened::Kind::never:
        break;
    }
    return localizedText("Never opened on this computer");
}

NotificationText lowSpaceNotificationText(const FreeSpaceAlertPolicy::Alert& alert, const QString& volumeName) {
    const std::string name = volumeName.toStdString();
    // This kind reports the space still available; the other reports the space lost and the
    // minutes it took, so each reads only its own fields of the alert.
    if (alert.kind == FreeSpaceAlertPolicy::Alert::Kind::belowThreshold) {
        return {localizedText("%@ is almost full", {name}),
                localizedText("Only %@ free. Open Dustmere to see what's taking up space.", {size(alert.available)})};
    }
    return {localizedText("%@ is filling up fast", {name}),
            localizedText("%@ disappeared in the last %lld minutes.", {size(alert.lost), int64_t{alert.minutes}})};
}

QStringList kindGroupTitles(const std::set<LargeFileKindGroup>& groups) {
    QStringList titles;
    // The titles come in the set's order, each group once, whatever order the groups were chosen
    // in.
    for (LargeFileKindGroup group : groups) {
        titles << localizedKitText(title(group));
    }
    return titles;
}

QString DisplayTexts::kitText(const QString& text) const { return localizedKitText(text); }

QString DisplayTexts::byteSize(qint64 bytes) const { return byteSizeText(bytes); }

// qint64 is long long while int64_t is long on 64-bit Linux, so the count is converted to the type
// the other formats pass.
QString DisplayTexts::itemCount(qint64 count) const { return localizedText("%lld items", {int64_t{count}}); }

} // namespace dustmere::app
