// Links of the program's URL scheme: what each text gives, and that what is
// written reads back as the same folder, byte for byte.
#include "alerts/DustmereLink.h"

#include <gtest/gtest.h>

#include <string>

using namespace dustmere;

namespace {

const std::string home = "/home/ann";

std::optional<DustmereLink> scanOf(std::string folder) { return DustmereLink::scan(std::move(folder)); }

} // namespace

TEST(DustmereLinkTest, ReadsEachTextAsTheLinkItNames) {
    struct Row {
        std::string url;
        std::optional<DustmereLink> link;
    };
    const Row rows[] = {
        // Escaped or not, the same folder.
        {"dustmere://scan?path=%2FUsers%2Fme%2FDocuments", scanOf("/Users/me/Documents")},
        {"dustmere://scan?path=/Users/me/Documents", scanOf("/Users/me/Documents")},
        // The command as host or path, in any letter case, slashes trimmed.
        {"dustmere:scan?path=/x", scanOf("/x")},
        {"dustmere:///scan?path=/x", scanOf("/x")},
        {"dustmere://SCAN/?path=/x", scanOf("/x")},
        {"DUSTMERE://scan?path=/x", scanOf("/x")},
        {"dustmere://scan/anything?path=/x", scanOf("/x")},
        // The home folder.
        {"dustmere://scan?path=~", scanOf(home)},
        {"dustmere://scan?path=~/Desktop", scanOf(home + "/Desktop")},
        {"dustmere://scan?path=~/", scanOf(home)},
        {"dustmere://scan?path=~other/Desktop", std::nullopt},
        // File URLs, also when escaped inside the value.
        {"dustmere://scan?path=file:///Volumes/Data/", scanOf("/Volumes/Data")},
        {"dustmere://scan?path=file%3A%2F%2F%2FVolumes%2FData", scanOf("/Volumes/Data")},
        {"dustmere://scan?path=file://localhost/srv", scanOf("/srv")},
        {"dustmere://scan?path=file://elsewhere/srv", std::nullopt},
        // No usable value.
        {"dustmere://scan?path=Documents", std::nullopt},
        {"dustmere://scan?path=./x", std::nullopt},
        {"dustmere://scan?path=", std::nullopt},
        {"dustmere://scan?path", std::nullopt},
        {"dustmere://scan?path=%20%20", std::nullopt},
        {"dustmere://scan", std::nullopt},
        // The first "path" in any letter case counts; the rest is ignored.
        {"dustmere://scan?q=1&Path=/a&path=/b", scanOf("/a")},
        {"dustmere://scan?PATH&path=/b", std::nullopt},
        // Standardised without reading the disk.
        {"dustmere://scan?path=/a/./b/../c", scanOf("/a/c")},
        {"dustmere://scan?path=/a//b/", scanOf("/a/b")},
        {"dustmere://scan?path=/../../etc", scanOf("/etc")},
        // "+" is a plus sign; white space at the ends goes.
        {"dustmere://scan?path=/a+b", scanOf("/a+b")},
        {"dustmere://scan?path=%20%0A/a%20b%09", scanOf("/a b")},
        // Bytes that are not UTF-8 stay bytes.
        {"dustmere://scan?path=/data/caf%E9", scanOf("/data/caf\xe9")},
        // Smart Scan, whatever follows.
        {"dustmere://Smart-Scan/", DustmereLink::smartScan()},
        {"dustmere:smartscan", DustmereLink::smartScan()},
        {"dustmere://smartscan?path=/x", DustmereLink::smartScan()},
        // Nothing else.
        {"dustmere://open?path=/x", std::nullopt},
        {"otherapp://scan?path=/x", std::nullopt},
        {"file:///x", std::nullopt},
        {"dustmere://", std::nullopt},
        {"dustmere:", std::nullopt},
        {"dustmere", std::nullopt},
        {"://scan?path=/x", std::nullopt},
        {"", std::nullopt},
        // NUL, raw or escaped, and broken escapes.
        {"dustmere://scan?path=/a%00b", std::nullopt},
        {std::string("dustmere://scan?path=/a\0b", 25), std::nullopt},
        {"dustmere://scan?path=/a%zz", std::nullopt},
        {"dustmere://scan?path=/a%4", std::nullopt},
        {"dustmere://scan?path=/a\nb", std::nullopt},
        {"dustmere://scan:x?path=/a", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DustmereLink::read(row.url, home), row.link) << row.url;
    }
}

TEST(DustmereLinkTest, ReadsNothingFromAnOverlongText) {
    const std::string padding(DustmereLink::maximumLength, 'a');
    EXPECT_EQ(DustmereLink::read("dustmere://smartscan?" + padding, home), std::nullopt);
    EXPECT_EQ(DustmereLink::read(("dustmere://smartscan?" + padding).substr(0, DustmereLink::maximumLength), home),
              DustmereLink::smartScan());
}

TEST(DustmereLinkTest, WritesTheCanonicalForms) {
    EXPECT_EQ(DustmereLink::smartScan().url(), "dustmere://smartscan");
    EXPECT_EQ(DustmereLink::scan("/Users/me/A&B=C+D?#").url(), "dustmere://scan?path=/Users/me/A%26B%3DC%2BD%3F%23");
    EXPECT_EQ(DustmereLink::scan("/My Photos").url(), "dustmere://scan?path=/My%20Photos");
    EXPECT_EQ(DustmereLink::scan("/100%").url(), "dustmere://scan?path=/100%25");
}

// Any folder name a Linux disk allows comes back from its link unchanged.
TEST(DustmereLinkTest, WrittenLinksReadBackAsTheSameFolder) {
    const std::string folders[] = {
        "/",
        "/Users/me/A&B=C+D?#",
        "/data/caf\xe9",
        "/data/\xff\xfe broken",
        "/trailing space ",
        "/tab\tand\nnewline\n",
        "/100%/%41",
        "/~tilde/~",
        "/file:/x",
        "/[brackets]/{braces}/\"quotes\"/'single'",
        "/日本語/Ünïcödé",
        "/semi;colon/at@sign/dollar$",
    };
    for (const std::string& folder : folders) {
        const DustmereLink link = DustmereLink::scan(folder);
        EXPECT_EQ(DustmereLink::read(link.url(), home), link) << link.url();
    }
    EXPECT_EQ(DustmereLink::read(DustmereLink::smartScan().url(), home), DustmereLink::smartScan());
}
