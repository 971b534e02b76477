/*
 * Checks how a folder path inside a home is matched to an installed application. A fixed list of
 * parsed entries goes into one AppOwners with a German locale, and ownerOf is then asked about
 * paths that should name an application or none. The last checks look at the icon, the id and an
 * AppOwners built without entries.
 */
#include "apps/AppOwners.h"
#include "apps/DesktopEntry.h"

#include <gtest/gtest.h>

using namespace dustmere;

namespace {

// parse sees just the text, which carries no id, so the id is set afterwards. The group header is
// added here because keys without it are refused.
DesktopEntry entry(const std::string& id, const std::string& text) {
    std::optional<DesktopEntry> parsed = DesktopEntry::parse("[Desktop Entry]\nType=Application\n" + text);
    EXPECT_TRUE(parsed) << text;
    parsed->id = id;
    return *parsed;
}

} // namespace

TEST(AppOwners, NamesTheApplicationOfAHomeFolderByItsFolderNames) {
    // With the locale de_DE the first entry answers as Texteditor, not Text Editor. The Hidden
    // entry at the end must own nothing.
    const AppOwners owners({entry("org.gnome.TextEditor", "Name=Text Editor\nName[de]=Texteditor\nIcon=org.gnome.TextEditor\n"),
                            entry("google-chrome", "Name=Google Chrome\nExec=/opt/google/chrome/google-chrome %U\nIcon=google-chrome\n"),
                            entry("firefox-esr", "Name=Firefox ESR\nExec=firefox %u\nIcon=/usr/share/firefox/icon.png\n"),
                            entry("code", "Name=Visual Studio Code\nExec=code\n"),
                            entry("chrome-helper", "Name=Helper\nNoDisplay=true\nExec=chrome\n"),
                            entry("org.example.Gone", "Name=Gone\nHidden=true\n")},
                           "de_DE");
    struct Case {
        const char* path;
        const char* owner; // nullptr: none
    };
    for (const Case& c : {
             Case{"/home/ann/.cache/org.gnome.TextEditor", "Texteditor"},
             Case{"/home/ann/.cache/ORG.GNOME.TEXTEDITOR/x", "Texteditor"},
             Case{"/home/ann/.cache/texteditor", "Texteditor"},      // the id's last part
             Case{"/home/ann/.config/google-chrome/Default/Cache", "Google Chrome"}, // a program's name
             Case{"/home/ann/.cache/mozilla/firefox", "Firefox ESR"}, // a known application's folder
             Case{"/home/ann/.local/share/code", nullptr},          // below "share", not inside it
             Case{"/home/ann/code/project/node_modules", nullptr},  // projects are nobody's
             Case{"/home/ann/.cache/pip", nullptr},
             Case{"/home/ann/.cache/gone", nullptr},
             Case{"/home/annie/.cache/org.gnome.TextEditor", nullptr}, // another home
             Case{"/home/ann", nullptr},
         }) {
        const std::optional<AppOwner> owner = owners.ownerOf(c.path, "/home/ann");
        EXPECT_EQ(owner ? std::optional(owner->name) : std::nullopt,
                  c.owner ? std::optional<std::string>(c.owner) : std::nullopt)
            << c.path;
    }
    EXPECT_EQ(owners.ownerOf("/home/ann/.cache/mozilla", "/home/ann")->icon, "/usr/share/firefox/icon.png");
    // The folder matches the Exec program of chrome-helper, whose NoDisplay does not stop it from
    // owning folders.
    EXPECT_EQ(owners.ownerOf("/home/ann/.cache/chrome", "/home/ann")->id, "chrome-helper");
    EXPECT_EQ(AppOwners().ownerOf("/home/ann/.cache/code", "/home/ann"), std::nullopt);
}
