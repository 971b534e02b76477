/*
 * Checks the state behind the map: which children it shows and with what total, where back and
 * forward lead, why an item is refused, and which folders are expanded. Trees are built in memory
 * with the helpers of MapTestTrees.h. MapHistory stores MapPlace values that refer weakly to their
 * folders, so a test has to hold the shared pointers for as long as it wants the places alive.
 * ExpandedFolders holds normalised paths, and ExpandedLookup must give the same answers for nodes
 * as ExpandedFolders gives for their paths.
 */
#include "map/ExpandedFolders.h"
#include "map/ExpandedLookup.h"
#include "map/MapContent.h"
#include "map/MapHistory.h"
#include "map/MapRefusal.h"

#include "MapTestTrees.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dustmere;
using namespace dustmere::test;

namespace {

// Keeps the order of the nodes, so comparing the result checks the sorting as well as the choice
// of nodes.
std::vector<int64_t> sizes(const std::vector<FileNode::Ptr>& nodes) {
    std::vector<int64_t> out;
    for (const auto& node : nodes) {
        out.push_back(node->size());
    }
    return out;
}

} // namespace

// Without a second argument the total is the sum, 2 + 9 + 5 = 16. A given total replaces the sum,
// as 100 does for a single file of 2, and a negative one is raised to 0.
TEST(MapContent, SortsIntoTreeOrderAndFloorsTheTotal) {
    MapContent summed({file("a", 2), file("b", 9), file("c", 5)});
    EXPECT_EQ(sizes(summed.children), (std::vector<int64_t>{9, 5, 2}));
    EXPECT_EQ(summed.total, 16);
    EXPECT_EQ(MapContent({file("a", 2)}, 100).total, 100);
    EXPECT_EQ(MapContent({file("a", 2)}, -5).total, 0);
}

// The virtual node is sorted in by its size, 7 between 10 and 4, rather than appended, and it
// counts towards the total: 10 + 4 + 7 = 21.
TEST(MapContent, ExtrasJoinTheFolderInOrder) {
    auto top = root("/scan", {file("a", 10), file("b", 4)});
    MapContent content(*top, {FileNode::makeVirtual("Hidden space", 7)});
    EXPECT_EQ(sizes(content.children), (std::vector<int64_t>{10, 7, 4}));
    EXPECT_EQ(content.total, 21);
}

// The count is taken from the small end, yet the result stays in descending order: 3 gives 5, 2,
// 1. The empty file is passed over even when 10 are asked for, and a count of zero or less gives
// nothing.
TEST(MapAggregate, MembersAreTheSmallestPositiveChildren) {
    auto top = root("/scan", {file("a", 9), file("b", 5), file("c", 2), file("d", 1), file("e", 0)});
    const FileNode::ChildRange children = top->children();
    EXPECT_EQ(sizes(MapAggregate::members(children, 3)), (std::vector<int64_t>{5, 2, 1}));
    EXPECT_EQ(sizes(MapAggregate::members(children, 10)), (std::vector<int64_t>{9, 5, 2, 1}));
    EXPECT_TRUE(MapAggregate::members(children, 0).empty());
    EXPECT_TRUE(MapAggregate::members(children, -2).empty());
}

TEST(MapPlace, SmallerCountsBelowOneAreAbsentAndDeadPlacesEqualNothing) {
    auto a = folder("a", {});
    EXPECT_FALSE(MapPlace(a, 0).smaller.has_value());
    EXPECT_FALSE(MapPlace(a, -3).smaller.has_value());
    EXPECT_EQ(MapPlace(a, 4).smaller, 4);
    EXPECT_TRUE(MapPlace(a).isSame(MapPlace(a)));
    // The count of smaller items is part of the place: one folder with and without it makes two
    // places. Two folders of the same name differ too, since the node decides and not its name.
    EXPECT_FALSE(MapPlace(a, 4).isSame(MapPlace(a)));
    EXPECT_FALSE(MapPlace(a).isSame(MapPlace(folder("a", {}))));

    // The place does not keep its folder alive, so the temporary is gone once this statement ends.
    // A dead place is not even the same as itself, so it cannot be mistaken for the current one.
    MapPlace gone(folderOfItsOwnTree("temporary"));
    EXPECT_FALSE(gone.isAlive());
    EXPECT_FALSE(gone.isSame(gone));

    FileNode::Ptr holder;
    MapPlace swept(cutOutFolder("swept", holder));
    EXPECT_FALSE(swept.isAlive());
    EXPECT_FALSE(swept.isSame(swept));
}

