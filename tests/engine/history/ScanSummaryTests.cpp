/*
 * Checks how a scanned file tree is reduced to a summary of its large folders, and how that
 * summary is written as JSON and read back. The trees are built in memory, and summarize runs
 * ScanSummary::build on them with a threshold of 1 MB, no exclusions and a chosen depth and folder
 * cap. The reading tests compare a decoded summary with the one encoded, down to names that are
 * not valid text.
 */
#include "history/ScanSummary.h"

#include <gtest/gtest.h>

using namespace dustmere;
using Ptr = FileNode::Ptr;

namespace {

constexpr int64_t MB = 1'000'000;

Ptr folder(std::string_view name, std::vector<Ptr> children, bool package = false) {
    return FileNode::makeFolder(name, package, std::move(children));
}
Ptr file(std::string_view name, int64_t size) { return FileNode::makeFile(name, size, false); }

ScanSummary summarize(const Ptr& root, int64_t maxDepth = 4, int maxFolders = 5000) {
    return ScanSummary::build(*root, std::nullopt, TimePoint{}, maxDepth, MB, maxFolders, ExclusionMatcher::none());
}

// /r: A (B (C (D (E)))), a 5 MB file, a package, a small folder after a small file.
Ptr sampleTree() {
    auto e = folder("E", {file("e", 2 * MB)});
    auto d = folder("D", {e});
    auto c = folder("C", {d});
    auto b = folder("B", {c});
    auto a = folder("A", {b, file("big", 10 * MB)});
    auto app = folder("Tool.app", {folder("Contents", {file("bin", 3 * MB)})}, true);
    auto small = folder("small", {file("s", 100)});
    // The children are passed out of size order, with exact (1 MB) behind tiny and small. It is
    // still expected in the summary although the walk ends at the first small child, so the walk
    // must see the largest first. The trailing slash of the root is expected to disappear from
    // rootPath.
    return FileNode::makeRoot("/r/", std::nullopt,
                              {a, file("video.mov", 5 * MB), app, file("tiny", 10), small,
                               folder("exact", {file("x", MB)})});
}

} // namespace

TEST(ScanSummary, GathersLargeFoldersBreadthFirstToTheDepthLimit) {
    ScanSummary summary = summarize(sampleTree());
    EXPECT_EQ(summary.rootPath, "/r");
    // A has 12 MB, the video 5, the package 3 and exact 1. Files too small to matter for the
    // folder list still count in the total and in fileCount.
    EXPECT_EQ(summary.totalSize, 21 * MB + 100 + 10);
    EXPECT_EQ(summary.fileCount, 7);
    EXPECT_EQ(summary.exclusionsFingerprint, "");
    // A 5 MB file does not stop the walk; the package is gathered but not
    // entered; a folder of exactly the threshold is gathered; the first small
    // child ends the folder; depth 4 is the last gathered.
    std::map<std::string, int64_t> expected{
        {"A", 12 * MB}, {"A/B", 2 * MB}, {"A/B/C", 2 * MB}, {"A/B/C/D", 2 * MB}, {"Tool.app", 3 * MB}, {"exact", MB},
    };
    EXPECT_EQ(summary.folders, expected);
    EXPECT_FALSE(summary.cutOffSize);
}

TEST(ScanSummary, DepthLimitsAndRoots) {
    // Depths below 1 are raised to 1, so the direct children are still gathered.
    for (int64_t depth : {-3, 0, 1}) {
        ScanSummary shallow = summarize(sampleTree(), depth);
        EXPECT_EQ(shallow.maxDepth, 1);
        EXPECT_EQ(shallow.folders.size(), 3u) << depth; // A, Tool.app and exact
    }
    auto fileRoot = file("only", 7 * MB);
    ScanSummary ofFile = summarize(fileRoot);
    EXPECT_TRUE(ofFile.folders.empty());
    EXPECT_EQ(ofFile.totalSize, 7 * MB);

    // A package that is itself the root is entered, unlike one met during the walk; otherwise its
    // summary would hold no folders.
    auto packageRoot = FileNode::makeRoot("/p/Tool.app", std::nullopt, {folder("Contents", {file("bin", 3 * MB)})});
    EXPECT_EQ(summarize(packageRoot).folders.count("Contents"), 1u);
}

