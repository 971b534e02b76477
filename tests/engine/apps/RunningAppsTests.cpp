#include "apps/RunningApps.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <optional>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

constexpr uid_t user = 1000;

// A fixture /proc and two desktop-entry folders in the test's scratch folder.
class RunningAppsFixture : public ::testing::Test {
protected:
    fs::path root = test::currentTestHome().scratch();
    fs::path proc = root / "proc";
    fs::path homeApps = root / "home/applications";
    fs::path systemApps = root / "usr/applications";

    void addProcess(pid_t pid, const std::string& unit, uid_t owner = user) {
        const fs::path folder = proc / std::to_string(pid);
        test::writeFile(folder / "status", "Name:\ttool\nUmask:\t0022\nUid:\t" + std::to_string(owner) + "\t" +
                                               std::to_string(owner) + "\t0\t0\nGid:\t100\t100\t100\t100\n");
        test::writeFile(folder / "cgroup",
                        "0::/user.slice/user-1000.slice/user@1000.service/app.slice/" + unit + "\n");
    }

    void addEntry(const fs::path& folder, const std::string& file, const std::string& keys) {
        test::writeFile(folder / file, "[Desktop Entry]\nType=Application\nExec=true\n" + keys);
    }

    RunningApps apps(const std::string& locale = "en_US") const {
        return RunningApps({proc, {homeApps, systemApps}, user, "Dustmere", locale});
    }

    void SetUp() override {
        addEntry(systemApps, "org.gnome.TextEditor.desktop", "Name=Text Editor\nName[de]=Texteditor\n");
        addEntry(systemApps, "org.mozilla.firefox.desktop", "Name=Firefox\n");
        addEntry(systemApps, "org.gnome.Nautilus.desktop", "Name=Files\n");
        addEntry(systemApps, "dustmere.desktop", "Name=Dustmere\n");
        addEntry(systemApps, "org.gnome.Evolution-alarm-notify.desktop", "Name=Alarms\nNoDisplay=true\n");
        addEntry(systemApps, "kde4/konsole.desktop", "Name=Konsole\n");
        addEntry(systemApps, "org.example.Removed.desktop", "Name=Removed\n");
        test::writeFile(homeApps / "org.example.Removed.desktop", "[Desktop Entry]\nHidden=true\n");

        addProcess(100, "app-gnome-org.gnome.TextEditor-4242.scope");
        addProcess(101, "app-flatpak-org.mozilla.firefox-77.scope");
        addProcess(102, "app-gnome-org.gnome.TextEditor-4242.scope"); // a second process of the editor
        addProcess(103, "app-gnome-org.gnome.TextEditor-5000.scope", 0); // another user's
        addProcess(104, "app-gnome-org.example.Unknown-1.scope");        // no desktop entry
        addProcess(105, "session-2.scope");                              // not an application
        addProcess(106, "app-gnome-org.gnome.Nautilus-9.scope");
        addProcess(107, "app-gnome-dustmere-12.scope");
        addProcess(108, "app-gnome-org.gnome.Evolution\\x2dalarm\\x2dnotify-3.scope");
        addProcess(109, "app-KDE-kde4\\x2dkonsole@abc.service");
        addProcess(110, "app-gnome-org.example.Removed-2.scope");
        test::writeFile(proc / "self/status", "Uid:\t1000\n");
        fs::create_directories(proc / "111"); // a process that ended while being read
    }
};

} // namespace

TEST(RunningAppsUnits, ReadTheApplicationIdOfAnApplicationUnit) {
    struct Case {
        const char* unit;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {"app-gnome-org.gnome.TextEditor-4242.scope", "org.gnome.TextEditor"},
        {"app-flatpak-org.mozilla.firefox-12345.scope", "org.mozilla.firefox"},
        {"app-org.kde.konsole-1234.scope", "org.kde.konsole"},
        {"app-gnome-google\\x2dchrome-99.scope", "google-chrome"},
        {"app-KDE-org.kde.dolphin@a1b2.service", "org.kde.dolphin"},
        {"app-org.kde.kate.service", "org.kde.kate"},
        {"app.slice", std::nullopt},
        {"session-2.scope", std::nullopt},
        {"app-gnome\\x2dsession\\x2dmanager.slice", std::nullopt},
        {"app-.scope", std::nullopt},
        {"app-gnome-a\\x2fb-1.scope", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunningApps::applicationID(c.unit), c.id) << c.unit;
    }
}

