/*
 * Covers the way from the text of a desktop entry to what is used of it. parse turns text into an
 * entry or nothing, name picks a translation, programs and execArguments read the command line,
 * and find, all and idOf link ids with files in a list of folders. The order of that list matters,
 * since an earlier folder takes precedence. Tests that need files write them into the scratch
 * folder of the test home.
 */
#include "apps/DesktopEntry.h"

#include "TestHome.h"

#include <gtest/gtest.h>

using namespace dustmere;
namespace fs = std::filesystem;

TEST(DesktopEntry, ReadsTheNamesOfAnApplicationEntry) {
    // Spaces around the equals sign are dropped, and \s inside a value stands for a space, so
    // Editor\sde texto reads as Editor de texto.
    const auto entry = DesktopEntry::parse("# A comment\n"
                                           "[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name = Text Editor\n"
                                           "Name[de]=Texteditor\n"
                                           "Name[pt_BR]=Editor\\sde texto\n"
                                           "NoDisplay=true\n"
                                           "\n"
                                           "[Desktop Action new-window]\n"
                                           "Name=New Window\n"
                                           "Hidden=true\n");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_FALSE(entry->hidden); // the action's keys belong to another group
    struct Case {
        const char* locale;
        const char* expected;
    };
    // The encoding and the part after @ are ignored, then language with country is tried before
    // the language alone: de_AT.UTF-8 finds Name[de]. pt_PT must not borrow Name[pt_BR], so it
    // falls back to the plain Name.
    for (const Case& c : {Case{"de_DE", "Texteditor"}, Case{"de_AT.UTF-8", "Texteditor"},
                          Case{"pt_BR@x", "Editor de texto"}, Case{"pt_PT", "Text Editor"},
                          Case{"en_US_POSIX", "Text Editor"}, Case{"", "Text Editor"}}) {
        EXPECT_EQ(entry->name(c.locale), c.expected) << c.locale;
    }
}

TEST(DesktopEntry, RefusesWhatIsNotANamedApplication) {
    // In turn: the wrong type, no name, the wrong group, keys without a group header, and no text
    // at all.
    for (const char* text : {"[Desktop Entry]\nType=Link\nName=Web\n", "[Desktop Entry]\nType=Application\n",
                             "[Other]\nType=Application\nName=X\n", "Type=Application\nName=X\n", ""}) {
        EXPECT_FALSE(DesktopEntry::parse(text)) << text;
    }
}

TEST(DesktopEntry, FindsAnIdInTheFirstFolderThatHasIt) {
    const fs::path home = test::currentTestHome().scratch() / "home-apps";
    const fs::path system = test::currentTestHome().scratch() / "system-apps";
    const std::string app = "[Desktop Entry]\nType=Application\nName=";
    test::writeFile(home / "org.example.Mine.desktop", app + "Mine (home)\n");
    test::writeFile(system / "org.example.Mine.desktop", app + "Mine (system)\n");
    test::writeFile(system / "org.example.Removed.desktop", app + "Removed\n");
    // A Hidden entry needs neither Type nor Name to mask the same id in later folders, so Removed
    // is not found through the system folder.
    test::writeFile(home / "org.example.Removed.desktop", "[Desktop Entry]\nHidden=true\n");
    test::writeFile(system / "kde4/konsole.desktop", app + "Konsole\n");
    test::writeFile(system / "broken.desktop", "not an entry");
    const std::vector<fs::path> folders{home, system};

    EXPECT_EQ(DesktopEntry::find("org.example.Mine", folders)->name(""), "Mine (home)");
    EXPECT_EQ(DesktopEntry::find("org.example.Mine", folders)->path, home / "org.example.Mine.desktop");
    EXPECT_EQ(DesktopEntry::find("kde4-konsole", folders)->name(""), "Konsole");
    for (const char* id : {"org.example.Removed", "broken", "missing", "", "../system-apps/broken", ".hidden"}) {
        EXPECT_FALSE(DesktopEntry::find(id, folders)) << id;
    }
}

