// The kept-current volume list: one start, refreshes that never go back in
// time, and mounts seen as they happen.
#include "TestHome.h"

#include "core/AppEvents.h"
#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/SidebarVolumes.h"
#include "history/ScanHistoryModel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

bool privateMountNamespace = false;

VolumeInfo volumeAt(const std::string& path) { return VolumeInfo{path, path, VolumeUsage(10, 5), true, false}; }

// A listing whose answers the test gives, call by call: a call waits until
// its answer is set.
class ListingScript {
public:
    SidebarVolumes::Listing function() {
        return [this] {
            std::unique_lock guard(lock_);
            const int call = calls_++;
            changed_.notify_all();
            changed_.wait(guard, [&] { return answers_.contains(call); });
            return answers_[call];
        };
    }
    void answer(int call, std::vector<VolumeInfo> volumes) {
        {
            std::lock_guard guard(lock_);
            answers_[call] = std::move(volumes);
        }
        changed_.notify_all();
    }
    int calls() {
        std::lock_guard guard(lock_);
        return calls_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::map<int, std::vector<VolumeInfo>> answers_;
    int calls_ = 0;
};

} // namespace

class SidebarVolumesTest : public QObject {
    Q_OBJECT

private slots:
    void observingStartsOnceAndFillsTheList() {
        std::atomic<int> listings = 0;
        SidebarVolumes volumes([&] {
            ++listings;
            return std::vector<VolumeInfo>{volumeAt("/"), volumeAt("/media/a")};
        });
        QVERIFY(volumes.volumes().empty());
        volumes.startObserving();
        volumes.startObserving();
        QTRY_COMPARE(volumes.volumes().size(), size_t(2));
        QTest::qWait(50);
        QCOMPARE(listings.load(), 1);
        QCOMPARE(volumes.volumeList()->rowCount(), 2);
        const QModelIndex first = volumes.volumeList()->index(0);
        QCOMPARE(first.data(int(VolumeListModel::Role::url)).toUrl(), QUrl(QStringLiteral("file:///")));
        QCOMPARE(first.data(int(VolumeListModel::Role::available)).toLongLong(), 5);

        // A change of free space made by the application lists them again.
        emit AppEvents::shared().diskSpaceChanged();
        QTRY_COMPARE(listings.load(), 2);
    }

    // A listing started before an unmount that finishes after a newer one
    // must not bring the ejected volume back.
    void onlyTheNewestStartedRefreshIsPublished() {
        ListingScript script;
        SidebarVolumes volumes(script.function());
        volumes.refresh(); // call 0: lists before the unmount, answers late
        QTRY_COMPARE(script.calls(), 1);
        volumes.refresh(); // call 1: lists after it
        QTRY_COMPARE(script.calls(), 2);
        script.answer(1, {volumeAt("/")});
        QTRY_COMPARE(volumes.volumes().size(), size_t(1));
        QSignalSpy changes(&volumes, &SidebarVolumes::volumesChanged);
        script.answer(0, {volumeAt("/"), volumeAt("/media/ejected")});
        QTest::qWait(100);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(volumes.volumes(), std::vector<VolumeInfo>{volumeAt("/")});
    }

    void mountingAndUnmountingUpdateTheList() {
        if (!privateMountNamespace) {
            QSKIP("needs a mount namespace of its own (root, unshare)");
        }
        QTemporaryDir folder;
        const std::string point = (fs::path(folder.path().toStdString()) / "Disk").string();
        fs::create_directories(point);
        // The mounts inside the test's folder stand for the disks.
        SidebarVolumes volumes([root = folder.path().toStdString()] {
            std::vector<VolumeInfo> listed;
            for (const MountEntry& mount : MountTable::read()) {
                if (mount.mountPoint.starts_with(root + "/")) {
                    listed.push_back(volumeAt(mount.mountPoint));
                }
            }
            return listed;
        });
        volumes.startObserving();
        QTest::qWait(100);
        QVERIFY(volumes.volumes().empty());

        QCOMPARE(::mount("tmpfs", point.c_str(), "tmpfs", 0, "size=1m"), 0);
        QTRY_COMPARE(volumes.volumes(), std::vector<VolumeInfo>{volumeAt(point)});
        QCOMPARE(::umount(point.c_str()), 0);
        QTRY_VERIFY(volumes.volumes().empty());
    }

    void aVolumeIsScannedUnderItsName() {
        QTemporaryDir folder;
        ExclusionStore exclusions(std::nullopt);
        ScanHistoryModel history(std::nullopt);
        AppModelServices services = AppModelServices::system();
        services.defaults = Defaults::atFile(folder.filePath(QStringLiteral("settings.ini")));
        services.exclusions = &exclusions;
        AppModel model(&history, services);
        model.setSection(AppModel::Section::duplicates);
        VolumeInfo volume = volumeAt(folder.path().toStdString());
        volume.name = "Backup Disk";
        scanVolume(volume, model);
        QCOMPARE(model.section(), AppModel::Section::diskMap);
        QCOMPARE(model.scanRootName(), QStringLiteral("Backup Disk"));
        QCOMPARE(model.scanRoot(), std::optional<std::string>(folder.path().toStdString()));
        QTRY_COMPARE(model.phase(), AppModel::Phase::results);
    }
};

int main(int argc, char* argv[]) {
    // A mount namespace of the test's own, made before any thread starts, so
    // that its mounts reach nobody else.
    privateMountNamespace = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    dustmere::test::TestHome home;
    QCoreApplication application(argc, argv);
    SidebarVolumesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SidebarVolumes.moc"