// These members own the folders during a test; the history alone would let them go.
class MapHistoryTest : public ::testing::Test {
protected:
    FileNode::Ptr a = folder("a", {});
    FileNode::Ptr b = folder("b", {});
    FileNode::Ptr c = folder("c", {});
};

TEST_F(MapHistoryTest, VisitingTheSamePlaceChangesNothing) {
    MapHistory history;
    history.visit(MapPlace(a), MapPlace(b));
    // Sets the stage: going back empties the back list and leaves one entry in forward, which the
    // next visit could wrongly clear.
    ASSERT_TRUE(history.back(MapPlace(b)).has_value());
    ASSERT_EQ(history.forward().size(), 1u);

    history.visit(MapPlace(a, 3), MapPlace(a, 3));
    EXPECT_TRUE(history.back().empty());
    EXPECT_EQ(history.forward().size(), 1u) << "a visit to the same place must keep forward";
}

// The second visit leaves from a, which is already the last entry, so it is not added again.
// Otherwise going back would stop at a twice.
TEST_F(MapHistoryTest, RepeatedVisitsFromOnePlaceAddOneEntry) {
    MapHistory history;
    history.visit(MapPlace(a), MapPlace(b));
    history.visit(MapPlace(a), MapPlace(c));
    EXPECT_EQ(history.back().size(), 1u);
}

TEST_F(MapHistoryTest, TheLimitDropsTheOldestEntries) {
    std::vector<FileNode::Ptr> folders;
    // Makes 102 folders, because the last of the 101 visits goes to folders[101].
    for (int i = 0; i <= 101; ++i) {
        folders.push_back(folder(numbered("f", i), {}));
    }
    MapHistory history(100);
    for (int i = 0; i < 101; ++i) {
        history.visit(MapPlace(folders[i]), MapPlace(folders[i + 1]));
    }
    // The visits leave from folders 0 to 100, which is 101 entries for a limit of 100. The entry
    // for folders[0] is dropped, so folders[1] is now the front.
    ASSERT_EQ(history.back().size(), 100u);
    EXPECT_EQ(history.back().front().folder.lock(), folders[1]);
    // A limit below 1 is raised to 1, so a history has room for at least one entry.
    EXPECT_EQ(MapHistory(0).limit(), 1);
}

TEST_F(MapHistoryTest, GoingBackOverRemovedFoldersAnswersNone) {
    MapHistory history;
    FileNode::Ptr holder;
    {
        // One folder's tree is released, the other folder is swept out of its tree.
        auto gone1 = folderOfItsOwnTree("gone1");
        auto gone2 = folder("gone2", {});
        holder = folder("holder", {gone2});
        history.visit(MapPlace(gone1), MapPlace(gone2));
        history.visit(MapPlace(gone2), MapPlace(a));
        gone2->removeFromParent();
    }
    // Both entries are dead by now: gone1 lost its last owner at the end of the block, and gone2
    // left its parent. canGoBack must see that before back() has cleared anything.
    EXPECT_FALSE(history.canGoBack());
    EXPECT_FALSE(history.back(MapPlace(a)).has_value());
    EXPECT_TRUE(history.back().empty());
    // With no target found, the current place a must not be put into forward: no move took place
    // that could be undone.
    EXPECT_TRUE(history.forward().empty());
}

TEST_F(MapHistoryTest, BackThenForwardReturnsAndAVisitClearsForward) {
    MapHistory history;
    history.visit(MapPlace(a), MapPlace(b));
    auto back = history.back(MapPlace(b));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->folder.lock(), a);
    EXPECT_TRUE(history.canGoForward());
    // Each step stores the place it is given on the opposite side: back(b) put b into forward, and
    // forward(a) now returns b and puts a on the back list again.
    auto forward = history.forward(MapPlace(a));
    ASSERT_TRUE(forward.has_value());
    EXPECT_EQ(forward->folder.lock(), b);
    EXPECT_EQ(history.back().size(), 1u);

    // Fills forward once more, so that the visit has something to clear.
    history.back(MapPlace(b));
    history.visit(MapPlace(a), MapPlace(c));
    EXPECT_FALSE(history.canGoForward());
}