TEST(DesktopEntry, NamesTheProgramsItRuns) {
    struct Case {
        const char* keys;
        std::vector<std::string> programs;
    };
    // A program is the first word of Exec once env and its NAME=value words are skipped. TryExec
    // comes before it, and an equal name is kept once. Quotes are undone in two stages: the file
    // text \\"b\\" becomes \"b\" as an entry value and then "b" as a quoted argument. A shell
    // gives no program, since many unrelated scripts run through one.
    const Case cases[] = {
        {"Exec=gimp-2.10 %U\n", {"gimp-2.10"}},
        {"Exec=/usr/bin/gedit --new-window\n", {"/usr/bin/gedit"}},
        {"Exec=\"/opt/My App/run\" %f\n", {"/opt/My App/run"}},
        {"Exec=\"/opt/a \\\\\"b\\\\\"/run\"\n", {"/opt/a \"b\"/run"}},
        {"Exec=env LANG=C GDK_BACKEND=x11 viewer\n", {"viewer"}},
        {"Exec=env\n", {}},
        {"TryExec=/usr/bin/tool\nExec=tool-launcher --x\n", {"/usr/bin/tool", "tool-launcher"}},
        {"TryExec=tool\nExec=tool %u\n", {"tool"}},
        {"Exec=sh -c \"tool --flag\"\n", {}},
        {"Exec=/bin/bash /opt/app/start.sh\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const auto entry = DesktopEntry::parse(std::string("[Desktop Entry]\nType=Application\nName=X\n") + c.keys);
        ASSERT_TRUE(entry) << c.keys;
        EXPECT_EQ(entry->programs(), c.programs) << c.keys;
    }
}

TEST(DesktopEntry, ListsEveryApplicationOnceAsFindWould) {
    const fs::path home = test::currentTestHome().scratch() / "home-apps";
    const fs::path system = test::currentTestHome().scratch() / "system-apps";
    const std::string app = "[Desktop Entry]\nType=Application\nName=";
    test::writeFile(home / "org.example.Mine.desktop", app + "Mine (home)\n");
    test::writeFile(system / "org.example.Mine.desktop", app + "Mine (system)\n");
    test::writeFile(home / "org.example.Removed.desktop", "[Desktop Entry]\nHidden=true\n");
    test::writeFile(system / "org.example.Removed.desktop", app + "Removed\n");
    // Unlike a Hidden entry, a file that can't be parsed masks nothing, so the system copy of this
    // id is listed.
    test::writeFile(home / "org.example.Broken.desktop", "not an entry");
    test::writeFile(system / "org.example.Broken.desktop", app + "Broken elsewhere\n");
    test::writeFile(system / "kde4/konsole.desktop", app + "Konsole\n");
    test::writeFile(system / "notes.txt", app + "Not an entry file\n");
    fs::create_directory_symlink(system, home / "linked"); // not walked into
    const std::vector<fs::path> folders{home, system};

    std::vector<std::pair<std::string, std::string>> listed;
    for (const DesktopEntry& entry : DesktopEntry::all(folders)) {
        listed.emplace_back(entry.id, entry.name(""));
        EXPECT_EQ(DesktopEntry::find(entry.id, folders), entry) << entry.id;
    }
    // Order counts in this comparison: the home folder's entry comes first, then the system
    // folder's.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{{"org.example.Mine", "Mine (home)"},
                                                                         {"kde4-konsole", "Konsole"},
                                                                         {"org.example.Broken", "Broken elsewhere"}}));

    EXPECT_EQ(DesktopEntry::idOf(system / "kde4/konsole.desktop", folders), "kde4-konsole");
    // The folder sub was never made, so the .. has to be resolved without it existing on disk.
    EXPECT_EQ(DesktopEntry::idOf(home / "sub/../org.example.Mine.desktop", folders), "org.example.Mine");
    // Refused for a wrong extension, a place outside the folders once .. is resolved, a relative
    // path, and a file name with no id before .desktop.
    for (const fs::path& file : {system / "notes.txt", home / "../elsewhere/app.desktop", fs::path("app.desktop"),
                                 home / ".desktop"}) {
        EXPECT_FALSE(DesktopEntry::idOf(file, folders)) << file;
    }
}

TEST(DesktopEntry, SplitsExecIntoArgumentsWithoutAShell) {
    using Args = std::vector<std::string>;
    struct Case {
        const char* exec;
        std::optional<Args> expected;
    };
    // An argument that is just a field code such as %U vanishes, while --file=%f leaves --file=
    // behind and %% becomes one percent sign. An unknown code, a lone % at the end, an unclosed
    // quote or a command with no words left gives no result rather than a partial command.
    const Case cases[] = {
        {"gnome-text-editor %U", Args{"gnome-text-editor"}},
        {"/usr/bin/app --new-window %f", Args{"/usr/bin/app", "--new-window"}},
        {"app   two  spaces", Args{"app", "two", "spaces"}},
        {R"("/opt/My App/run" --name "a \"quoted\" word")", Args{"/opt/My App/run", "--name", R"(a "quoted" word)"}},
        {R"(app "\$HOME" "\`id\`" "back\\slash")", Args{"app", "$HOME", "`id`", R"(back\slash)"}},
        // No shell ever sees these: they are plain arguments.
        {"sh -c rm;reboot", Args{"sh", "-c", "rm;reboot"}},
        {"app 100%% --file=%f", Args{"app", "100%", "--file="}},
        {"flatpak run --branch=stable org.example.App @@u %U @@", Args{"flatpak", "run", "--branch=stable",
                                                                      "org.example.App", "@@u", "@@"}},
        {"app %i %c %k", Args{"app"}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"%U", std::nullopt},
        {R"(app "unclosed)", std::nullopt},
        {"app %z", std::nullopt},
        {"app 50%", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopEntry::execArguments(c.exec), c.expected) << c.exec;
    }
    // Parsing undoes the \s of the file text but keeps %F, which stays in exec until execArguments
    // drops it.
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=Ed\nExec=ed\\s--x %F\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->exec, "ed --x %F");
}
