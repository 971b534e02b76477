/*
 * Supplies the sidebar with the mounted volumes and starts scans of them. refresh() runs the
 * listing in the background and gives its result to VolumeListModel, which resets only when the
 * volumes differ. startObserving() makes the first refresh and connects later ones to mount and
 * disk space changes. A chosen row is looked up in that same list and passed to the application
 * model.
 */
#include "core/SidebarVolumes.h"

#include "core/AppEvents.h"
#include "core/AppModel.h"
#include "core/MountWatcher.h"
#include "core/PathUrl.h"
#include "core/SharedModels.h"

namespace dustmere::app {

void VolumeListModel::setVolumes(std::vector<VolumeInfo> volumes) {
    // A reset makes attached views rebuild their rows, which an unchanged list would otherwise
    // cause at each refresh.
    if (volumes == volumes_) {
        return;
    }
    beginResetModel();
    volumes_ = std::move(volumes);
    endResetModel();
}

int VolumeListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is one of its own rows, and those have no children.
    return parent.isValid() ? 0 : static_cast<int>(volumes_.size());
}

QVariant VolumeListModel::data(const QModelIndex& index, int role) const {
    // Rejects an invalid index, one from another model and one past the end before its row is used
    // on the vector.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const VolumeInfo& volume = volumes_[static_cast<size_t>(index.row())];
    switch (static_cast<Role>(role)) {
    case Role::url: return fileUrl(volume.url);
    case Role::name: return displayString(volume.name);
    case Role::hasUsage: return volume.usage.has_value();
    // Without usage the figures are invalid QVariants, which QML sees as undefined, so an unknown
    // size differs from a real 0.
    case Role::total: return volume.usage ? QVariant::fromValue<qint64>(volume.usage->total) : QVariant();
    case Role::available: return volume.usage ? QVariant::fromValue<qint64>(volume.usage->available) : QVariant();
    case Role::usedFraction: return volume.usage ? QVariant(volume.usage->usedFraction()) : QVariant();
    case Role::isInternal: return volume.isInternal;
    case Role::isRemovable: return volume.isRemovable;
    }
    return {};
}

QHash<int, QByteArray> VolumeListModel::roleNames() const {
    return {
        {static_cast<int>(Role::url), "url"},
        {static_cast<int>(Role::name), "name"},
        {static_cast<int>(Role::hasUsage), "hasUsage"},
        {static_cast<int>(Role::total), "total"},
        {static_cast<int>(Role::available), "available"},
        {static_cast<int>(Role::usedFraction), "usedFraction"},
        {static_cast<int>(Role::isInternal), "isInternal"},
        {static_cast<int>(Role::isRemovable), "isRemovable"},
    };
}

// An empty listing function is replaced by listMountedVolumes(), so refresh() can call listing_
// without a check. The list model is a child of this object and is deleted with it.
SidebarVolumes::SidebarVolumes(Listing listing, QString mountTablePath, QObject* parent)
    : QObject(parent), listing_(listing ? std::move(listing) : Listing([] { return listMountedVolumes(); })),
      mountTablePath_(std::move(mountTablePath)),
      list_(new VolumeListModel(this)) {}

SidebarVolumes::~SidebarVolumes() = default;

SidebarVolumes* SidebarVolumes::create(QQmlEngine* engine, QJSEngine* js) {
    return SharedModels::create<SidebarVolumes>(engine, js);
}

void SidebarVolumes::startObserving() {
    // A second pass would connect diskSpaceChanged again and run two refreshes for each event.
    if (observing_) {
        return;
    }
    observing_ = true;
    refresh();
    watcher_ = std::make_unique<MountWatcher>(mountTablePath_);
    connect(watcher_.get(), &MountWatcher::mountsChanged, this, &SidebarVolumes::refresh);
    connect(&AppEvents::shared(), &AppEvents::diskSpaceChanged, this, &SidebarVolumes::refresh);
    emit observingChanged();
}

void SidebarVolumes::refresh() {
    // The worker calls its own copy of listing_ and so does not touch this object; the callback
    // updates the list.
    refresh_.run(
        TaskPriority::utility, this, [listing = listing_](std::stop_token) { return listing(); },
        [this](TaskResult<std::vector<VolumeInfo>> listed) {
            // A listing that gave no value leaves the volumes shown so far in place.
            if (!listed.hasValue()) {
                return;
            }
            // Compared before the move, which leaves the listed vector without its volumes. The
            // signal waits until the list holds the new ones, so its receivers read current data.
            const bool changed = listed.value() != list_->volumes();
            list_->setVolumes(std::move(listed.value()));
            if (changed) {
                emit volumesChanged();
            }
        });
}

void SidebarVolumes::scanVolume(int row) {
    AppModel* model = SharedModels::find<AppModel>();
    // The negative test has to come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (!model || row < 0 || row >= static_cast<int>(volumes().size())) {
        return;
    }
    // Inside the class a plain scanVolume finds this member, so the qualifier is needed to reach
    // the free function.
    app::scanVolume(volumes()[static_cast<size_t>(row)], *model);
}

void scanVolume(const VolumeInfo& volume, AppModel& model) {
    // The scan gets the volume's stored url, while the display form, which may hold U+FFFD for
    // undecodable bytes, is used only for the name.
    model.startScan(volume.url, displayString(volume.name), true);
}

} // namespace dustmere::app
