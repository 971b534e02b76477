/*
 * Pins down the exact text of the reports made from a scan: CSV of the folder tree, CSV of the
 * large files, and a plain text summary. Items are built in memory and the output is compared
 * character by character, including line ends, quoting and stale scores. Sizes are worded by
 * ByteSize, whose locale is shared state, so tests that depend on the wording set it first through
 * InLocale.
 */
#include "files/ScanReport.h"

#include "base/ByteSize.h"

#include "TestHome.h"

#include <gtest/gtest.h>

using namespace dustmere;
using namespace std::chrono_literals;

namespace {

const TimePoint now = TimePoint(std::chrono::sys_days(std::chrono::year(2025) / 6 / 1).time_since_epoch());
const std::string header = "Name,Path,Bytes,Size,Kind,Modified,Accessed,Stale Score\r\n";

// Switches the shared ByteSize locale for one scope and puts the earlier one back, also when an
// assertion leaves the test early. Objects nest: the last one made is destroyed first, so each
// restores what it found.
class InLocale {
public:
    explicit InLocale(const char* identifier) : saved_(ByteSize::locale()) {
        ByteSize::setLocale(FormatLocale::named(identifier));
    }
    ~InLocale() { ByteSize::setLocale(saved_); }

private:
    FormatLocale saved_;
};

} // namespace

// Two rules meet here. A leading =, +, -, @, tab or carriage return gets an apostrophe, since
// spreadsheets may take such text for a formula; quotes go around commas, quotes, line breaks and
// outer spaces. The apostrophe comes first and ends up inside the quotes, as in "+1,2". An equals
// sign further in is harmless.
TEST(ScanReport, FieldEscaping) {
    struct Case {
        std::string text, field;
    } cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"-rf", "'-rf"},
        {"@x", "'@x"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"+1,2", "\"'+1,2\""},
        {"a=b", "a=b"},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanReport::csvField(c.text), c.field) << c.text;
    }
}

TEST(ScanReport, FolderSizesMatchTheGoldenFile) {
    auto app = FileNode::makeFolder("Tool.app", true, {FileNode::makeFile("bin", 3'000'000, false)});
    auto odd = FileNode::makeFolder("a,\"b\"\nc", false, {FileNode::makeFile("f", 2'000'000, false)});
    auto deep = FileNode::makeFolder("deep", false, {FileNode::makeFolder("deeper", false, {FileNode::makeFile("x", 4'000'000, false)})});
    auto root = FileNode::makeRoot("/data/r", std::nullopt,
                                   {app, odd, deep, FileNode::makeFile("small", 10, false), FileNode::makeAggregate(40, 1'500'000)});
    std::string csv = ScanReport::treeCSV(*root, 2, 1'000'000);
    EXPECT_EQ(csv, test::readFile(test::besideExecutable(GOLDEN_DIR "/tree.csv")));
    // Depth 0 leaves the root's row alone, but its totals still cover the whole tree: 3000000 +
    // 2000000 + 4000000 + 10 + 1500000 = 10500010 bytes, and four files plus the aggregate's 40
    // make 44.
    EXPECT_EQ(ScanReport::treeCSV(*root, 0, 1'000'000), "Path,Bytes,Size,Files,Kind,Depth\r\n/data/r,10500010,10.5 MB,44,Folder,0\r\n");
}

TEST(ScanReport, LargeFilesCSV) {
    InLocale english("en_US");
    EXPECT_EQ(ScanReport::largeFilesCSV({}, now), header);
    const std::vector<LargeFileItem> items{
        {.url = "/data/=cmd,x.iso", .size = 1'500'000'000, .kind = FileKind::diskImage,
         .modified = now - 365 * 24h + 500ms, .accessed = now - 10s},
        {.url = "/data/say \"hi\"\nnow.mp4", .size = 10'000'000, .kind = FileKind::video},
        {.url = "/data/-rf", .size = 200'000'000, .kind = FileKind::document, .accessed = now - 730 * 24h},
        {.url = "/data/a=b.bin\xFF", .size = 1, .kind = FileKind::other},
    };
    // The name of the first item gets the apostrophe, its path does not, as that starts with a
    // slash. The half second in its date is cut off. It scores 29 from size alone because it was
    // accessed ten seconds ago, although it was modified a year earlier. Missing dates leave empty
    // columns, and the stray byte becomes U+FFFD.
    EXPECT_EQ(ScanReport::largeFilesCSV(items, now),
              header +
                  "\"'=cmd,x.iso\",\"/data/=cmd,x.iso\",1500000000,1.5 GB,Disk Images,2024-06-01T00:00:00Z,"
                  "2025-05-31T23:59:50Z,29\r\n"
                  "\"say \"\"hi\"\"\nnow.mp4\",\"/data/say \"\"hi\"\"\nnow.mp4\",10000000,10 MB,Video,,,30\r\n"
                  "'-rf,/data/-rf,200000000,200 MB,Documents,,2023-06-02T00:00:00Z,77\r\n"
                  "a=b.bin\uFFFD,/data/a=b.bin\uFFFD,1,1 byte,Other,,,30\r\n");
}

TEST(ScanReport, LargeFilesCSVQuotesASizeWithADecimalComma) {
    InLocale french("fr_FR");
    const std::string csv = ScanReport::largeFilesCSV({{.url = "/x", .size = 1'500'000'000}}, now);
    const std::string size = ByteSize::string(1'500'000'000);
    // Guards the point of the test: without a comma in the size text, no quoting would be needed.
    ASSERT_NE(size.find(','), std::string::npos);
    EXPECT_NE(csv.find(",\"" + size + "\","), std::string::npos) << csv;
}

TEST(ScanReport, TextSummary) {
    InLocale english("en_US");
    EXPECT_EQ(ScanReport::textSummary({}, "Large & Old Files \u2014 Home", now),
              "Large & Old Files \u2014 Home\n0 items, 0 bytes total\n\n");
    const std::vector<LargeFileItem> one{{.url = "/a/b.mov", .size = 2'000'000'000}};
    // The size is padded to 10 characters and followed by two spaces, so "2 GB" has eight spaces
    // after it.
    EXPECT_EQ(ScanReport::textSummary(one, "T", now), "T\n1 item, 2 GB total\n\n2 GB        stale 61  /a/b.mov\n");
    // Sizes past the 64-bit limit saturate; a size text of 10 or more
    // characters is neither padded nor cut.
    const std::vector<LargeFileItem> huge{{.url = "/x\xFF", .size = INT64_MAX}, {.url = "/y", .size = 1'234'567}};
    const std::string summary = ScanReport::textSummary(huge, "T", now);
    const std::string total = ByteSize::string(INT64_MAX);
    // The comparison with 10 has to come before the subtraction, which is unsigned and would wrap
    // for a longer text.
    EXPECT_EQ(summary, "T\n2 items, " + total + " total\n\n" + total + (total.size() < 10 ? std::string(10 - total.size(), ' ') : "") +
                           "  stale 70  /x\uFFFD\n1.2 MB      stale 30  /y\n");
    InLocale french("fr_FR");
    const std::string longSize = ByteSize::string(999);
    // The case only means something if the French text fills the column without padding.
    ASSERT_GE(longSize.size(), 10u);
    EXPECT_EQ(ScanReport::textSummary({{.url = "/z", .size = 999}}, "T", now),
              "T\n1 item, " + longSize + " total\n\n" + longSize + "  stale 30  /z\n");
}
