/*
 * Joins the application model and the volume list into what the start screen shows and starts. The
 * current-scan texts hang on showsCurrentScan(), which is read afresh at each call, and changes in
 * either source are relayed as this object's own signals. The screen's actions are passed to the
 * two sources and do nothing while the one they need is unset.
 */
#include "start/StartScreenModel.h"

#include "core/AppModel.h"
#include "core/ByteSizeText.h"
#include "core/Follow.h"
#include "core/PathUrl.h"
#include "core/SidebarVolumes.h"
#include "core/TextTables.h"

#include <filesystem>
#include <system_error>

namespace dustmere::app {
namespace {

bool isExistingFolder(const std::string& path) {
    // The error_code overload reports failure as false instead of throwing, so a path that can't
    // be examined counts as no folder. Links are followed.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

StartScreenModel::StartScreenModel(QObject* parent) : QObject(parent), isFolder_(isExistingFolder) {}

void StartScreenModel::setModel(AppModel* model) {
    if (!follow(model_, model, this, [this] {
            // Four signals feed one because the card mixes their sources: result and current
            // decide whether it shows, the root name gives its title, and a new tree version has
            // its size text read again.
            connect(model_, &AppModel::resultChanged, this, &StartScreenModel::currentScanChanged);
            connect(model_, &AppModel::currentChanged, this, &StartScreenModel::currentScanChanged);
            connect(model_, &AppModel::treeVersionChanged, this, &StartScreenModel::currentScanChanged);
            connect(model_, &AppModel::scanRootNameChanged, this, &StartScreenModel::currentScanChanged);
        })) {
        return;
    }
    emit modelChanged();
    emit currentScanChanged();
}

void StartScreenModel::setVolumes(SidebarVolumes* volumes) {
    if (!follow(volumes_, volumes, this, [this] {
            connect(volumes_, &SidebarVolumes::volumesChanged, this, &StartScreenModel::volumeCountChanged);
        })) {
        return;
    }
    emit volumesChanged();
    emit volumeCountChanged();
}

bool StartScreenModel::showsCurrentScan() const { return model_ && model_->result() && model_->current(); }

QString StartScreenModel::currentScanName() const { return showsCurrentScan() ? model_->scanRootName() : QString(); }

QString StartScreenModel::currentScanSizeText() const {
    // A result may have no root. The card then still shows, with an empty size text.
    if (!showsCurrentScan() || !model_->result()->root) {
        return {};
    }
    const FileNode::Ptr& root = model_->result()->root;
    return byteSizeText(root->size()) + QStringLiteral(" · ") +
           localizedText("%lld files", {root->fileCount()});
}

QString StartScreenModel::currentScanAccessibleLabel() const {
    if (!showsCurrentScan()) {
        return {};
    }
    return localizedText("Back to the map of %@, %@",
                         {currentScanName().toStdString(), currentScanSizeText().toStdString()});
}

int StartScreenModel::volumeCount() const { return volumes_ ? static_cast<int>(volumes_->volumes().size()) : 0; }

void StartScreenModel::appeared() {
    if (volumes_) {
        volumes_->startObserving();
    }
}

void StartScreenModel::refreshVolumes() {
    if (volumes_) {
        volumes_->refresh();
    }
}

void StartScreenModel::returnToMap() {
    if (model_) {
        model_->showResults();
    }
}

void StartScreenModel::scanVolume(int row) {
    // volumeCount() is 0 without volumes, so every row is refused then. Negative rows must be
    // refused before the cast to size_t, which would turn them into huge indexes.
    if (!model_ || !volumes_ || row < 0 || row >= volumeCount()) {
        return;
    }
    // The qualifier is needed: inside this class the plain name finds the member function, which
    // hides the free one.
    app::scanVolume(volumes_->volumes()[static_cast<size_t>(row)], *model_);
}

void StartScreenModel::chooseFolder() {
    if (model_) {
        model_->chooseFolder();
    }
}

bool StartScreenModel::drop(const QList<QUrl>& urls) {
    if (!model_) {
        return false;
    }
    for (const QUrl& url : urls) {
        std::optional<std::string> path = localPath(url);
        if (!path) {
            // A web link followed by a folder still scans the folder, since only URLs without a
            // local path are passed over.
            continue; // not a file URL
        }
        if (!isFolder_(*path)) {
            return false;
        }
        model_->startScan(*path, std::nullopt, true);
        return true;
    }
    return false;
}

} // namespace dustmere::app
