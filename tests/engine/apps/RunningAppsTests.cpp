/*
 * Checks how running processes are turned into applications, and what is then reported about
 * closing them and about their caches. The fixture builds a small /proc and two folders of desktop
 * entries, SetUp fills them, and apps() makes a RunningApps that reads them. A process gets its
 * application from its cgroup unit, its environment or its program file, and processes of one
 * application are gathered under one lowercase id. Tests add their files first and call apps()
 * afterwards.
 */
#include "apps/RunningApps.h"
#include "cleaners/CacheOwnership.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <optional>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// The user whose processes count; a process with another uid is to be passed over.
constexpr uid_t user = 1000;

// A fixture /proc and two desktop-entry folders in the test's scratch folder.
class RunningAppsFixture : public ::testing::Test {
protected:
    fs::path root = test::currentTestHome().scratch();
    fs::path proc = root / "proc";
    fs::path homeApps = root / "home/applications";
    fs::path systemApps = root / "usr/applications";
    fs::path bin = root / "usr/bin";

    // A Uid line holds the real, effective, saved and file system ids. The first two are set to
    // the owner and the others are 0, so reading a wrong column would make the user's process look
    // like root's.
    void addProcess(pid_t pid, const std::string& unit, uid_t owner = user) {
        const fs::path folder = proc / std::to_string(pid);
        test::writeFile(folder / "status", "Name:\ttool\nUmask:\t0022\nUid:\t" + std::to_string(owner) + "\t" +
                                               std::to_string(owner) + "\t0\t0\nGid:\t100\t100\t100\t100\n");
        test::writeFile(folder / "cgroup",
                        "0::/user.slice/user-1000.slice/user@1000.service/app.slice/" + unit + "\n");
    }

    void addEntry(const fs::path& folder, const std::string& file, const std::string& keys) {
        // The default Exec stands before the keys, so a test that passes its own Exec relies on
        // the later line taking effect.
        test::writeFile(folder / file, "[Desktop Entry]\nType=Application\nExec=true\n" + keys);
    }

    // The user's entry folder comes before the system one, as the earlier folder wins. The folder
    // bin is where bare program names are looked up, and the name after the uid marks this program
    // itself.
    RunningApps apps(const std::string& locale = "en_US") const {
        return RunningApps({proc, {homeApps, systemApps}, {bin}, user, "Dustmere", locale});
    }

    // A process outside any application scope: its program file and environment.
    void addProgram(pid_t pid, const fs::path& executable, const std::vector<std::string>& environment = {},
                    uid_t owner = user) {
        const fs::path folder = proc / std::to_string(pid);
        test::writeFile(folder / "status", "Name:\ttool\nUid:\t" + std::to_string(owner) + "\t" +
                                               std::to_string(owner) + "\t0\t0\n");
        // This scope of a terminal names no application, so what the program is must come from
        // environ or exe.
        test::writeFile(folder / "cgroup", "0::/user.slice/user-1000.slice/user@1000.service/session.slice/"
                                           "vte-spawn-1a2b.scope\n");
        // Variables in environ are separated by a zero byte, not a newline. The byte is added as a
        // character, because a string literal would end at it.
        std::string variables = "HOME=/home/user";
        for (const std::string& variable : environment) {
            variables += '\0' + variable;
        }
        test::writeFile(folder / "environ", variables + '\0');
        // As in the real /proc, exe is a link to the program file. create_symlink throws if the
        // link exists, so a pid can be used once in a test.
        fs::create_symlink(executable, folder / "exe");
    }

    fs::path makeProgram(const std::string& name) const {
        test::writeFile(bin / name, "#!/bin/sh\n");
        return bin / name;
    }

    std::vector<std::string> idsOf(const std::vector<RunningApp>& list) const {
        std::vector<std::string> ids;
        for (const RunningApp& app : list) {
            ids.push_back(app.id);
        }
        return ids;
    }