TEST_F(MapHistoryTest, GoingBackSkipsTheCurrentPlace) {
    MapHistory history;
    history.visit(MapPlace(a), MapPlace(b));
    history.visit(MapPlace(b), MapPlace(a));
    // back holds a, b; from b the entry b is passed over and a is the target.
    auto target = history.back(MapPlace(b));
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->folder.lock(), a);
    // The entry passed over is used up along with the target, so both are gone after one step.
    EXPECT_TRUE(history.back().empty());
}

TEST(MapRefusal, FirstMatchingReasonWins) {
    auto child = file("notes.txt", 5);
    auto top = root("/scan", {child});
    auto orphanVirtual = FileNode::makeVirtual("Hidden space", 5);
    auto protectNothing = [](const std::string&) { return false; };
    auto protectAll = [](const std::string&) { return true; };
    struct Case {
        const char* what;
        const FileNode* node;
        bool protects;
        std::optional<MapRefusal> expected;
    };
    // The order of the checks shows in the first three rows: their path would be protected too,
    // yet the earlier reason is given. A null node stands for the aggregated shape and has to be
    // handled before anything is read from it.
    const Case cases[] = {
        {"aggregated shape", nullptr, true, MapRefusal::aggregate},
        {"virtual without parent is virtual, not the scan root", orphanVirtual.get(), true, MapRefusal::virtual_},
        {"scan root", top.get(), true, MapRefusal::scanRoot},
        {"protected", child.get(), true, MapRefusal::protected_},
        {"ordinary", child.get(), false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapRefusal(c.node, c.protects ? std::function<bool(const std::string&)>(protectAll)
                                                : std::function<bool(const std::string&)>(protectNothing)),
                  c.expected)
            << c.what;
    }
    std::string asked;
    // The comma stores the path and then returns false, so nothing is refused and the path that
    // was asked about can be looked at: it is the full one, not just the name.
    mapRefusal(child.get(), [&](const std::string& path) { return asked = path, false; });
    EXPECT_EQ(asked, "/scan/notes.txt");
    EXPECT_EQ(message(MapRefusal::scanRoot), "This is the whole scan. Collect the items inside it instead.");
}

// Normalising works on the text: "/a//b/./c/../d" loses the double slash and the ".", and ".."
// takes "c" away, which leaves "/a/b/d". Case and bytes stay as they are, and the root keeps its
// slash.
TEST(ExpandedFolders, KeysAreExactNormalisedPaths) {
    struct Case {
        const char* path;
        const char* key;
    };
    const Case cases[] = {
        {"/Users/Me/Projects/", "/Users/Me/Projects"},
        {"/users/me/projects", "/users/me/projects"},
        {"/a//b/./c/../d", "/a/b/d"},
        {"/", "/"},
        {"/ÄPFEL", "/ÄPFEL"},
        {"/data/caf\xE9/", "/data/caf\xE9"}, // not UTF-8: the bytes stay
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandedFolders::key(c.path), c.key) << c.path;
    }
    ExpandedFolders folders({"/Data/Photos/"});
    EXPECT_TRUE(folders.contains("/Data/Photos"));
    // On a case-sensitive disk these are another folder.
    EXPECT_FALSE(folders.contains("/data/photos"));
    // Expanding a folder says nothing about its parent.
    EXPECT_FALSE(folders.contains("/Data"));
}

