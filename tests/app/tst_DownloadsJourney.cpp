// The Downloads screen through the program's real window over a temporary
// home whose Downloads folder is made with fallocate and touch -d: the
// spinner of the first read, the list by site and by app, ages on a clock
// the test moves, a move of two items of which one was touched in between,
// the re-read on the disk-space signal, an empty folder, an unreadable one
// and a missing one.
// With DUSTMERE_SHOTS set to a folder, each stage is saved there, light and dark.
#include "MainWindowFixture.h"
#include "QuickItemSearch.h"
#include "TestHome.h"

#include "core/AppEvents.h"
#include "core/SharedModels.h"
#include "downloads/DownloadRows.h"
#include "downloads/DownloadsModel.h"
#include "shell/AppStartup.h"

#include "KorvelAppearance.h"
#include "base/Text.h"
#include "devjunk/DirectorySize.h"
#include "sys/ProcessRunner.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>

using namespace dustmere;
using namespace dustmere::app;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using dustmere::test::MainWindowFixture;

namespace {

const test::TestHome* journeyHome = nullptr;

bool runTool(const char* tool, const std::vector<std::string>& arguments) {
    const auto output = ProcessRunner::run(tool, arguments, ProcessRunner::Seconds(20));
    return output && output->status == 0;
}

// A download of `size` ("40M"), last modified as `touch -d` reads `date`.
void makeDownloadFile(const fs::path& path, const char* size, const char* date) {
    QVERIFY(runTool("/usr/bin/fallocate", {"-l", size, path.string()}));
    QVERIFY(runTool("/usr/bin/touch", {"-d", date, path.string()}));
}

// Tests run as root, whom permissions never stop. This process and every
// thread it starts from here on give up root's power to read and search
// what its permissions deny, so a folder of mode 000 is unreadable to the
// whole program, as it is to an ordinary user.
bool dropFileAccessOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[capability / 32].effective &= ~(1u << (capability % 32));
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

void tagDownload(const fs::path& path, const char* name, const std::string& value) {
    ::setxattr(path.c_str(), name, value.data(), value.size(), 0);
}

void shootDownloads(QQuickWindow* window, const char* stage) {
    const QString folder = qEnvironmentVariable("DUSTMERE_SHOTS");
    if (folder.isEmpty()) {
        return;
    }
    QTest::mouseMove(window, QPoint(window->width() - 20, 12)); // no tooltip over the picture
    for (const bool dark : {false, true}) {
        korvel::KorvelAppearance::shared().setSystemDarkOverride(dark);
        QTest::qWait(400);
        window->grabWindow().save(QStringLiteral("%1/downloads-%2-%3.png")
                                      .arg(folder, QLatin1String(stage), dark ? "dark" : "light"));
    }
    korvel::KorvelAppearance::shared().setSystemDarkOverride(false);
}

// The first folder walk waits until the test lets it go, so that the
// first read can be seen under way.
struct FirstWalkGate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
};

QStringList downloadGroupTitles(const DownloadRows& rows) {
    QStringList titles;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.data(rows.index(row), int(DownloadRows::Role::isHeader)).toBool()) {
            titles << rows.data(rows.index(row), int(DownloadRows::Role::title)).toString();
        }
    }
    return titles;
}

} // namespace

