#include "files/ScanReport.h"

#include "TestHome.h"

#include <gtest/gtest.h>

using namespace dustmere;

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
    EXPECT_EQ(csv, test::readFile(GOLDEN_DIR "/tree.csv"));
    EXPECT_EQ(ScanReport::treeCSV(*root, 0, 1'000'000), "Path,Bytes,Size,Files,Kind,Depth\r\n/data/r,10500010,10.5 MB,44,Folder,0\r\n");
}