TEST(ExpandedLookup, FoldersAreFoundAsTheirPathsAre) {
    // Names that join as one component and names that do not ("a/b", ".",
    // ".." and "" change the path once it is normalised), under tops of every
    // sort; each folder asked about after its parent, or before it.
    const std::vector<std::string> names{"plain", "Plain", "a/b", ".", "..", "", "b", "caf\xE9", "x y"};
    // Builds two levels of folders: 9 under the top and 9 in each of those, 90 in all, as the call
    // at depth 3 adds just the file.
    std::function<std::vector<FileNode::Ptr>(int)> level = [&](int depth) {
        std::vector<FileNode::Ptr> children{file("f", 1)};
        if (depth < 3) {
            for (const std::string& name : names) {
                children.push_back(folder(name, level(depth + 1)));
            }
        }
        return children;
    };
    for (const std::string& top : {std::string("/"), std::string("/data"), std::string("/data/plain/")}) {
        auto tree = root(top, level(1));
        std::vector<const FileNode*> parentsFirst;
        // Puts each folder into the list before the folders inside it. Both loops below rely on
        // this order.
        std::function<void(const FileNode&)> walk = [&](const FileNode& node) {
            parentsFirst.push_back(&node);
            for (FileNode::Ref child : node.children()) {
                if (child->isDirectory()) {
                    walk(*child);
                }
            }
        };
        walk(*tree);
        std::vector<std::string> every;
        std::vector<std::string> everyThird;
        for (size_t i = 0; i < parentsFirst.size(); ++i) {
            every.push_back(parentsFirst[i]->url());
            // Takes the indices 1, 4, 7 and so on, which leaves out the top at index 0.
            if (i % 3 == 1) {
                everyThird.push_back(parentsFirst[i]->url());
            }
        }
        // Besides the extremes, none and every folder, the written-out keys are paths that odd
        // names can lead to. For example, "/a/b" is reached under "/" by one folder named "a/b".
        const std::vector<std::vector<std::string>> keySets{
            {},
            every,
            everyThird,
            {top},
            {"/"},
            {"/data/b", "/data/plain/b", "/b/plain", "/plain/x y/b"},
            {"/data/plain/a/b/plain", "/a/b", "/data/a/b"},
            {"/data/Plain", "/data/plain/.."},
        };
        for (const std::vector<std::string>& keys : keySets) {
            const ExpandedFolders folders(keys);
            ExpandedLookup forward(folders);
            // A lookup of its own, so that what the forward one has worked out from the parents
            // cannot help when children are asked about first.
            ExpandedLookup backward(folders);
            for (size_t i = 0; i < parentsFirst.size(); ++i) {
                const FileNode& node = *parentsFirst[i];
                const FileNode& last = *parentsFirst[parentsFirst.size() - 1 - i];
                // The plain set, asked with the full path, is the reference; the lookup must agree
                // with it for each node.
                EXPECT_EQ(forward.contains(node), folders.contains(node.url())) << top << " " << node.url();
                EXPECT_EQ(backward.contains(last), folders.contains(last.url())) << top << " " << last.url();
            }
        }
    }
}

TEST(ExpandedLookup, AFolderHundredsOfThousandsOfLevelsDownIsFound) {
    // Asked first about the deepest folder: every folder above it is worked
    // out on the way, without a call for each.
    FileNode::Ptr chain = file("leaf", 1);
    std::vector<const FileNode*> below; // the deepest first
    for (int i = 0; i < 300'000; ++i) {
        chain = folder("d", {chain});
        below.push_back(chain.get());
    }
    auto tree = root("/", {chain});
    const ExpandedFolders folders({"/d/d", "/d/d/d/d"});
    ExpandedLookup lookup(folders);
    EXPECT_FALSE(lookup.contains(*below.front()));
    // The list runs from the deepest folder up, so its last element is "/d". The second from the
    // end is therefore "/d/d" and the fourth "/d/d/d/d", the two keys; the third, "/d/d/d", lies
    // between them and must not be found.
    EXPECT_TRUE(lookup.contains(*below[below.size() - 2]));
    EXPECT_FALSE(lookup.contains(*below[below.size() - 3]));
    EXPECT_TRUE(lookup.contains(*below[below.size() - 4]));
}

TEST(ExpandedFolders, TheCapKeepsTheNewFolderAndTheAlphabeticallyFirstOthers) {
    ExpandedFolders folders;
    // The numbers run from 1000 to 1499 and so have equal length, which makes alphabetical order
    // the same as numeric order.
    for (int i = 0; i < 500; ++i) {
        folders.set(numbered("/f", 1000 + i), true);
    }
    ASSERT_EQ(folders.paths().size(), 500u);

    // Works on a copy, because the steps after it need the set still full with 500 paths.
    ExpandedFolders switchedOff = folders;
    switchedOff.set("/f1250", false);
    EXPECT_EQ(switchedOff.paths().size(), 499u);
    EXPECT_FALSE(switchedOff.contains("/f1250"));
    EXPECT_TRUE(switchedOff.contains("/f1499"));

    // This is the 501st path, so one has to go. "/zz-new" sorts behind all the others and would be
    // the one dropped if the new folder were not exempt.
    folders.set("/zz-new", true);
    EXPECT_EQ(folders.paths().size(), 500u);
    EXPECT_TRUE(folders.contains("/zz-new"));
    EXPECT_TRUE(folders.contains("/f1498"));
    EXPECT_FALSE(folders.contains("/f1499")) << "the alphabetically last of the others goes";
    auto sorted = folders.sortedPaths();
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}
