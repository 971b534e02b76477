/*
 * Puts the models of the start and scanning screens into a chosen state. The constructor builds
 * them on canned volumes, targets and a scan function; componentComplete() then starts a scan and
 * waits until the screen has something to show. The scan function returns the fixed tree for the
 * home folder, and for another path reports figures and runs until it is stopped, which the
 * destructor asks for.
 */
#include "StartScreenFixture.h"

#include "base/CancellationError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <thread>

using namespace dustmere;
using namespace dustmere::app;

namespace {

const std::string homePath = "/home/mira";
constexpr int64_t gb = 1'000'000'000;

// Runs the event loop until `done` holds, for at most two seconds.
template <typename Done>
void waitFor(Done done) {
    // Running out of time is not reported; the caller goes on with what is there.
    const QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

std::vector<VolumeInfo> volumeList() {
    return {
        {"/", "Debian", VolumeUsage(500 * gb, 100 * gb), true, false},
        {"/media/mira/Backup Disk", "Backup Disk", VolumeUsage(2000 * gb, 40 * gb), false, false},
        {"/mnt/disk2", "disk2", VolumeUsage(500 * gb, 3 * gb), true, false},
        {"/media/mira/STICK", "STICK", VolumeUsage(64 * gb, 50 * gb), false, true},
        {"/mnt/nas", "A volume with a rather long name indeed", std::nullopt, true, false},
    };
}

ScanTargetsModel::Loaded recentTargets() {
    // Ages are counted back from the present, so days(3) is 72 hours ago on whatever day the
    // picture is made.
    const TimePoint now = std::chrono::system_clock::now();
    const auto days = [&](int count) { return now - std::chrono::hours(24 * count); };
    ScanTargetsModel::Loaded loaded;
    loaded.recent = {
        {homePath, days(0), 84 * gb, 81 * gb, days(3)},
        {homePath + "/Projects", days(1), 21 * gb, 23 * gb, days(9)},
        {"/", days(4), 400 * gb, std::nullopt, std::nullopt},
        {homePath + "/Old Photos", days(30), 6 * gb, std::nullopt, std::nullopt},
    };
    // The same path as in the last recent entry, which marks that one as gone.
    loaded.missing = {homePath + "/Old Photos"};
    return loaded;
}

} // namespace

StartScreenFixture::StartScreenFixture(QObject* parent) : QObject(parent), home_(fixtures::home()) {
    const Defaults defaults = Defaults::atFile(folder_.filePath(QStringLiteral("settings.ini")));
    AppModelServices services{
        .scan = [root = home_.root](const std::string& path, const ScanOptions&, ScanProgress& progress,
                                    std::stop_token stop) -> ScanResult {
            if (path == homePath) {
                ScanResult result;
                result.root = root;
                return result;
            }
            // A scan under way: well into the folder, and never done.
            progress.addFolder(48'213, 21 * gb + 345'000'000, path + "/dustmere/build/tests/app/CMakeFiles", std::nullopt);
            // These calls add no files or bytes, so with the one above 6,403 folders are reported
            // while the totals stay at 48,213 and 21,345,000,000.
            for (int folder = 0; folder < 6'402; ++folder) {
                progress.addFolder(0, 0, path + "/dustmere/build/tests/app/CMakeFiles/tst_start_screen.dir", std::nullopt);
            }
            progress.addError();
            progress.addError();
            // Polls every 10 ms, so a stop takes effect within about that time.
            while (!stop.stop_requested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            throw CancellationError();
        },
        .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
        .mounts = [] { return std::vector<MountEntry>{}; },
        .home = homePath,
        .defaults = defaults,
        .exclusions = &exclusions_,
        .cleanupHistory = &cleanupHistory_,
    };
    // The model is given pointers to history_, exclusions_ and cleanupHistory_, which are declared
    // before it and so are destroyed after it.
    model_ = std::make_unique<AppModel>(&history_, std::move(services));
    volumes_ = std::make_unique<SidebarVolumes>(volumeList);
    targets_ = std::make_unique<ScanTargetsModel>(ScanTargetsModel::Services{
        .defaults = defaults,
        .store = ScanHistoryStore(folder_.filePath(QStringLiteral("history")).toStdString(), 10),
        .beep = [] {},
        .load = [](const ScanHistoryStore&, const ScanTargetsModel::Dismissals&, const StarredTargets&) {
            return recentTargets();
        },
    });
}

// Asks the endless scan to stop while the members it was built on still exist.
StartScreenFixture::~StartScreenFixture() { model_->cancelScan(); }

// Runs after QML has set state; any value but scanning gives the start screen.
void StartScreenFixture::componentComplete() {
    volumes_->startObserving();
    targets_->star(homePath + "/Projects");
    targets_->reload();
    if (state_ == QLatin1String("scanning")) {
        model_->startScan(homePath + "/Projects", QStringLiteral("Projects"), true);
        waitFor([&] { return model_->scanProgress()->filesScanned() > 0; });
    } else {
        model_->startScan(homePath, QStringLiteral("Home"), true);
        waitFor([&] { return model_->phase() == AppModel::Phase::results; });
        // Called once the wait for results is over, so the start screen has a finished scan to go
        // back to.
        model_->newScan();
    }
    waitFor([&] { return !volumes_->volumes().empty() && !targets_->recent().empty(); });
}
