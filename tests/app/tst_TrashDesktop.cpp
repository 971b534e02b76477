// The desktop sees what Dustmere does to the Trash, and Dustmere sees what the
// desktop does: checked with the desktop's own tool (gio, through gvfs) in a
// temporary home with a session bus of the test's own. The freed figure of an
// emptying is checked against statvfs, on a file system of the test's own
// where one can be mounted, so that other work on the disk does not blur it.
#include "AppTestSupport.h"
#include "PrivateSessionBus.h"
#include "TestHome.h"
#include "TrashTestSupport.h"

#include "collector/CleanupHistoryModel.h"
#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "history/ScanHistoryModel.h"

#include "scan/DiskScanner.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// main fills these three before QTest::qExec runs, from objects that outlive the test run;
// fixtures and tests only read them.
fs::path scratchFolder;
fs::path homeFolder;
// Picks the tolerance in theFreedFigureAgreesWithStatvfs; when false, the tests still run, on the
// shared disk.
bool onPrivateFileSystem = false;

// A tmpfs seen by this process (and its children) only: mounted in a mount
// namespace of its own, so it goes away with the process whatever happens.
class PrivateFileSystem {
public:
    // Each step that fails returns early and leaves isMounted() false. folder_ is set only once
    // the directory exists, so the destructor removes just what was made here. Without the
    // privilege to unshare or mount, the object is an empty folder and nothing more.
    PrivateFileSystem() {
        std::string pattern = (fs::temp_directory_path() / "dustmere-fs-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // writable buffer.
        if (::mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        folder_ = pattern;
        // The order matters. unshare gives the process its own mount table, the recursive
        // MS_PRIVATE stops later mounts from propagating back to the parent namespace, and only
        // then is the tmpfs mounted. The short-circuit keeps a failed step from leading to a mount
        // in the machine's own namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("dustmere-test", folder_.c_str(), "tmpfs", 0, "size=64m,mode=0700") != 0) {
            return;
        }
        mounted_ = true;
    }
    // MNT_DETACH lets the unmount succeed even while something still has a file open there. It
    // must come before rmdir, which cannot remove a mount point.
    ~PrivateFileSystem() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
        if (!folder_.empty()) {
            ::rmdir(folder_.c_str());
        }
    }
    bool isMounted() const { return mounted_; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

// Space an unprivileged user can still fill, or -1 when statvfs fails. f_bavail counts units of
// f_frsize, not of f_bsize, and both are widened before the product is taken.
int64_t availableBytes(const fs::path& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

// Stands in for the desktop's file manager on the test's bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shownFolders;

public slots:
    // Qt exports a slot under its C++ name and derives the D-Bus signature from its parameters,
    // here a string array and a string. Renaming it or changing a type would make callers miss it.
    void ShowFolders(const QStringList& uris, const QString&) { shownFolders << uris; }
    void ShowItems(const QStringList&, const QString&) {}
};

} // namespace

// Every test builds its own Fixture, but they all share one home Trash and run in the order
// declared. A test that leaves an item behind breaks the exact count in
// anItemTrashedByTheDesktopIsCountedAndEmptied.
class TrashDesktopTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are destroyed in reverse order, so the model goes first, while the history and
        // cleanup objects it holds by raw pointer are still alive. Keep model last.
        QTemporaryDir settingsFolder;
        ExclusionStore exclusions{std::nullopt};
        ScanHistoryModel history{std::nullopt};
        std::unique_ptr<CleanupHistoryModel> cleanup;
        std::unique_ptr<AppModel> model;

        Fixture() {
            cleanup = std::make_unique<CleanupHistoryModel>(
                CleanupHistoryStore(settingsFolder.filePath(QStringLiteral("history")).toStdString(), 90));
            // Only the home Trash: a test never reaches a Trash of the machine's disks.
            AppModelServices services = test::trashTestServices(
                homeFolder.string(), settingsFolder.filePath(QStringLiteral("settings.ini")), exclusions);
            services.emptySettleTime = std::chrono::milliseconds(200);
            services.cleanupHistory = cleanup.get();
            model = std::make_unique<AppModel>(&history, std::move(services));
        }

