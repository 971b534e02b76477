/*
 * Builds one AppModel over the fixed home tree, scans it, tells the navigator, and lets scenes
 * look up nodes, change folder and collect items in it. The first use of shared() does the
 * building and blocks until the scan has ended or timed out. All instances work on that one model,
 * so what one scene shows or collects is still there for the next.
 */
#include "MenuFixture.h"

#include "MapFixtureTrees.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/SharedModels.h"
#include "history/ScanHistoryModel.h"
#include "map/MapNavigator.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

using namespace dustmere;
using namespace dustmere::app;

namespace {

const std::string homePath = "/home/mira";

// One model for every scene and both schemes: QML keeps the first instance
// it was given as the singleton.
struct Shared {
    // The model is declared last because its services use the members above it.
    fixtures::HomeFixture home = fixtures::home();
    QTemporaryDir settings;
    ExclusionStore exclusions{std::nullopt};
    ScanHistoryModel history{std::nullopt};
    AppModel model;

    Shared()
        : model(&history,
                AppModelServices{
                    .scan = [root = home.root](const std::string&, const ScanOptions&, ScanProgress&,
                                               std::stop_token) {
                        ScanResult result;
                        result.root = root;
                        return result;
                    },
                    .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
                    .mounts = [] { return std::vector<MountEntry>{}; },
                    .home = homePath,
                    .defaults = Defaults::atFile(settings.filePath(QStringLiteral("settings.ini"))),
                    .exclusions = &exclusions,
                }) {
        SharedModels::add(&model);
        QEventLoop loop;
        // Connected before the scan starts, so the change to results is not missed.
        QObject::connect(&model, &AppModel::phaseChanged, &loop, [&] {
            if (model.phase() == AppModel::Phase::results) {
                loop.quit();
            }
        });
        // Ends the wait after five seconds even when no results have come.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        model.startScan(homePath, std::nullopt, true);
        loop.exec();
        MapNavigator::shared().folderShown(&model);
    }
};

Shared& shared() {
    static Shared* const instance = new Shared; // lives as long as the QML singleton
    return *instance;
}

// Unlike a path in MapFixture's find(), an empty one is the home folder here.
FileNode::Ptr find(const QString& path) {
    Shared& state = shared();
    if (path == QLatin1String("*hidden")) {
        return state.home.hiddenSpace;
    }
    return path.isEmpty() ? state.home.root : state.home.root->descendant(homePath + "/" + path.toStdString());
}

} // namespace

// Called for its effect: the first fixture builds the model and runs the scan.
MenuFixture::MenuFixture(QObject* parent) : QObject(parent) { shared(); }

NodeRef MenuFixture::node(const QString& path) const { return find(path); }

void MenuFixture::show(const QString& path) const {
    if (FileNode::Ptr folder = find(path)) {
        shared().model.setCurrent(folder);
        MapNavigator::shared().folderShown(&shared().model);
    }
}

void MenuFixture::collect(const QString& path) const {
    if (FileNode::Ptr item = find(path)) {
        shared().model.collectNode(item);
    }
}

void MenuFixture::setShowsList(bool shows) const { shared().model.setShowsList(shows); }
