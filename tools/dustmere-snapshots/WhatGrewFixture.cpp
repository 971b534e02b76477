#include "WhatGrewFixture.h"

#include "MapFixtureTrees.h"

#include "history/ChangesModel.h"
#include "history/MapGrowth.h"

#include "base/Paths.h"
#include "history/ScanHistoryStore.h"
#include "map/MapScene.h"

#include <QFile>

#include <chrono>
#include <thread>

using namespace dustmere;
using namespace dustmere::app;

namespace {

constexpr int64_t MB = 1'000'000;
constexpr int64_t GB = 1000 * MB;
const std::string homePath = "/home/mira";

// Changes a folder's size and its ancestors' in a summary, as if it had held
// `delta` bytes more; a folder that falls under the threshold leaves it.
void adjust(ScanSummary& summary, const std::string& path, int64_t delta) {
    std::string key = path;
    while (!key.empty()) {
        int64_t& size = summary.folders[key];
        size += delta;
        if (size < summary.minFolderSize) {
            summary.folders.erase(key);
        }
        const size_t slash = key.rfind('/');
        key = slash == std::string::npos ? std::string() : key.substr(0, slash);
    }
    summary.totalSize += delta;
}

ScanSummary earlier(const ScanSummary& now, std::chrono::hours age) {
    ScanSummary made = now;
    made.date = now.date - age;
    return made;
}

} // namespace

WhatGrewFixture::WhatGrewFixture(QObject* parent) : QObject(parent) {
    const std::string historyFolder = folder_.filePath(QStringLiteral("history")).toStdString();
    // "loading" reads the earlier scan slowly enough to be seen doing it.
    history_ = std::make_unique<ScanHistoryModel>(ScanHistoryStore(historyFolder, 10),
                                                  [this](const std::string& url) {
                                                      if (state_ == QLatin1String("loading")) {
                                                          std::this_thread::sleep_for(std::chrono::seconds(3));
                                                      }
                                                      return ScanHistoryStore::load(url);
                                                  });
    AppModelServices services{
        .scan = [](const std::string&, const ScanOptions&, ScanProgress&, std::stop_token) {
            ScanResult result;
            result.root = fixtures::home().root;
            return result;
        },
        .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
        .mounts = [] { return std::vector<MountEntry>{}; },
        .home = homePath,
        .defaults = Defaults::atFile(folder_.filePath(QStringLiteral("settings.ini"))),
        .exclusions = &exclusions_,
    };
    model_ = std::make_unique<AppModel>(history_.get(), std::move(services));
    model_->setSection(AppModel::Section::changes);
}

WhatGrewFixture::~WhatGrewFixture() = default;

void WhatGrewFixture::componentComplete() {
    if (state_ == QLatin1String("noScan") || state_.isEmpty()) {
        return;
    }
    if (state_ == QLatin1String("saveFailed")) {
        // A file where the history folder should be: the save fails.
        QFile(folder_.filePath(QStringLiteral("history"))).open(QIODevice::WriteOnly);
    } else if (state_ != QLatin1String("firstScan")) {
        saveEarlierScans();
    }
    connect(history_.get(), &ScanHistoryModel::comparisonChanged, this, &WhatGrewFixture::showHeat);
    model_->startScan(homePath, std::nullopt, false);
}

// The scans before this one, made up from today's tree.
void WhatGrewFixture::saveEarlierScans() {
    const ScanSummary now =
        ScanSummary::build(*fixtures::home().root, std::nullopt, std::chrono::system_clock::now(),
                           ScanSummary::defaultMaxDepth, ScanSummary::defaultMinFolderSize,
                           ScanSummary::defaultMaxFolders, ExclusionMatcher());
    ScanHistoryStore store(folder_.filePath(QStringLiteral("history")).toStdString(), 10);
    if (state_ == QLatin1String("unchanged")) {
        ScanSummary before = earlier(now, std::chrono::hours(50));
        adjust(before, "Downloads", -4 * MB);
        before.exclusionsFingerprint = "folder:/home/mira/Movies";
        store.save(before);
        return;
    }
    // Four days ago: the model cache, the build and the downloads were
    // smaller, a game and an old backup were still there, the checkpoints
    // were not there yet, and the pip cache and the films took more.
    ScanSummary before = earlier(now, std::chrono::hours(24 * 4 + 5));
    for (const auto& [path, bytes] : fixtures::home().grown) {
        adjust(before, path, -bytes);
    }
    adjust(before, "Projects/ml-notebooks/checkpoints", -before.folders["Projects/ml-notebooks/checkpoints"]);
    adjust(before, "Games/Steam", 48'300 * MB);
    adjust(before, "old-backups", 7'800 * MB);
    adjust(before, "Library/Caches/pip", 1'600 * MB);
    adjust(before, "Movies", 2'200 * MB);
    // Eleven days ago, and a month ago: fewer changes still.
    ScanSummary older = earlier(before, std::chrono::hours(24 * 7));
    adjust(older, "Downloads", -2 * GB);
    ScanSummary oldest = earlier(older, std::chrono::hours(24 * 20));
    adjust(oldest, "Pictures/Photos Library", -3 * GB);
    store.save(oldest);
    store.save(older);
    store.save(before);
}

void WhatGrewFixture::showHeat() {
    if (!heatMap_ || !history_->comparison() || !model_->result()) {
        return;
    }
    ChangesModel changes;
    changes.setAppModel(model_.get());
    changes.showHeatMap();
    const MapGrowth growth = MapGrowth::of(*model_, false);
    MapScene::Inputs inputs{.folder = model_->current(), .width = heatMap_->width(), .height = heatMap_->height()};
    growth.applyTo(inputs);
    heatMap_->setScene(std::make_shared<const MapScene>(MapScene::build(inputs)));
}