    void SetUp() override {
        addEntry(systemApps, "org.gnome.TextEditor.desktop", "Name=Text Editor\nName[de]=Texteditor\n");
        addEntry(systemApps, "org.mozilla.firefox.desktop", "Name=Firefox\n");
        addEntry(systemApps, "org.gnome.Nautilus.desktop", "Name=Files\n");
        addEntry(systemApps, "dustmere.desktop", "Name=Dustmere\n");
        addEntry(systemApps, "org.gnome.Evolution-alarm-notify.desktop", "Name=Alarms\nNoDisplay=true\n");
        addEntry(systemApps, "kde4/konsole.desktop", "Name=Konsole\n");
        addEntry(systemApps, "org.example.Removed.desktop", "Name=Removed\n");
        // The user's Hidden entry masks the system one written just before, so process 110 belongs
        // to no listed application.
        test::writeFile(homeApps / "org.example.Removed.desktop", "[Desktop Entry]\nHidden=true\n");

        // The units follow the pattern app-launcher-id-number.scope. A hyphen inside a part is
        // written \x2d, because a plain one separates the parts.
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
        // The folder name is not a number, so it must not be taken for a process, although its uid
        // would fit.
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
    // The launcher name may be missing, and the id ends at the last hyphen of a scope or at the @
    // of a service. Turning \x2d back into a hyphen must wait until after the split, or
    // google-chrome would lose its first half. A slice is no application, app-.scope has an empty
    // id, and a\x2fb would put a slash into the id.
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
    // Processes 103, 104, 105 and 110 drop out, for their owner, a missing entry, their unit and a
    // hidden entry. The rest follows the order of the process ids, with 100 and 102 merged, so the
    // editor is first and Konsole last.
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
    // An id matches when it is equal or when one continues the other after a full stop, without
    // regard to case. By that rule org.gnome also fits Nautilus and the alarm program, but those
    // two are withheld.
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
    // Both spellings of the editor count once. Names are sorted rather than kept in the order
    // given, and an id without an entry is shown as it was written.
    EXPECT_EQ(apps().openAppsText({"org.gnome.TextEditor", "org.gnome.texteditor", "org.mozilla.firefox",
                                   "com.example.Gone"}),
              "Firefox, Text Editor, and com.example.Gone");
    EXPECT_EQ(apps().openAppsText({"org.gnome.TextEditor"}), "Text Editor");
    EXPECT_EQ(apps().openAppsText({}), "");
}

TEST_F(RunningAppsFixture, QuittingReportsTheAppsStillRunningWithoutSignallingAny) {
    EXPECT_EQ(apps().quitApps({}), RunningApps::QuitResult{});
    // stillRunning is wider than what runningApps offers: it holds the file manager and this
    // program too, in lowercase and sorted. com.example.gone is left out because it isn't running.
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

// Programs started from a terminal or a launcher that puts them in no
// application scope are seen too, so that their caches are held back.
TEST_F(RunningAppsFixture, SeesProgramsOutsideApplicationScopes) {
    // The path in the environment counts when the pid beside it is the process's own. Process 200
    // therefore joins the editor, while 201 merely inherited the variables and is listed as vim.
    const std::string textEditor = (systemApps / "org.gnome.TextEditor.desktop").string();
    addEntry(systemApps, "gimp.desktop", "Name=GIMP\nExec=gimp-2.10 %U\n");
    addEntry(systemApps, "org.example.Viewer.desktop", "Name=Viewer\nExec=env GDK_BACKEND=x11 \"" +
                                                           (root / "opt/viewer/viewer bin").string() + "\" %f\n");
    addEntry(systemApps, "org.example.Linked.desktop", "Name=Linked\nExec=" + (bin / "linked").string() + "\n");
    addEntry(systemApps, "org.example.Tried.desktop",
             "Name=Tried\nTryExec=" + (root / "opt/tried/tried").string() + "\nExec=tried-launcher\n");
    // Process 208 runs sh as well, and this entry must not claim it.
    addEntry(systemApps, "org.example.Script.desktop", "Name=Script\nExec=sh -c \"tool --flag\"\n");
    makeProgram("gimp-2.10");
    test::writeFile(root / "opt/viewer/viewer bin", "");
    test::writeFile(root / "opt/linked/real", "");
    fs::create_symlink(root / "opt/linked/real", bin / "linked");
    test::writeFile(root / "opt/tried/tried", "");

    // The launcher's note names the process it started ...
    addProgram(200, makeProgram("gnome-text-editor"),
               {"GIO_LAUNCHED_DESKTOP_FILE=" + textEditor, "GIO_LAUNCHED_DESKTOP_FILE_PID=200"});
    // ... and not what that program started in turn.
    addProgram(201, makeProgram("vim"),
               {"GIO_LAUNCHED_DESKTOP_FILE=" + textEditor, "GIO_LAUNCHED_DESKTOP_FILE_PID=200"});
    // No entry names this program; FLATPAK_ID is what adds it to the Firefox already running as
    // process 101.
    addProgram(202, makeProgram("firefox-sandboxed"), {"FLATPAK_ID=org.mozilla.firefox"});
    addProgram(203, bin / "gimp-2.10");                      // a bare Exec name, found on the path
    addProgram(204, root / "opt/viewer/viewer bin");          // quoted, after env and its variables
    addProgram(205, root / "opt/linked/real");                // Exec names a link to it
    addProgram(206, root / "opt/tried/tried");                // TryExec names it
    addProgram(207, makeProgram("MyTool"));                   // no entry: named by its executable
    addProgram(208, makeProgram("sh"));                       // a shell is no entry's program
    addProgram(209, makeProgram("intruder"), {}, 0);          // another user's
    fs::create_directories(proc / "210");                     // a kernel thread: no executable

    const std::vector<RunningApp> list = apps().list();
    // Applications stand in the order of their first process. 200 and 202 bring no new ids, since
    // they join the editor and Firefox.
    EXPECT_EQ(idsOf(list), (std::vector<std::string>{"org.gnome.texteditor", "org.mozilla.firefox",
                                                      "org.gnome.nautilus", "dustmere",
                                                      "org.gnome.evolution-alarm-notify", "kde4-konsole", "vim",
                                                      "gimp", "org.example.viewer", "org.example.linked",
                                                      "org.example.tried", "mytool", "sh"}));
    EXPECT_EQ(list[0].processes, (std::vector<pid_t>{100, 102, 200}));
    EXPECT_EQ(list[1].processes, (std::vector<pid_t>{101, 202}));
    // Without an entry the id is the program name in lowercase, the name keeps its case, the path
    // is empty and the flag is false.
    EXPECT_EQ(list[11], (RunningApp{"mytool", "MyTool", {}, false, {207}}));

    // A program with no entry holds back its cache folder, but is never
    // offered for quitting: nothing could start it again.
    EXPECT_TRUE(apps().runningAppBundleIDs().contains("mytool"));
    EXPECT_EQ(idsOf(apps().runningApps("mytool")), std::vector<std::string>{});
    EXPECT_EQ(idsOf(apps().runningApps("GIMP")), std::vector<std::string>{"gimp"});
    EXPECT_EQ(apps().quitApps({"MyTool"}).stillRunning, std::vector<std::string>{"mytool"});
    EXPECT_EQ(apps().openAppsText({"gimp", "mytool"}), "GIMP and mytool");
}

TEST_F(RunningAppsFixture, CacheUsersCarryTheirProgramsAndWhatTheyHoldOpenInTheCaches) {
    const fs::path caches = root / "home/.cache";
    test::writeFile(caches / "evolution/mail/db.sqlite");
    test::writeFile(caches / "evolution-data/x");
    test::writeFile(root / "home/notes.txt");
    // The id still comes from the scope; the link adds gedit-bin as a program name of the editor.
    fs::create_symlink(makeProgram("gedit-bin"), proc / "100/exe");
    fs::create_directories(proc / "100/fd");
    fs::create_symlink(caches / "evolution/mail/db.sqlite", proc / "100/fd/3");
    fs::create_symlink(root / "home/notes.txt", proc / "100/fd/4");        // outside the caches
    fs::create_symlink("socket:[12345]", proc / "100/fd/5");               // no file at all
    fs::create_directories(proc / "102/fd");
    // Linux adds (deleted) to the link of an open file that was removed. The suffix has to be cut
    // off before the path can be compared with a cache folder.
    fs::create_symlink((caches / "evolution-data/gone").string() + " (deleted)", proc / "102/fd/8");

    const std::vector<std::string> folders{caches.string()};
    const CacheUsers users = apps().cacheUsers(folders);
    const auto editor = std::find_if(users.users().begin(), users.users().end(),
                                     [](const CacheUser& u) { return u.id == "org.gnome.texteditor"; });
    ASSERT_NE(editor, users.users().end());
    EXPECT_EQ(editor->programs, (std::vector<std::string>{"gedit-bin"}));
    // Open files of processes 100 and 102 are joined in one list, without the notes file and the
    // socket.
    EXPECT_EQ(editor->openPaths, (std::vector<std::string>{(caches / "evolution/mail/db.sqlite").string(),
                                                           (caches / "evolution-data/gone").string()}));
    // An open file anywhere inside evolution is enough to make the whole folder the editor's,
    // though the names have nothing in common.
    EXPECT_EQ(users.userOf((caches / "evolution").string()), "org.gnome.texteditor");
    EXPECT_EQ(users.userOf((caches / "gedit-bin").string()), "org.gnome.texteditor");
    EXPECT_EQ(users.userOf((caches / "TextEditor").string()), "org.gnome.texteditor"); // the id's last part
    EXPECT_EQ(users.userOf((caches / "firefox").string()), "org.mozilla.firefox");
    // A shared beginning is not enough: the open file lies in evolution/mail, which is a different
    // path from evolution-mail.
    EXPECT_FALSE(users.userOf((caches / "evolution-mail").string()));
}