class DownloadsJourneyTest : public QObject {
    Q_OBJECT

private slots:
    void aJourneyThroughDownloads() {
        setNaturalOrderLocale("en_US");
        const fs::path downloads = journeyHome->home() / "Downloads";
        fs::create_directories(downloads / "Holiday photos");
        makeDownloadFile(downloads / "ubuntu-24.04-desktop-amd64.iso", "48M", "2024-05-02 10:00");
        makeDownloadFile(downloads / "code_1.85.1_amd64.deb", "12M", "2024-01-10 09:30");
        makeDownloadFile(downloads / "Invoice 2024-03.pdf", "300K", "2024-03-05");
        makeDownloadFile(downloads / "firefox-126.0.tar.bz2", "9M", "2024-06-01");
        makeDownloadFile(downloads / "notes.txt", "8K", "1900-01-01");
        makeDownloadFile(downloads / "Holiday photos/beach.jpg", "4M", "2023-08-14");
        makeDownloadFile(downloads / "Holiday photos/dunes.jpg", "3M", "2023-08-14");
        makeDownloadFile(downloads / "Report \xFF.odt", "64K", "2300-01-01"); // a name that is not UTF-8
        fs::create_symlink(downloads / "notes.txt", downloads / "latest notes");
        tagDownload(downloads / "ubuntu-24.04-desktop-amd64.iso", "user.xdg.origin.url",
            "https://releases.ubuntu.com/24.04/ubuntu-24.04-desktop-amd64.iso");
        tagDownload(downloads / "ubuntu-24.04-desktop-amd64.iso", "user.xdg.referrer.url", "https://ubuntu.com/download");
        tagDownload(downloads / "code_1.85.1_amd64.deb", "user.xdg.origin.url", "https://az764295.vo.msecnd.net/code.deb");
        tagDownload(downloads / "code_1.85.1_amd64.deb", "user.xdg.referrer.url",
            "https://code.visualstudio.com/Download");
        tagDownload(downloads / "firefox-126.0.tar.bz2", "user.xdg.origin.url", "https://download.mozilla.org/firefox.tar.bz2");
        tagDownload(downloads / "Invoice 2024-03.pdf", "user.com.apple.quarantine", "0083;65a1b2c3;com.apple.Safari;");
        tagDownload(downloads / "firefox-126.0.tar.bz2", "user.com.apple.quarantine", "0083;65a1b2c3;Firefox;");

        // The Downloads model as the screen will find it, with a clock the test moves.
        auto now = std::make_shared<TimePoint>(std::chrono::system_clock::now());
        auto gate = std::make_shared<FirstWalkGate>();
        DownloadsModel::Services services = DownloadsModel::Services::system();
        services.clock = [now] { return *now; };
        services.showInFiles = [](const std::string&) {};
        services.folderSize = [gate](const std::string& path, const DownloadsScanner::IsCancelled& isCancelled) {
            std::unique_lock guard(gate->lock);
            gate->changed.wait(guard, [&] { return gate->open; });
            return DirectorySize::allocatedSize(path, isCancelled);
        };

        MainWindowFixture f(*journeyHome);
        auto* downloadsModel = new DownloadsModel(services, &f.model());
        downloadsModel->setAppModel(&f.model());
        SharedModels::add(downloadsModel);
        QVERIFY(f.launch());
        QQuickWindow* window = f.window();

        // The first read shows a spinner, then the list by site.
        f.model().setSection(AppModel::Section::downloads);
        QQuickItem* spinner = nullptr;
        QTRY_VERIFY((spinner = f.item(QStringLiteral("loadingSpinner"))) && spinner->isVisible());
        shootDownloads(window, "loading");
        {
            std::lock_guard guard(gate->lock);
            gate->open = true;
        }
        gate->changed.notify_all();
        QQuickItem* list = nullptr;
        QTRY_VERIFY((list = f.item(QStringLiteral("downloadRows"))) && list->isVisible());
        QVERIFY(!spinner->isVisible());
        const DownloadRows& rows = *downloadsModel->rows();
        QCOMPARE(downloadGroupTitles(rows), (QStringList{"ubuntu.com", "code.visualstudio.com", "download.mozilla.org",
                                                 "Other"}));
        QCOMPARE(f.item(QStringLiteral("itemCount"))->property("text").toString(),
                 QStringLiteral("8 items · grouped by where they came from"));
        QVERIFY(f.drawn());
        shootDownloads(window, "by-site");

        // By app: what has no record of the app that saved it is "Other".
        QQuickItem* groupPicker = f.item(QStringLiteral("groupPicker"));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          groupPicker->mapToScene(QPointF(groupPicker->width() / 4, groupPicker->height() / 2)).toPoint());
        QTRY_COMPARE(downloadsModel->groupBy(), DownloadGrouping::Key::app);
        QCOMPARE(downloadGroupTitles(rows), (QStringList{"Firefox", "Safari", "Other"}));
        QVERIFY(f.drawn());
        shootDownloads(window, "by-app");
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          groupPicker->mapToScene(QPointF(groupPicker->width() * 3 / 4, groupPicker->height() / 2)).toPoint());
        QTRY_COMPARE(downloadsModel->groupBy(), DownloadGrouping::Key::site);

        // Ages: everything was added now (its status changed as it was made);
        // forty days on, "30+ Days" shows it all, "90+ Days" nothing.
        QQuickItem* agePicker = f.item(QStringLiteral("agePicker"));
        const auto ageSegment = [&](int index) {
            return agePicker->mapToScene(QPointF(agePicker->width() * (index + 0.5) / 4, agePicker->height() / 2))
                .toPoint();
        };
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ageSegment(1));
        QTRY_COMPARE(downloadsModel->content(), QStringLiteral("nothingThatOld"));
        *now += 40 * 24h;
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ageSegment(0));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ageSegment(1));
        QTRY_COMPARE(downloadsModel->visibleEntries().size(), size_t(8));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ageSegment(2));
        QTRY_VERIFY(f.item(QStringLiteral("emptyBlock"))->isVisible());
        QCOMPARE(downloadsModel->content(), QStringLiteral("nothingThatOld"));
        QVERIFY(f.drawn());
        shootDownloads(window, "nothing-that-old");
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ageSegment(0));
        QTRY_COMPARE(downloadsModel->content(), QStringLiteral("list"));

        // Four items moved: the one touched after the listing stays, selected;
        // a name that is not UTF-8 goes by its bytes, a link as itself.
        const std::string iso = (downloads / "ubuntu-24.04-desktop-amd64.iso").string();
        const std::string deb = (downloads / "code_1.85.1_amd64.deb").string();
        const std::string odd = (downloads / "Report \xFF.odt").string();
        const std::string link = (downloads / "latest notes").string();
        QTRY_VERIFY(rows.rowOf(iso) >= 0);
        list->forceActiveFocus();
        downloadsModel->clickRow(rows.rowOf(iso), Qt::NoModifier);
        for (const std::string& path : {deb, odd, link}) {
            downloadsModel->clickRow(rows.rowOf(path), Qt::ControlModifier);
        }
        QCOMPARE(downloadsModel->selectedEntries().size(), size_t(4));
        QVERIFY(f.drawn());
        shootDownloads(window, "selected");
        QVERIFY(runTool("/usr/bin/touch", {"-d", "2024-07-01", iso}));
        f.click(f.item(QStringLiteral("trashButton")));
        QTRY_VERIFY(f.model().pendingTrash().has_value());
        QCOMPARE(f.model().pendingTrash()->title(), QStringLiteral("Move 4 downloads to the Trash?"));
        auto* confirmation = window->findChild<QObject*>(QStringLiteral("trashConfirmation"));
        QVERIFY(confirmation);
        QTRY_VERIFY(confirmation->property("opened").toBool());
        shootDownloads(window, "confirmation");
        auto* confirm = qobject_cast<QQuickItem*>(confirmation->findChild<QObject*>(QStringLiteral("confirm")));
        QVERIFY(confirm);
        f.click(confirm);
        QTRY_VERIFY(!fs::exists(deb));
        QVERIFY(fs::exists(journeyHome->dataHome() / "Trash/files/code_1.85.1_amd64.deb"));
        QTRY_VERIFY(!fs::exists(odd));
        QVERIFY(fs::exists(journeyHome->dataHome() / "Trash/files/Report \xFF.odt"));
        QTRY_VERIFY(fs::symlink_status(link).type() == fs::file_type::not_found);
        QVERIFY(fs::is_symlink(journeyHome->dataHome() / "Trash/files/latest notes"));
        QVERIFY(fs::is_regular_file(downloads / "notes.txt")); // the target stays
        QVERIFY(fs::exists(iso));
        QTRY_VERIFY(f.model().lastOutcome().has_value());
        QCOMPARE(f.model().lastOutcome()->failures,
                 QStringList{QStringLiteral("ubuntu-24.04-desktop-amd64.iso: changed since it was listed")});
        QTRY_VERIFY(!downloadsModel->loading());
        QCOMPARE(downloadsModel->selection(), (std::set<std::string>{iso}));
        QVERIFY(downloadsModel->entriesWithIDs({deb}).empty()); // read again
        QVERIFY(f.drawn());
        shootDownloads(window, "after-move");

        // The disk-space signal reads the folder again while the screen is shown.
        makeDownloadFile(downloads / "later.zip", "1M", "2024-07-02");
        emit AppEvents::shared().diskSpaceChanged();
        QTRY_VERIFY(!downloadsModel->entriesWithIDs({(downloads / "later.zip").string()}).empty());

        // An empty folder, then none at all.
        for (const auto& item : fs::directory_iterator(downloads)) {
            fs::remove_all(item.path());
        }
        f.click(f.item(QStringLiteral("refreshButton")));
        QTRY_VERIFY(f.item(QStringLiteral("emptyBlock"))->isVisible());
        QCOMPARE(downloadsModel->content(), QStringLiteral("empty"));
        QCOMPARE(f.item(QStringLiteral("totalSize"))->property("text").toString(), QStringLiteral("0 bytes"));
        QVERIFY(f.drawn());
        shootDownloads(window, "empty");
        // A folder that may not be read, then none at all.
        ::chmod(downloads.c_str(), 0);
        f.click(f.item(QStringLiteral("refreshButton")));
        QTRY_VERIFY(f.item(QStringLiteral("lockedBlock"))->isVisible());
        QCOMPARE(downloadsModel->lockedText(),
                 QStringLiteral("Dustmere may not read %1. Check its permissions, then refresh.")
                     .arg(QString::fromStdString(downloads.string())));
        QVERIFY(f.drawn());
        shootDownloads(window, "locked");
        ::chmod(downloads.c_str(), 0755);
        fs::remove(downloads);
        f.click(f.item(QStringLiteral("refreshButton")));
        QTRY_COMPARE(downloadsModel->lockedText(),
                     QStringLiteral("There is no folder at %1.").arg(QString::fromStdString(downloads.string())));
        QVERIFY(f.item(QStringLiteral("lockedBlock"))->isVisible());
        shootDownloads(window, "missing");
        fs::create_directories(downloads);
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    journeyHome = &home;
    if (!dropFileAccessOverride()) {
        std::fprintf(stderr, "could not give up the power to read what permissions deny\n");
        return 1;
    }
    QGuiApplication application(argc, argv);
    configureApplication(application);
    DownloadsJourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DownloadsJourney.moc"
