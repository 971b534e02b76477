/*
 * Follows the record of where a file came from, from raw attribute bytes to the app and site that
 * are shown. The first tests feed text straight to the parsers for quarantine records, agent
 * names, addresses and property lists. The next one writes real extended attributes with setfattr
 * and reads them back through FileMetadata, passing the addresses on to DownloadSource::site. The
 * last replaces the system call with a fake to check how much is read when a value is large or
 * grows in between.
 */
#include "files/DownloadSource.h"
#include "files/FileMetadata.h"
#include "files/QuarantineInfo.h"

#include "PlistFixtures.h"
#include "TestHome.h"
#include "sys/ProcessRunner.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <utility>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

TimePoint secondsAfter1970(int64_t seconds) { return TimePoint(std::chrono::seconds(seconds)); }

// The items go in as they are, without escaping, so they must already be valid XML.
std::string whereFromsPlist(const std::string& items) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>" + items + "</array></plist>";
}

// Gives the attribute with setfattr, as a user would; false (and the test
// skips) where the file system refuses user attributes.
bool setAttribute(const fs::path& path, const std::string& name, const std::string& value) {
    // The -h makes setfattr act on a link itself, not its target. It decodes a value that begins
    // with 0x as hex, which is how a test below stores bytes that are not text.
    auto output = ProcessRunner::run("/usr/bin/setfattr", {"-h", "-n", name, "-v", value, path.string()},
                                     ProcessRunner::Seconds(10));
    return output && output->status == 0;
}

} // namespace