TEST(ScanSummary, CapKeepsLargestAndEqualSizesByPath) {
    auto root = FileNode::makeRoot("/r", std::nullopt,
                                   {folder("b", {file("x", 5 * MB)}), folder("a", {file("x", 5 * MB)}),
                                    folder("c", {file("x", 9 * MB)})});
    // c comes first with 9 MB; a and b tie at 5 MB, and the path decides for a. cutOffSize then
    // tells a later comparison that a missing folder of up to 5 MB may just have been cut.
    ScanSummary two = summarize(root, 4, 2);
    EXPECT_EQ(two.folders, (std::map<std::string, int64_t>{{"a", 5 * MB}, {"c", 9 * MB}}));
    EXPECT_EQ(two.cutOffSize, 5 * MB);
    EXPECT_TRUE(summarize(root, 4, 0).folders.empty());
    EXPECT_EQ(summarize(root, 4, 3).folders.size(), 3u);
    // Three folders meet a cap of three exactly, so nothing was cut and no cut-off is set.
    EXPECT_FALSE(summarize(root, 4, 3).cutOffSize);
}

TEST(ScanSummary, PseudoFoldersOfTheVolumeRootAreRemovedOnRead) {
    ScanSummary summary;
    summary.rootPath = "/";
    summary.totalSize = 9'000'000'000;
    summary.folders = {{".vol", 5'000'000'000}, {".vol/x", 2'000'000'000}, {"home", 1'000'000'000}};
    ScanSummary cleaned = summary.withoutPseudoFolders();
    // .vol/x is already part of .vol, so only the 5 GB of the top folder are taken off: 9 - 5 = 4
    // GB, not 2.
    EXPECT_EQ(cleaned.totalSize, 4'000'000'000);
    EXPECT_EQ(cleaned.folders, (std::map<std::string, int64_t>{{"home", 1'000'000'000}}));
    summary.totalSize = 3'000'000'000;
    // 3 GB less 5 GB would be negative; the total stops at 0.
    EXPECT_EQ(summary.withoutPseudoFolders().totalSize, 0);
    // For a root other than "/" a folder called .vol is an ordinary one and stays.
    summary.rootPath = "/data";
    EXPECT_EQ(summary.withoutPseudoFolders(), summary);
}

TEST(ScanSummary, JsonRoundTripAndStrictReading) {
    ScanSummary summary = summarize(sampleTree());
    summary.date = TimePoint(std::chrono::milliseconds(1'765'432'109'876));
    summary.exclusionsFingerprint = "n:a\nf:/x";
    std::string json = summary.encode();
    EXPECT_NE(json.find(R"("rootPath":"\/r")"), std::string::npos);
    // 1,765,432,109.876 seconds since 1970 less the 978,307,200 seconds up to 2001 gives
    // 787,124,909.876. The search stops before the last decimal, so the exact printing of the
    // double does not matter.
    EXPECT_NE(json.find(R"("date":787124909.87)"), std::string::npos) << json; // seconds since 2001
    EXPECT_NE(json.find(R"("exclusionsFingerprint":"n:a\nf:\/x")"), std::string::npos);
    EXPECT_EQ(json.find("cutOffSize"), std::string::npos); // only written when the cap cut
    EXPECT_EQ(ScanSummary::decode(json), summary);

    std::string minimal = R"({"version":1,"rootPath":"/r","date":0,"totalSize":5,"fileCount":1,"maxDepth":4,)"
                          R"("minFolderSize":1000000,"exclusionsFingerprint":"","folders":{"a":2}})";
    EXPECT_EQ(ScanSummary::decode(minimal).folders.at("a"), 2);
    EXPECT_FALSE(ScanSummary::decode(minimal).cutOffSize);
    // Members the reader does not know are ignored.
    EXPECT_EQ(ScanSummary::decode(R"({"extra":true,)" + minimal.substr(1)).totalSize, 5);
    // Reading does not fill gaps or convert: a document with nothing but a version fails, and so
    // does a number written as text.
    for (std::string broken : {std::string("nope"), std::string(R"({"version":1})"),
                               [&] { std::string s = minimal; s.replace(s.find("\"totalSize\":5"), 13, "\"totalSize\":\"5\""); return s; }(),
                               [&] { std::string s = minimal; s.replace(s.find(",\"exclusionsFingerprint\":\"\""), 26, ""); return s; }()}) {
        EXPECT_THROW(ScanSummary::decode(broken), ScanSummaryDecodingError) << broken;
    }
}

TEST(ScanSummary, NamesThatAreNotTextStayDistinctKeysAfterAReload) {
    ScanSummary summary;
    summary.rootPath = "/data/r\xFF";
    // The first two keys differ only in a byte that is invalid in UTF-8. Replacing such bytes
    // would merge them into one key and lose a folder. The root and the fingerprint must come back
    // byte for byte as well.
    summary.folders = {{"x\xFF", 3 * MB}, {"x\xFE", 2 * MB}, {"x\xFE/caf\xC3\xA9", 2 * MB}};
    summary.exclusionsFingerprint = "n:\xE9*\nf:/data/x\xFF";
    ScanSummary back = ScanSummary::decode(summary.encode());
    EXPECT_EQ(back, summary);
    EXPECT_EQ(back.folders.size(), 3u);
}
