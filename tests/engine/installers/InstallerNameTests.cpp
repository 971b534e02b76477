#include "installers/InstallerMatcher.h"
#include "installers/InstallerName.h"

#include <gtest/gtest.h>

using namespace dustmere;

namespace {

InstalledApp app(const std::string& name, const std::string& url = {}) {
    return InstalledApp(url.empty() ? "/Applications/" + name + ".app" : url, name, std::nullopt,
                        std::nullopt, std::nullopt);
}

} // namespace

TEST(InstallerName, ProductNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"Paintbox 120.0.dmg", "Paintbox"},
        {"Chatter-4.33.90-macOS.dmg", "Chatter"},
        {"Vault-1.4.16-universal.dmg", "Vault"},
        {"Crate-arm64.dmg", "Crate"},
        {"Paint Box Pro.dmg", "Paint Box Pro"},
        {"Notes V2.1.pkg", "Notes"}, // a version piece, either case
        {"Vivid.dmg", "Vivid"},      // v and a letter is no version
        {"Install Notes.pkg", "Install Notes"},
        {"123.dmg", "123"},
        {"setup-tool.dmg", "setup-tool"},
        {"MacWriter.dmg", "MacWriter"},
        {"Setup.exe.dmg", "Setup.exe"},
        {"Notes.tar.dmg", "Notes tar"}, // only the last extension goes
        // This system's formats.
        {"code_1.85.1-1702462158_amd64.deb", "code"},
        {"Obsidian-1.4.16.AppImage", "Obsidian"},
        {"zoom_x86_64.rpm", "zoom"},
        {"firefox-120.0.tar.gz", "firefox"},
        {"Tool-linux-x64.tar.xz", "Tool"},
        {"--__..dmg", "--__."},                                 // only separators: the base name as it stands
        {"Über Tool ½.dmg", "Über Tool"},                       // ½ counts as a number
        {"Tool ٣.dmg", "Tool"},                                 // so does an Arabic-Indic digit
        {"Tool v٣.dmg", "Tool"},                                // and makes a version after v
        {std::string("Caf\xE9-2.deb"), std::string("Caf\xE9")}, // not UTF-8: kept as bytes
    };
    for (const auto& [file, product] : cases) {
        EXPECT_EQ(InstallerName::productName(file), product) << file;
    }
    const std::string longName(250, 'a');
    EXPECT_EQ(InstallerName::productName(longName + ".dmg"), longName);
}

TEST(InstallerName, MatchKeysKeepLettersMarksAndNumbers) {
    const std::pair<std::string, std::string> cases[] = {
        {"Paint Box Pro", "paintboxpro"},
        {"2Sync 8", "2sync8"},
        {"Écrit™ — Deluxe!", "écritdeluxe"},
        {"Cafe\xCC\x81", "caf\xC3\xA9"}, // composed, the mark kept
        {"---", ""},
        {std::string("A\xFF"
                     "B"),
         "ab"}, // bytes that do not decode are left out
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(InstallerName::matchKey(text), key) << text;
    }
}

TEST(InstallerName, SiteNames) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"example.com", "example"},
        {"dl.example.com", "example"},
        {"cdn.example.io", "example"},
        {"download.example.co.uk", "example"},
        {"example.com.au", "example"},
        {"Download.Example.CO.UK", "example"},
        {"example.com.info", "com"}, // the last label is no country
        {"x.io", "x"},
        {"a..b", "a"},
        {"", std::nullopt},
        {"localhost", std::nullopt},
        {"...", std::nullopt},
    };
    for (const auto& [host, site] : cases) {
        EXPECT_EQ(InstallerName::siteName(host), site) << host;
    }
}

TEST(InstallerMatcher, Scores) {
    struct Case {
        std::string product;
        std::optional<std::string> site;
        std::string name;
        int score;
    } cases[] = {
        {"Arc-1.2.dmg", std::nullopt, "Arc", 1003},
        {"Arcade.dmg", std::nullopt, "Arc", 0}, // a prefix needs a name of 4 characters
        {"zoomer.dmg", std::nullopt, "Zoom", 504},
        {"zo.dmg", std::nullopt, "Zoom", 0},
        {"Setup.dmg", "dl.example.com", "Example", 107},
        {"Setup.dmg", "x.io", "X", 0},
        {"Setup.dmg", "cdn.abc.io", "abc", 0},  // a site of 3 characters never matches
        {"Ab.dmg", std::nullopt, "Ab", 0},      // names of 2 characters never score
        {"Ééé.dmg", std::nullopt, "Ééé", 1003}, // counted in characters, not bytes
    };
    for (const Case& c : cases) {
        const std::string productKey = InstallerName::matchKey(InstallerName::productName(c.product));
        std::optional<std::string> siteKey;
        if (c.site) {
            siteKey = InstallerName::matchKey(*InstallerName::siteName(*c.site));
        }
        EXPECT_EQ(InstallerMatcher::score(productKey, siteKey, InstallerName::matchKey(c.name)), c.score)
            << c.product;
    }
}

TEST(InstallerMatcher, ChoosesTheBestAndTheFirstOfEquals) {
    const std::vector<InstalledApp> apps{app("Zoom"), app("Zoomer"), app("Example"),
                                         app("Zoomer", "/opt/Zoomer.app")};
    // An exact product wins over a prefix match of an earlier app.
    EXPECT_EQ(InstallerMatcher::bestMatch("zoomer", std::nullopt, apps)->url, "/Applications/Zoomer.app");
    // A prefix match wins over a site match.
    EXPECT_EQ(InstallerMatcher::bestMatch("zoomed", "dl.example.com", apps)->name, "Zoom");
    EXPECT_EQ(InstallerMatcher::bestMatch("Tool", "dl.example.com", apps)->name, "Example");
    EXPECT_EQ(InstallerMatcher::bestMatch("Tool", std::nullopt, apps), std::nullopt);
    EXPECT_EQ(InstallerMatcher::bestMatch("", std::nullopt, apps), std::nullopt);
    // A desktop entry's file name is one of its names.
    const std::vector<InstalledApp> entries{InstalledApp(
        "/usr/share/applications/code.desktop", "Visual Studio Code", std::nullopt, "code", std::nullopt)};
    EXPECT_EQ(InstallerMatcher::bestMatch(InstallerName::productName("code_1.85.1_amd64.deb"), std::nullopt,
                                          entries)
                  ->name,
              "Visual Studio Code");
}