TEST(QuarantineInfo, ParsesTheFieldsItCan) {
    // The fields are flags, time and app, separated by semicolons, with the first two in hex:
    // 65a1b2c3 is 1,705,095,875 seconds after 1970. At least one semicolon is needed, so "0083"
    // gives nothing while "0083;" gives a record. A field that cannot be read is left empty and
    // does not spoil the others. Flags must fit in 32 bits: ffffffff is accepted and 100000000 is
    // not, though the latter is a valid time. The record with a trailing NUL needs its length of
    // 21 spelled out, or the string would end before that byte.
    struct Case {
        std::string text;
        std::optional<QuarantineInfo> info;
    } cases[] = {
        {"0083;65a1b2c3;Safari;F643CD5F-6071-46AB-83AB-390BA944DEC5",
         QuarantineInfo{0x83, secondsAfter1970(1'705'095'875), "Safari"}},
        {"83;65A1B2C3;Safari", QuarantineInfo{0x83, secondsAfter1970(1'705'095'875), "Safari"}},
        {"0083", std::nullopt},
        {"0083;", QuarantineInfo{0x83, std::nullopt, std::nullopt}},
        {"0083;65a1b2c3;Safari\n", QuarantineInfo{0x83, secondsAfter1970(1'705'095'875), "Safari"}},
        {std::string("0083;65a1b2c3;Safari\0", 21), QuarantineInfo{0x83, secondsAfter1970(1'705'095'875), "Safari"}},
        {"00g3;65a1b2c3;Chrome", QuarantineInfo{std::nullopt, secondsAfter1970(1'705'095'875), "Chrome"}},
        {"+83;-0;   ", QuarantineInfo{0x83, secondsAfter1970(0), std::nullopt}},
        {"-1;;\tMail\t", QuarantineInfo{std::nullopt, std::nullopt, "Mail"}},
        {"100000000;ffffffffffffffff;x", QuarantineInfo{std::nullopt, std::nullopt, "x"}}, // out of range
        {";;;", QuarantineInfo{std::nullopt, std::nullopt, std::nullopt}},
        // The strict base-16 reader: no "0x", no spaces, one "+", "-" only before zero, no wrapping.
        {"0x83;0x1", QuarantineInfo{std::nullopt, std::nullopt, std::nullopt}},
        {"83; 83;a", QuarantineInfo{0x83, std::nullopt, "a"}},
        {"83;83 ;a", QuarantineInfo{0x83, std::nullopt, "a"}},
        {"-0;-0", QuarantineInfo{0, secondsAfter1970(0), std::nullopt}},
        {"-1;-1", QuarantineInfo{std::nullopt, std::nullopt, std::nullopt}},
        {"+ff;+FF", QuarantineInfo{0xff, secondsAfter1970(255), std::nullopt}},
        {"++1;+-0;+", QuarantineInfo{std::nullopt, std::nullopt, "+"}},
        {"ffffffff;100000000", QuarantineInfo{0xffffffff, secondsAfter1970(int64_t{1} << 32), std::nullopt}},
        {"100000000;1", QuarantineInfo{std::nullopt, secondsAfter1970(1), std::nullopt}}, // 2^32
        {"+;-", QuarantineInfo{std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuarantineInfo::parse(c.text), c.info) << c.text;
    }
}

TEST(DownloadSource, AppNamesOfAgents) {
    // Case and surrounding blanks do not matter when an agent is looked up, and a bundle
    // identifier leads to the same name as the plain one. An agent without an entry comes back as
    // written, and a blank one counts as none.
    EXPECT_EQ(DownloadSource::appName("SAFARI"), "Safari");
    EXPECT_EQ(DownloadSource::appName("  com.apple.Safari \n"), "Safari");
    EXPECT_EQ(DownloadSource::appName("sharingd"), "AirDrop");
    EXPECT_EQ(DownloadSource::appName("Transmission"), "Transmission");
    EXPECT_EQ(DownloadSource::appName("  "), std::nullopt);
    EXPECT_EQ(DownloadSource::appName(std::nullopt), std::nullopt);
}

TEST(DownloadSource, SiteOfTheWhereFroms) {
    struct Case {
        std::vector<std::string> whereFroms;
        std::optional<std::string> site;
    } cases[] = {
        {{"https://dl.example.com/app.deb", "https://www.Example.ORG/download"}, "example.org"},
        {{"https://cdn.example.com/a.deb"}, "cdn.example.com"},
        {{"ftp://example.com/a", "https://a.com/x", "https://b.com/y", "https://c.com/z"}, "b.com"},
        {{"mailto:ann@example.com", "file:///home/ann/x", "https:///no-host"}, std::nullopt},
        {{"HTTPS://WWW.EXAMPLE.COM:8443/x"}, "example.com"},
        {{"https://user:pw@host.example.net/x?q=1#f"}, "host.example.net"},
        {{"https://wiki.www.example.com/"}, "wiki.www.example.com"},
        {{"https://[::1]:8080/x"}, "[::1]"},
        {{"not a url", "https://exa mple.com/", "https://ex\xFF.com/", "https://example.com:80x/"}, std::nullopt},
        {{"https://www./"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DownloadSource::site(c.whereFroms), c.site) << (c.whereFroms.empty() ? "" : c.whereFroms[0]);
    }
}

TEST(FileMetadata, WhereFromsDecodeFromAPropertyListArray) {
    // The number and the empty string must be left out without disturbing the order of the
    // remaining strings. The same content is then decoded once more from the binary form.
    const std::string mixed =
        whereFromsPlist("<string>https://a.com/x</string><integer>3</integer><string></string><string>b</string>");
    EXPECT_EQ(FileMetadata::decodeWhereFroms(mixed), (std::vector<std::string>{"https://a.com/x", "b"}));
    EXPECT_EQ(FileMetadata::decodeWhereFroms(test::binaryPlist(mixed)), (std::vector<std::string>{"https://a.com/x", "b"}));
    // A single string in place of an array is not accepted, even though it holds a good address.
    EXPECT_TRUE(FileMetadata::decodeWhereFroms("<plist><string>https://a.com</string></plist>").empty());
    EXPECT_TRUE(FileMetadata::decodeWhereFroms("garbage").empty());
}

TEST(FileMetadata, AttributesGivenWithSetfattr) {
    const fs::path folder = test::currentTestHome().scratch();
    // Asked before any attribute is set, so that a file system without support leads to a skip and
    // not to failures further down.
    if (!test::userAttributesWork(folder)) {
        GTEST_SKIP() << "the file system of " << folder << " refuses user extended attributes";
    }
    const fs::path download = folder / "app_1.2_amd64.deb";
    test::writeFile(download, "deb");
    ASSERT_TRUE(setAttribute(download, "user.xdg.origin.url", "https://dl.example.com/app_1.2_amd64.deb"));
    ASSERT_TRUE(setAttribute(download, "user.xdg.referrer.url", "https://www.example.com/download"));
    const FileMetadata metadata;
    // The order matters: the origin comes first and the referrer second, and since site() prefers
    // the second address, the page wins over the download host.
    EXPECT_EQ(metadata.whereFroms(download.string()),
              (std::vector<std::string>{"https://dl.example.com/app_1.2_amd64.deb", "https://www.example.com/download"}));
    EXPECT_EQ(DownloadSource::site(metadata.whereFroms(download.string())), "example.com");
    EXPECT_FALSE(metadata.quarantine(download.string()));

    // wget and curl write the origin alone.
    const fs::path fetched = folder / "tool.tar.gz";
    test::writeFile(fetched, "tgz");
    ASSERT_TRUE(setAttribute(fetched, "user.xdg.origin.url", "https://releases.example.net/tool.tar.gz"));
    // With no referrer, the only address there is has to serve as the site.
    EXPECT_EQ(DownloadSource::site(metadata.whereFroms(fetched.string())), "releases.example.net");

    // A file brought with the other system's records.
    const fs::path copied = folder / "Copied.dmg";
    test::writeFile(copied, "dmg");
    ASSERT_TRUE(setAttribute(copied, "user.com.apple.quarantine", "0083;65a1b2c3;Safari;"));
    const std::string plist =
        whereFromsPlist("<string>https://dl.example.com/Copied.dmg</string><string>https://example.com/</string>");
    ASSERT_TRUE(setAttribute(copied, "user.com.apple.metadata:kMDItemWhereFroms", plist));
    // The record ends in a semicolon with nothing after it, and the three known fields must still
    // be read.
    EXPECT_EQ(metadata.quarantine(copied.string()),
              (QuarantineInfo{0x83, secondsAfter1970(1'705'095'875), "Safari"}));
    EXPECT_EQ(DownloadSource::site(metadata.whereFroms(copied.string())), "example.com");

    // Values that are not valid UTF-8 or not addresses give no site.
    const fs::path odd = folder / "odd.bin";
    test::writeFile(odd, "x");
    ASSERT_TRUE(setAttribute(odd, "user.xdg.origin.url", "0x68747470733a2f2fff2e636f6d2f")); // https://\xFF.com/
    ASSERT_TRUE(setAttribute(odd, "user.xdg.referrer.url", "javascript:alert(1)"));
    // The undecodable origin is dropped while the referrer is kept, because whereFroms does not
    // judge addresses. It is site() that turns down the javascript scheme.
    EXPECT_EQ(metadata.whereFroms(odd.string()), (std::vector<std::string>{"javascript:alert(1)"}));
    EXPECT_EQ(DownloadSource::site(metadata.whereFroms(odd.string())), std::nullopt);

    // A link's own attributes are read, never its target's (and links hold none here).
    fs::create_symlink(download, folder / "link.deb");
    // The target carries both an origin and a referrer, so any result here would mean that the
    // link was followed. A missing file gives an empty list and not an error.
    EXPECT_TRUE(metadata.whereFroms((folder / "link.deb").string()).empty());
    EXPECT_TRUE(metadata.whereFroms((folder / "missing").string()).empty());
}

TEST(ExtendedAttributes, NeverReadsMoreThanTheLimitAndOneByte) {
    // A stand-in for lgetxattr with a value of a chosen length, recording
    // the buffer sizes it is handed.
    struct Fake {
        // The length the fake reports, which changes once if growBy is set.
        size_t length = 0;
        size_t growBy = 0; // the value grows by this much once, after its size was asked
        std::vector<size_t> buffers;
    };
    // The reader holds the fake by reference, so the fake must outlive the ExtendedAttributes made
    // from it. In the loop below it is declared first for that reason.
    auto reader = [](Fake& fake) {
        return ExtendedAttributes([&fake](const char*, const char*, void* buffer, size_t size) -> ssize_t {
            // As with lgetxattr, a size of zero only asks for the length and writes nothing. Such
            // calls are not recorded as buffers.
            if (size == 0) {
                return static_cast<ssize_t>(fake.length);
            }
            fake.buffers.push_back(size);
            // The exchange sets growBy back to zero, so the value grows on the first real read
            // only and a second attempt finds it stable.
            fake.length += std::exchange(fake.growBy, 0);
            if (fake.length > size) {
                // The same answer the system gives for a buffer that is too small. It tells the
                // caller to ask for the length again.
                errno = ERANGE;
                return -1;
            }
            std::fill_n(static_cast<char*>(buffer), fake.length, 'a');
            return static_cast<ssize_t>(fake.length);
        });
    };
    const size_t limit = FileMetadata::attributeLimit;
    // A value of 999,999 bytes is read and one of 1,000,000 is not; an empty value counts as no
    // value. In the last case the length is within bounds when asked but is 999,990 + 1,000,000 =
    // 1,999,990 by the time of the read, so the check of the first answer alone would not be
    // enough.
    struct Case {
        size_t length;
        size_t growBy;
        bool read;
    } cases[] = {
        {999'999, 0, true}, {1'000'000, 0, false}, {0, 0, false}, {10, 0, true},
        {10, 5, true},                 // grew a little between the calls: asked again
        {999'990, 1'000'000, false},   // grew past the limit
    };
    for (const Case& c : cases) {
        Fake fake{c.length, c.growBy, {}};
        const FileMetadata metadata(reader(fake));
        // The fake ignores both the attribute name and the path, so /x need not exist.
        const std::optional<std::string> value = metadata.extendedAttribute("user.xdg.origin.url", "/x");
        EXPECT_EQ(value.has_value(), c.read) << c.length;
        for (size_t size : fake.buffers) {
            // This holds for refused values too: one byte beyond the limit is enough to tell that
            // a value is too long, so no larger buffer is ever justified.
            EXPECT_LE(size, limit + 1) << c.length;
        }
    }
}