TEST_F(RunningAppsFixture, ListsTheUsersAppsThatHaveADesktopEntry) {
    const std::vector<RunningApp> list = apps().list();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0], (RunningApp{"org.gnome.texteditor", "Text Editor", systemApps / "org.gnome.TextEditor.desktop",
                                   true, {100, 102}}));
    EXPECT_EQ(list[1].id, "org.mozilla.firefox");
    EXPECT_EQ(list[5], (RunningApp{"kde4-konsole", "Konsole", systemApps / "kde4/konsole.desktop", true, {109}}));
    EXPECT_EQ(apps().runningAppBundleIDs(),
              (std::set<std::string>{"org.gnome.texteditor", "org.mozilla.firefox", "org.gnome.nautilus", "dustmere",
                                     "org.gnome.evolution-alarm-notify", "kde4-konsole"}));
    EXPECT_EQ(apps("de_DE").list()[0].name, "Texteditor");
}

TEST_F(RunningAppsFixture, OffersOnlyAppsTheUserCouldClose) {
    struct Case {
        const char* id;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"ORG.GNOME.TextEditor", {"org.gnome.texteditor"}},
        {"org.gnome.texteditor.helper", {"org.gnome.texteditor"}}, // a helper's id finds its app
        {"org.gnome", {"org.gnome.texteditor"}},                   // and the reverse; the file manager stays
        {"org.gnome.text", {}},                                    // no match without a full stop
        {"org.gnome.Nautilus", {}},                                // the desktop shell's
        {"dustmere", {}},                                          // this program
        {"org.gnome.Evolution-alarm-notify", {}},                  // not listed in menus
        {"org.example.Unknown", {}},
        {"org.example.Removed", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        for (const RunningApp& app : apps().runningApps(c.id)) {
            ids.push_back(app.id);
        }
        EXPECT_EQ(ids, c.expected) << c.id;
    }
    EXPECT_EQ(apps().runningAppName("org.mozilla.Firefox"), "Firefox");
    EXPECT_EQ(apps().runningAppName("org.gnome.Nautilus"), std::nullopt);
}

TEST_F(RunningAppsFixture, NamesOpenAppsOnceEachInAList) {
    EXPECT_EQ(apps().openAppsText({"org.gnome.TextEditor", "org.gnome.texteditor", "org.mozilla.firefox",
                                   "com.example.Gone"}),
              "Firefox, Text Editor, and com.example.Gone");
    EXPECT_EQ(apps().openAppsText({"org.gnome.TextEditor"}), "Text Editor");
    EXPECT_EQ(apps().openAppsText({}), "");
}

TEST_F(RunningAppsFixture, QuittingReportsTheAppsStillRunningWithoutSignallingAny) {
    EXPECT_EQ(apps().quitApps({}), RunningApps::QuitResult{});
    const RunningApps::QuitResult result =
        apps().quitApps({"org.gnome.Nautilus", "ORG.GNOME.TEXTEDITOR", "com.example.gone", "Dustmere"});
    EXPECT_TRUE(result.quit.empty());
    EXPECT_EQ(result.stillRunning, (std::vector<std::string>{"dustmere", "org.gnome.nautilus", "org.gnome.texteditor"}));
}

TEST_F(RunningAppsFixture, AMissingProcFolderListsNothing) {
    fs::remove_all(proc);
    EXPECT_TRUE(apps().list().empty());
    EXPECT_EQ(apps().quitApps({"org.gnome.TextEditor"}), RunningApps::QuitResult{});
}
