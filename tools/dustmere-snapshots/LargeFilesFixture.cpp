/*
 * Puts an application model and a large-files model into one of several screen states by running a
 * replaced scan over an invented file tree. The constructor only wires the models;
 * componentComplete() does the work once the state is known, starting the scan and pumping events
 * until the wanted phase is reached. The table of files feeds both the tree the scan returns and
 * the dates the list reads, so the two agree on paths. Filters, exclusions and the selection are
 * applied in a fixed order around the scan.
 */
#include "LargeFilesFixture.h"

#include "base/CancellationError.h"
#include "base/Paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <map>
#include <thread>

using namespace dustmere;
using namespace dustmere::app;

namespace {

const std::string homePath = "/home/mira";
constexpr int64_t MB = 1'000'000;
constexpr int64_t GB = 1000 * MB;

// Keeps the event loop running while it waits, in rounds of up to 20 ms, so queued work can
// arrive. After 3 seconds it returns whether or not the condition holds, and the caller isn't told
// which.
template <typename Done>
void waitFor(Done done) {
    const QDeadlineTimer deadline(3000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

struct MadeUpFile {
    const char* path; // below the home folder
    int64_t size;
    int modifiedDaysAgo; // -1: no date could be read
    int accessedDaysAgo;
};

// Sizes and ages are tied to the filters in componentComplete(): the smallest file is 120 MB, so
// the 100 MB minimum for "results" keeps them all.
const MadeUpFile files[] = {
    {"VirtualBox VMs/Windows 11/Windows 11.vdi", 24 * GB, 420, 410},
    {"Downloads/Xcode_14.3.xip", 7'900 * MB, 720, 700},
    {"Downloads/ubuntu-22.04.3-desktop-amd64.iso", 4'900 * MB, 500, 480},
    {"Movies/Holiday 2019.mov", 4'200 * MB, 1'100, 800},
    {".cache/huggingface/hub/model.safetensors", 5'400 * MB, 3, 1},
    {"Pictures/Photos export 2021.tar", 2'300 * MB, 900, 900},
    {"Movies/Screen Recording 2024-03-02 at 10.14.55.mov", 1'800 * MB, 200, 190},
    {"Projects/game/build/assets.pak", 900 * MB, 30, 2},
    {"Music/Logic/Session Backup.zip", 650 * MB, 610, 600},
    {"Documents/<b>Quarterly<b> =SUM(A1).xlsx", 150 * MB, 400, 95},
    {"Downloads/clip\xff\xfe.mov", 320 * MB, 260, 250},
    {"Documents/Tax Return 2019.pdf", 120 * MB, 1'500, 1'400},
    {"Downloads/old-installer.dmg", 210 * MB, -1, -1},
    {"Music/Rehearsal take 3.wav", 460 * MB, 45, 44},
};

// The made-up tree: every file in its folders below the home folder.
FileNode::Ptr madeUpHome() {
    // Files are grouped by their folder relative to home, with "" for home itself. The added slash
    // lets parentPath() work and substr(1) removes it again: "Movies/Holiday 2019.mov" goes under
    // "Movies". Folders are then folded into their parents until only "" is left.
    std::map<std::string, std::vector<FileNode::Ptr>> byFolder;
    for (const MadeUpFile& file : files) {
        const std::string path = std::string(file.path);
        byFolder[parentPath("/" + path).substr(1)].push_back(
            FileNode::makeFile(lastPathComponent(path), file.size, false));
    }
    // Folders from the deepest up, each into its parent.
    while (byFolder.size() > 1 || !byFolder.contains("")) {
        // Taking the deepest folder first means that its subfolders are already among its children
        // when its node is made.
        auto deepest = std::max_element(byFolder.begin(), byFolder.end(), [](const auto& a, const auto& b) {
            return pathComponents(a.first).size() < pathComponents(b.first).size();
        });
        const std::string folder = deepest->first;
        // Name and children are taken out before the erase, which makes the iterator invalid.
        std::vector<FileNode::Ptr> children = std::move(deepest->second);
        byFolder.erase(deepest);
        // ".cache/huggingface/hub" becomes a node "hub" under ".cache/huggingface", an entry
        // created here if it doesn't exist yet.
        byFolder[parentPath("/" + folder).substr(1)].push_back(
            FileNode::makeFolder(lastPathComponent(folder), false, std::move(children)));
    }
    return FileNode::makeRoot(homePath, std::string("mira"), std::move(byFolder[""]));
}

// Ages count back from the current time, so a file stays 420 days old whenever the picture is
// taken. An unknown path or an age of -1 gives empty dates.
LargeFileDates madeUpDates(const std::string& path) {
    const TimePoint now = std::chrono::system_clock::now();
    for (const MadeUpFile& file : files) {
        if (path == homePath + "/" + file.path && file.modifiedDaysAgo >= 0) {
            return {now - std::chrono::hours(24 * file.modifiedDaysAgo),
                    now - std::chrono::hours(24 * file.accessedDaysAgo)};
        }
    }
    return {};
}

} // namespace

LargeFilesFixture::LargeFilesFixture(QObject* parent) : QObject(parent) {
    const Defaults defaults = Defaults::atFile(folder_.filePath(QStringLiteral("settings.ini")));
    AppModelServices services{
        .scan = [this](const std::string& path, const ScanOptions&, ScanProgress& progress,
                       std::stop_token stop) -> ScanResult {
            // state_ is read when the scan runs, not when the lambda is made, because the property
            // is set after construction.
            if (state_ == QLatin1String("scanning")) {
                progress.addFolder(21'804, 61 * GB + 870 * MB, path + "/Movies/Holiday 2019", std::nullopt);
                // Holds the scan under way until it is cancelled, looking at the stop token every
                // 10 ms.
                while (!stop.stop_requested()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                throw CancellationError();
            }
            ScanResult result;
            result.root = madeUpHome();
            return result;
        },
        .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
        .mounts = [] { return std::vector<MountEntry>{}; },
        .home = homePath,
        .defaults = defaults,
        .exclusions = &exclusions_,
    };
    model_ = std::make_unique<AppModel>(&history_, std::move(services));
    model_->setSection(AppModel::Section::largeFiles);
    large_ = std::make_unique<LargeFilesModel>(LargeFilesModel::Services{
        .defaults = defaults,
        .exclusions = &exclusions_,
        .readDates = madeUpDates,
    });
    large_->setAppModel(model_.get());
}

LargeFilesFixture::~LargeFilesFixture() {
    // Ends the waiting loop of a "scanning" state, whose function uses this object.
    model_->cancelScan();
    // The shared store outlives the fixture, so its list is emptied for whatever comes next.
    ExclusionStore::shared().setList(ExclusionList());
}

void LargeFilesFixture::componentComplete() {
    if (state_ == QLatin1String("empty") || state_.isEmpty()) {
        return;
    }
    // The filter that matches nothing is chosen before the scan: a table
    // in a window never shown draws no change in its rows after the first.
    if (state_ == QLatin1String("noMatch")) {
        // Three files reach 5 GB (24, 7.9 and 5.4 GB), but the oldest of them is 720 days old,
        // short of 730, and none is audio.
        large_->setMinSize(5 * GB);
        large_->setMinAgeDays(730);
        large_->setKinds({LargeFileKindGroup::audio});
    }
    model_->startScan(homePath, QStringLiteral("mira"), false);
    if (state_ == QLatin1String("scanning")) {
        waitFor([&] { return model_->scanProgress()->filesScanned() > 0; });
        return;
    }
    waitFor([&] { return model_->phase() == AppModel::Phase::results; });
    large_->setShown(true);
    if (state_ != QLatin1String("noMatch")) {
        large_->setMinSize(100 * MB);
        large_->saveCurrentFilter(QStringLiteral("Big downloads"));
        large_->saveCurrentFilter(QStringLiteral("Everything older than a year"));
        exclusions_.addFolders({homePath + "/Library/Caches"});
        // The screen's note reads the shared store: changed in memory only.
        ExclusionStore::shared().setList(exclusions_.list());
    }
    // With "noMatch" the list stays empty, so waiting for items would use up the full 3 seconds.
    waitFor([&] { return !large_->loading() && (state_ == QLatin1String("noMatch") || !large_->items().empty()); });
    if (state_ == QLatin1String("results")) {
        // Selected last, once the list has rows to select.
        large_->setSelection({homePath + "/Downloads/Xcode_14.3.xip", homePath + "/Movies/Holiday 2019.mov"});
    }
}
