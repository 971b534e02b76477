#pragma once

#include "alerts/FreeSpaceAlertPolicy.h"
#include "base/IsoDate.h"
#include "base/VolumeUsage.h"
#include "cleanup/CleanupRecord.h"
#include "files/LargeFileKindGroup.h"
#include "storage/StorageBreakdown.h"
#include "uninstall/AppLastOpened.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <set>
#include <string>

namespace dustmere {
struct SunburstSegment;
struct TreemapTile;
} // namespace dustmere

// The words the screens build from engine values, each localised through the
// string tables (TextTables.h); sizes and shares as ByteSize writes them.
namespace dustmere::app {

// The current time and the time zone that days are counted in.
struct DayClock {
    TimePoint now;
    std::string timeZone; // an IANA name; empty for the system's

    static DayClock system() { return {std::chrono::system_clock::now(), {}}; }
};

// "Smart Scan", "Large & Old Files", …
QString title(CleanupSource source);
// "Moved 4 items to the Trash · 1 put back · 2 failed · stopped"
QString summaryText(const CleanupRecord& record);

// The shape's item name, or "12 smaller items" for the folded small ones.
QString mapSegmentLabel(const SunburstSegment& segment);
QString mapSegmentLabel(const TreemapTile& tile);

// "Data — 12.3 GB free of 500 GB"
QString volumeFreeText(const QString& volumeName, const VolumeUsage& usage);
// "12.3 GB free of 500 GB"
QString capacityText(const VolumeUsage& usage);

// "Used", "Purgeable", "In Collector", "Free"
QString storageKindLabel(StorageBreakdown::Kind kind);
// The help of one segment of the storage bar: its size, exact bytes and
// share, then what it means (for used space: the size of each category).
QString storageSegmentText(StorageBreakdown::Kind kind, const StorageBreakdown& breakdown);
// "Used 300 GB, Purgeable 0 bytes, In Collector 2 GB, Free 198 GB"
QString storageLegendText(const StorageBreakdown& breakdown);
// "12% of “Data”"
QString storageTitleText(int64_t part, int64_t total, const QString& volumeName);

// "today", "yesterday", "3 days ago", "last month", … for the day of `date`.
QString relativeDayText(TimePoint date, const DayClock& clock = DayClock::system());
// The day of `date` in the locale's short form ("3/1/25").
QString shortDateText(TimePoint date);
// "5 minutes ago", "yesterday", "last week": the largest whole unit, in words.
QString relativeDateText(TimePoint date, const DayClock& clock = DayClock::system());
// "Last opened yesterday", "Last opened about 2 weeks ago", "Never opened on this computer"
QString lastOpenedText(const AppLastOpened& lastOpened, const DayClock& clock = DayClock::system());

struct NotificationText {
    QString title;
    QString body;
    bool operator==(const NotificationText&) const = default;
};
NotificationText lowSpaceNotificationText(const FreeSpaceAlertPolicy::Alert& alert, const QString& volumeName);

// One title per group, in the set's order.
QStringList kindGroupTitles(const std::set<LargeFileKindGroup>& groups);

// The texts QML shows itself.
class DisplayTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString kitText(const QString& text) const;
    Q_INVOKABLE QString byteSize(qint64 bytes) const;
    // "1 item", "12 items".
    Q_INVOKABLE QString itemCount(qint64 count) const;
};

} // namespace dustmere::app
