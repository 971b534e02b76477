/*
 * Builds an application model and a cleanup log filled with invented data, dated back from one
 * fixed moment. The constructor wires the two together without stores on disk and then applies the
 * "mixed" preset. A change of preset first clears the log, the Collector, the sweeps and the last
 * outcome, then refills them from mixedCollector() and week() unless the preset is "empty". The
 * outcome takes its id and freed bytes from the newest logged record, so the log has to be filled
 * before it.
 */
#include "CollectorFixture.h"

#include "base/IsoDate.h"
#include "base/SmartScanPlan.h"

#include <chrono>

using namespace dustmere;
using namespace dustmere::app;

namespace {

// Decimal units: 6'114 * MB is 6,114,000,000 bytes.
constexpr int64_t GB = 1'000'000'000;
constexpr int64_t MB = 1'000'000;

// Pictures are taken at this moment, in this zone.
TimePoint pictureNow() { return *parseIso8601("2025-03-14T15:40:00Z"); }

// The first two items carry Smart Scan's origin and the other five are added without one, so both
// kinds appear together. The seven sizes add up to 14,213 MB.
CollectorBin mixedCollector() {
    CollectorBin bin;
    const std::string smartScan(SmartScanPlan::origin);
    bin.add("/home/mira/.cache/spotify/Data", 1'240 * MB, smartScan);
    bin.add("/home/mira/.cache/pip", 412 * MB, smartScan);
    bin.add("/home/mira/Downloads/ubuntu-24.04.1-desktop-amd64.iso", 6'114 * MB);
    bin.add("/home/mira/Videos/Holiday 2019 raw footage.mov", 3'402 * MB);
    bin.add("/home/mira/Projects/atlas/node_modules", 812 * MB);
    bin.add("/home/mira/Projects/atlas/build/atlas-debug-symbols-with-a-very-long-name.tar.gz", 233 * MB);
    bin.add("/media/mira/Backup/old/photos-2014.zip", 2 * GB);
    return bin;
}

// The trash path keeps just the last component: "/home/mira/.cache/pip" becomes
// "/home/mira/.local/share/Trash/files/pip". A path without a slash would be kept whole, since
// npos + 1 wraps to 0.
CleanupRecord::Entry moved(const std::string& path, int64_t size) {
    return {path, size, "/home/mira/.local/share/Trash/files/" + path.substr(path.rfind('/') + 1),
            CleanupRecord::Status::moved, std::nullopt, std::nullopt};
}

std::vector<CleanupRecord> week() {
    using namespace std::chrono;
    const TimePoint now = pictureNow();
    auto record = [](TimePoint date, CleanupSource source, std::vector<CleanupRecord::Entry> entries) {
        CleanupRecord made;
        // Ids differ from run to run, so setPreset() reads the sweep's id back from the log.
        made.id = Uuid::random();
        made.date = date;
        made.source = source;
        made.entries = std::move(entries);
        return made;
    };
    std::vector<CleanupRecord> records;
    // Three moved entries, 10,328 MB together, and one failure of size 0. setPreset() builds the
    // outcome from this record and repeats the count of 3 by hand, so change both together.
    CleanupRecord sweep = record(now - minutes(12), CleanupSource::collector,
                                 {moved("/home/mira/Downloads/ubuntu-24.04.1-desktop-amd64.iso", 6'114 * MB),
                                  moved("/home/mira/Videos/Holiday 2019 raw footage.mov", 3'402 * MB),
                                  moved("/home/mira/Projects/atlas/node_modules", 812 * MB),
                                  {"/home/mira/Documents/locked.pdf", 0, std::nullopt, CleanupRecord::Status::failed,
                                   "Permission denied", std::nullopt}});
    CleanupRecord emptied = record(now - hours(2), CleanupSource::emptyTrash,
                                   {{"/home/mira/.local/share/Trash/files/old.iso", 4 * GB, std::nullopt,
                                     CleanupRecord::Status::deleted, std::nullopt, std::nullopt}});
    // Less than the entry's 4 GB, so the measured size can be told apart from the listed one.
    emptied.measuredFreed = 3'870 * MB;
    // 27 hours before 15:40 on 14 March is 12:40 on the 13th, so this record falls on the previous
    // day.
    CleanupRecord smart = record(now - hours(27), CleanupSource::smartScan,
                                 {moved("/home/mira/.cache/spotify/Data", 1'240 * MB),
                                  moved("/home/mira/.cache/pip", 412 * MB)});
    CleanupRecord quick = record(now - hours(24 * 4), CleanupSource::quickClean,
                                 {moved("/home/mira/.cache/thumbnails", 96 * MB)});
    // The entry is named by its original path, not by its place in the trash.
    quick.markRestored({"/home/mira/.cache/thumbnails"});
    CleanupRecord stopped = record(now - hours(24 * 4 + 3), CleanupSource::developerJunk,
                                   {moved("/home/mira/.cargo/registry/cache", 2'300 * MB),
                                    {"/home/mira/.rustup/toolchains/nightly", 0, std::nullopt,
                                     CleanupRecord::Status::skipped, std::string(CleanupRecord::notAttemptedReason),
                                     std::nullopt}});
    stopped.cancelled = true;
    // Oldest first: each is recorded in front of the ones before.
    for (CleanupRecord* made : {&stopped, &quick, &smart, &emptied, &sweep}) {
        records.push_back(*made);
    }
    return records;
}

} // namespace

CollectorFixture::CollectorFixture(QObject* parent)
    : QObject(parent), scans_(std::make_unique<ScanHistoryModel>(std::nullopt)),
      history_(std::make_unique<CleanupHistoryModel>(std::nullopt)) {
    AppModelServices services{
        .scan = {},
        .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
        .mounts = [] { return std::vector<MountEntry>{}; },
        .home = "/home/mira",
        .defaults = Defaults::atFile(settings_.filePath(QStringLiteral("settings.ini"))),
        .exclusions = nullptr,
    };
    services.cleanupHistory = history_.get();
    // The model is handed plain pointers to scans_ and history_. app_ is declared after both and
    // so is destroyed before them.
    app_ = std::make_unique<AppModel>(scans_.get(), std::move(services));
    // Set before any record is logged, so that days are reckoned from the pictures' moment and not
    // from today.
    history_->setDayClock([] { return DayClock{pictureNow(), "UTC"}; });
    history_->attach(app_.get());
    history_->load(); // without a store: loaded at once, and empty
    // preset_ is still empty here, so the call gets past the equality check and fills the state.
    setPreset(QStringLiteral("mixed"));
}

void CollectorFixture::setPreset(const QString& preset) {
    if (preset == preset_) {
        return;
    }
    preset_ = preset;
    // Without these resets a second preset would log its records on top of the first one's, and
    // "empty" would keep the old banner.
    history_->clear();
    app_->setCollector({});
    app_->setSweeps({});
    app_->setLastOutcome(std::nullopt);
    if (preset != QLatin1String("empty")) {
        app_->setCollector(mixedCollector());
        for (CleanupRecord& record : week()) {
            history_->record(std::move(record));
        }
        // The newest record is in front, here the sweep of 12 minutes before. The reference is
        // used only while the log stays unchanged.
        const CleanupRecord& sweep = history_->records().front();
        TrashOutcome outcome;
        outcome.kind = TrashOutcome::Kind::swept;
        outcome.movedCount = 3;
        outcome.freed = sweep.bytes(CleanupRecord::Status::moved);
        outcome.logID = sweep.id;
        // With failures, sweepID stays unset and the list of sweeps stays empty. A name other than
        // "empty" and "failures" gets the same state as "mixed".
        if (preset == QLatin1String("failures")) {
            outcome.failures = {QStringLiteral("locked.pdf: Permission denied"),
                                QStringLiteral("notes.txt: changed since the scan")};
        } else {
            outcome.sweepID = sweep.id;
            app_->setSweeps({*sweep.sweepRecord()});
        }
        app_->setLastOutcome(outcome);
    }
    emit changed();
}