        // qWaitFor runs the event loop between checks, which lets queued results arrive. Returns
        // false if either flag is still set after 30 seconds.
        bool waitUntilIdle() const {
            return QTest::qWaitFor([&] { return !model->isTrashBusy() && !model->measuringTrash(); }, 30'000);
        }
        // True means only that the model went idle, not that the item moved; callers check the
        // file or the outcome themselves.
        bool moveToTrash(const fs::path& item) {
            TrashRequest request;
            request.items.emplace_back(item.string(), 1);
            model->requestTrash(std::move(request));
            model->confirmPendingTrash();
            return waitUntilIdle();
        }
        // Emptying takes two steps: the request becomes pending some time after it is made, and
        // only then is it confirmed.
        bool emptyTheTrash() {
            model->requestEmptyTrash();
            if (!QTest::qWaitFor([&] { return model->hasPendingEmptyTrash(); }, 30'000)) {
                return false;
            }
            model->confirmEmptyTrash();
            return waitUntilIdle();
        }
    };

private slots:
    // A QFAIL here makes Qt Test skip all the test functions, whereas a missing private file
    // system only warns, since the tests can run without it.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
            QFAIL("gio is missing: scripts/setup installs it (packages libglib2.0-bin, gvfs and gvfs-daemons).");
        }
        if (qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty()) {
            QFAIL("dbus-daemon could not be started for a private session bus: scripts/setup installs it.");
        }
        if (!onPrivateFileSystem) {
            qWarning("No file system of the test's own could be mounted: free space is compared on the shared disk.");
        }
    }

    void aSweptItemIsListedAndRestoredByTheDesktop() {
        Fixture f;
        const fs::path item = scratchFolder / "swept by Dustmere.txt";
        test::writeSized(item, 1234);
        QVERIFY(f.moveToTrash(item));
        QVERIFY(!fs::exists(item));

        const QString listed = test::gio({QStringLiteral("trash"), QStringLiteral("--list")});
        // gio prints the percent-encoded trash URI, a tab and the original path. Matching the
        // whole line checks the recorded origin as well as the name.
        const QString line = QStringLiteral("trash:///swept%20by%20Dustmere.txt\t") + QString::fromStdString(item.string());
        QVERIFY2(listed.split(QLatin1Char('\n')).contains(line), qPrintable(listed));

        test::gio({QStringLiteral("trash"), QStringLiteral("--restore"), QStringLiteral("trash:///swept%20by%20Dustmere.txt")});
        QVERIFY(fs::exists(item));
        QCOMPARE(fs::file_size(item), uintmax_t{1234});
        QVERIFY(!test::gio({QStringLiteral("trash"), QStringLiteral("--list")}).contains(QStringLiteral("swept%20by")));
    }

    void anItemTrashedByTheDesktopIsCountedAndEmptied() {
        Fixture f;
        const fs::path item = scratchFolder / "trashed by gio.bin";
        test::writeSized(item, 50'000);
        test::gio({QStringLiteral("trash"), QString::fromStdString(item.string())});
        QVERIFY(!fs::exists(item));

        f.model->requestEmptyTrash();
        QVERIFY(QTest::qWaitFor([&] { return f.model->hasPendingEmptyTrash(); }, 30'000));
        QCOMPARE(f.model->pendingEmptyTrashCount(), 1);
        // A lower bound, because a size counted in disk blocks is larger than the file: with 4 KiB
        // blocks, 50,000 bytes take 13 blocks, or 53,248 bytes.
        QVERIFY(f.model->pendingEmptyTrashSize() >= 50'000);
        f.model->confirmEmptyTrash();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.model->lastOutcome()->movedCount, 1);
        QVERIFY(f.model->lastOutcome()->failures.isEmpty());
        QVERIFY(!test::gio({QStringLiteral("trash"), QStringLiteral("--list")}).contains(QStringLiteral("trashed%20by")));
        // The Trash keeps an item's data in files and its record in info, so both must be empty.
        // is_empty throws if a folder is absent, so the folders themselves must survive the
        // emptying.
        QVERIFY(fs::is_empty(homeFolder / ".local/share/Trash/files"));
        QVERIFY(fs::is_empty(homeFolder / ".local/share/Trash/info"));
    }

    void theFreedFigureAgreesWithStatvfs() {
        Fixture f;
        constexpr int64_t size = 16 * 1024 * 1024;
        const fs::path item = scratchFolder / "large.bin";
        test::writeSized(item, size);
        QVERIFY(f.moveToTrash(item));
        // Measured after the move to the Trash, so the difference covers the emptying alone.
        const int64_t before = availableBytes(homeFolder);
        QVERIFY(f.emptyTheTrash());
        const int64_t after = availableBytes(homeFolder);
        const int64_t freed = f.model->lastOutcome()->freed;
        // On a file system of the test's own only the emptying changes free
        // space; on the shared disk other work can add or take some.
        const int64_t tolerance = onPrivateFileSystem ? 256 * 1024 : size / 4;
        // The figure is held against the measured change and then against the size written,
        // 16,777,216 bytes. The allowed gap is 262,144 bytes on the private file system and
        // 4,194,304 on a shared disk.
        QVERIFY2(std::abs(freed - (after - before)) <= tolerance,
                 qPrintable(QStringLiteral("freed %1, statvfs %2").arg(freed).arg(after - before)));
        QVERIFY2(std::abs(freed - size) <= tolerance, qPrintable(QStringLiteral("freed %1").arg(freed)));
        QVERIFY(!f.model->lastOutcome()->note);
    }

    void showInTrashAsksTheFileManager() {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("file-manager"));
        FakeFileManager fileManager;
        // The object is registered before the service name, so a caller that finds the name also
        // finds the object.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        Fixture f;
        f.model->openTrashInFinder();
        QVERIFY(QTest::qWaitFor([&] { return !fileManager.shownFolders.isEmpty(); }, 10'000));
        // Comparing the whole list also shows that the folder was asked for just once.
        QCOMPARE(fileManager.shownFolders, QStringList{QStringLiteral("trash:///")});
        bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::adoptBusDaemons();
    int result = 0;
    {
        // unshare affects the calling thread, and threads and children created later inherit its
        // namespace; a thread already running would not see the tmpfs. Being declared first, this
        // is also destroyed last, after the bus and the home.
        PrivateFileSystem privateFileSystem; // before any thread starts
        onPrivateFileSystem = privateFileSystem.isMounted();
        // TMPDIR has to be set before TestHome is built for temporary folders made from here on to
        // land on the tmpfs.
        if (onPrivateFileSystem) {
            ::setenv("TMPDIR", privateFileSystem.folder().c_str(), 1);
        }
        dustmere::test::TestHome home; // before Qt reads any setting or path
        scratchFolder = home.scratch();
        homeFolder = home.home();
        dustmere::test::PrivateSessionBus bus;
        {
            // The inner block destroys the application before the bus it may be connected to.
            QGuiApplication application(argc, argv);
            TrashDesktopTest test;
            // The result is stored rather than returned so that the daemons are reaped after the
            // bus is gone.
            result = QTest::qExec(&test, argc, argv);
        }
    }
    dustmere::test::reapBusDaemons();
    return result;
}

#include "tst_TrashDesktop.moc"
