/*
 * Exercises the tree of files and folders a scan produces: building it, reading it, cutting parts
 * out and freeing it. Nodes are made bottom up, and a folder takes its children's sizes, counts
 * and marks when they are handed to it. A strong handle keeps the tree its node belongs to alive,
 * while a weak one goes absent when its node leaves the tree. Later tests build through a FileTree
 * writer, which works with raw node pointers until a handle is taken, and compare the fast sort
 * with the plain pairwise order.
 */
#include "scan/FileNode.h"

#include "base/Text.h"
#include "scan/FileTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <random>
#include <thread>

using namespace dustmere;
using Ptr = FileNode::Ptr;

namespace {

// A template because it is given both the child range of a node and plain vectors of handles. The
// names are copied into strings, so the result does not depend on the nodes staying alive.
template <typename Nodes>
std::vector<std::string> names(const Nodes& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes) {
        out.emplace_back(n->name());
    }
    return out;
}

} // namespace

TEST(FileNode, ConstructorsClampSizesAndCount) {
    // Cloned bytes are held between 0 and the size after the size itself is clamped: -5 becomes 0,
    // which forces the 10 cloned bytes to 0 as well.
    auto negative = FileNode::makeFile("a", -5, false, {}, 10);
    EXPECT_EQ(negative->size(), 0);
    EXPECT_EQ(negative->clonedBytes(), 0);
    // The 250 cloned bytes are cut to the size of 100, leaving 100 - 100 = 0 private.
    auto clone = FileNode::makeFile("a", 100, false, {}, 250);
    EXPECT_EQ(clone->clonedBytes(), 100);
    EXPECT_EQ(clone->privateBytes(), 0);
    EXPECT_EQ(clone->fileCount(), 1);

    EXPECT_EQ(FileNode::makeAggregate(1, 10)->name(), "1 small file");
    EXPECT_EQ(FileNode::makeAggregate(0, 10)->name(), "0 small files");
    EXPECT_EQ(FileNode::makeAggregate(1234, 10)->name(), "1234 small files");
    EXPECT_TRUE(FileNode::makeAggregate(3, 10)->isAggregate());
    // A negative count is raised to 0, so it cannot lower the totals of a folder above.
    EXPECT_EQ(FileNode::makeAggregate(-3, -10)->fileCount(), 0);

    auto hidden = FileNode::makeVirtual("Hidden space", 42);
    EXPECT_TRUE(hidden->isVirtual());
    // A virtual node has no place on disk; its URL sits under a made-up folder, yet it counts as
    // one file.
    EXPECT_EQ(hidden->url(), "/.dustmere-virtual/Hidden space");
    EXPECT_EQ(hidden->fileCount(), 1);
}

TEST(FileNode, FolderSumsAreHeldAtTheLimit) {
    auto folder = FileNode::makeFolder("f", false,
                                       {FileNode::makeFile("a", INT64_MAX - 5, false), FileNode::makeFile("b", 100, false)});
    // INT64_MAX - 5 + 100 would overflow a signed integer, so the sum stops at INT64_MAX. The root
    // repeats this one level up, where both children are already at the limit.
    EXPECT_EQ(folder->size(), INT64_MAX);
    auto root = FileNode::makeRoot("/r", std::nullopt, {folder, FileNode::makeFile("c", INT64_MAX, false)});
    EXPECT_EQ(root->size(), INT64_MAX);
}

TEST(FileNode, RootsAreNamedFromTheirPath) {
    // The root path has no last component to use as a name, so it stands for itself; elsewhere a
    // trailing slash is ignored.
    EXPECT_EQ(FileNode::makeRoot("/", std::nullopt, {})->name(), "/");
    EXPECT_EQ(FileNode::makeRoot("/Users/me/Projects/", std::nullopt, {})->name(), "Projects");
    auto named = FileNode::makeRoot("/Users/me/Projects/", "Mine", {});
    EXPECT_EQ(named->name(), "Mine");
    EXPECT_EQ(named->url(), "/Users/me/Projects");
    EXPECT_EQ(named->kind(), FileKind::folder);
}

TEST(FileNode, FoldersSumChildrenAndOrderThemLargestFirstThenByName) {
    // Ties in size are settled by a locale-dependent name order, so the locale is fixed to make
    // the result the same on each machine.
    setNaturalOrderLocale("en_US");
    auto empty = FileNode::makeFolder("e", false, {});
    EXPECT_EQ(empty->size(), 0);
    EXPECT_EQ(empty->fileCount(), 0);

    auto folder = FileNode::makeFolder("f", false,
                                       {FileNode::makeFile("b", 10, false), FileNode::makeFile("a", 10, false),
                                        FileNode::makeFile("c", 20, false, {}, 5)},
                                       7);
    EXPECT_EQ(names(folder->children()), (std::vector<std::string>{"c", "a", "b"}));
    // The children give 10 + 10 + 20 = 40, and the last argument of makeFolder adds 7 bytes of the
    // folder's own. The folder itself is not part of the file count of 3.
    EXPECT_EQ(folder->size(), 47);
    EXPECT_EQ(folder->fileCount(), 3);
    EXPECT_EQ(folder->clonedBytes(), 5);
    for (FileNode::Ref child : folder->children()) {
        EXPECT_EQ(child->parent(), folder);
    }

    auto numbered = FileNode::makeFolder(
        "n", false, {FileNode::makeFile("file10", 1, false), FileNode::makeFile("file9", 1, false)});
    // Digits compare as numbers: 9 comes before 10, although "1" sorts before "9" as text.
    EXPECT_EQ(names(numbered->children()), (std::vector<std::string>{"file9", "file10"}));
}

TEST(FileNode, ExcludedItemsPropagateUpWhenBuilt) {
    auto inner = FileNode::makeFolder("inner", false, {});
    // The mark goes on before setChildren, so that it is in place when the folder is totalled. The
    // empty child list shows that a folder's own mark is enough.
    inner->setHasExcludedItems(true);
    inner->setChildren({}, 0);
    EXPECT_TRUE(inner->containsExcludedItems());
    auto outer = FileNode::makeFolder("outer", false, {inner});
    EXPECT_TRUE(outer->containsExcludedItems());
    // The outer folder contains excluded items through its child but has none directly, so the two
    // questions must stay separate.
    EXPECT_FALSE(outer->hasExcludedItems());
}

TEST(FileNode, UrlsDescendantsAndAncestry) {
    auto file = FileNode::makeFile("x.txt", 3, false);
    auto sub = FileNode::makeFolder("sub", false, {file});
    auto sibling = FileNode::makeFolder("other", false, {FileNode::makeFile("y", 1, false)});
    auto root = FileNode::makeRoot("/data/root", std::nullopt, {sub, sibling});

    EXPECT_EQ(file->url(), "/data/root/sub/x.txt");
    EXPECT_EQ(root->descendant("/data/root"), root);
    EXPECT_EQ(root->descendant("/data/root/sub/x.txt"), file);
    // The path is normalised before the walk: "./sub/../sub//x.txt" comes down to "sub/x.txt".
    EXPECT_EQ(root->descendant("/data/root/./sub/../sub//x.txt"), file);
    // The search covers the node it is called on and what lies below it, so siblings and parents
    // are not found.
    EXPECT_EQ(sub->descendant("/data/root/other"), nullptr);
    EXPECT_EQ(sub->descendant("/data/root"), nullptr);
    EXPECT_EQ(root->descendant("/data/root/SUB"), nullptr); // names compare byte for byte
    EXPECT_TRUE(file->hasAncestor(*root));
    // A node does not count as its own ancestor.
    EXPECT_FALSE(file->hasAncestor(*file));
    EXPECT_FALSE(file->hasAncestor(*sibling));
    EXPECT_EQ(names(file->pathFromRoot()), (std::vector<std::string>{"root", "sub", "x.txt"}));
    EXPECT_EQ(file->root(), root);
    // The five are root, sub, x.txt, other and y.
    EXPECT_EQ(root->nodeCount(), 5);
    // sub holds 3 of the root's 3 + 1 = 4 bytes. A root has no parent to divide by and reports 1.
    EXPECT_DOUBLE_EQ(sub->fractionOfParent(), 0.75);
    EXPECT_DOUBLE_EQ(root->fractionOfParent(), 1.0);
}

TEST(FileNode, NamesThatAreNotUtf8AreKeptExactly) {
    std::string name = "caf\xE9.txt"; // Latin-1, not UTF-8
    auto file = FileNode::makeFile(name, 1, false);
    auto root = FileNode::makeRoot("/r", std::nullopt, {file});
    EXPECT_EQ(file->name(), name);
    EXPECT_EQ(root->child(name), file);
    // The URL is the raw bytes joined with slashes, with no percent-encoding.
    EXPECT_EQ(file->url(), "/r/" + name);
}

TEST(FileNode, RemovingShrinksAncestorsAndResortsSiblings) {
    setNaturalOrderLocale("en_US");
    auto deep = FileNode::makeFile("deep", 30, false);
    auto c = FileNode::makeFolder("c", false, {deep, FileNode::makeFile("keep", 20, false)});
    auto b = FileNode::makeFolder("b", false, {c});
    auto a = FileNode::makeFolder("a", false, {b});
    auto peer = FileNode::makeFile("m", 20, false);
    auto root = FileNode::makeRoot("/r", std::nullopt, {a, peer});
    EXPECT_EQ(names(root->children()), (std::vector<std::string>{"a", "m"}));

    // A root has no parent to leave, so nothing changes and 0 bytes are reported.
    EXPECT_EQ(root->removeFromParent(), 0);
    // The 30 bytes come off each ancestor in turn: c, b and a go from 50 to 20, and the root from
    // 70 to 40.
    EXPECT_EQ(deep->removeFromParent(), 30);
    EXPECT_EQ(deep->parent(), nullptr);
    for (const Ptr& node : {c, b, a}) {
        EXPECT_EQ(node->size(), 20) << node->name();
        EXPECT_EQ(node->fileCount(), 1) << node->name();
    }
    EXPECT_EQ(root->size(), 40);
    EXPECT_EQ(root->fileCount(), 2);
    // a now ties with m at 20 bytes and keeps its place by name.
    EXPECT_EQ(names(root->children()), (std::vector<std::string>{"a", "m"}));
    auto z = FileNode::makeFolder("z", false, {FileNode::makeFile("big", 50, false)});
    auto y = FileNode::makeFile("y", 10, false);
    auto top = FileNode::makeRoot("/t", std::nullopt, {z, y});
    // z falls from 50 bytes to 0, below y with its 10, so the order among the root's children must
    // flip even though the removal happened a level deeper.
    z->children().front()->removeFromParent();
    EXPECT_EQ(names(top->children()), (std::vector<std::string>{"y", "z"}));
}

TEST(FileNode, DeepTreesAreFreedWithoutRecursion) {
    // Deep enough that a recursive destructor would overflow the stack.
    Ptr node = FileNode::makeFile("leaf", 1, false);
    // Each pass wraps the chain in one more folder and lets go of the previous handle, so in the
    // end a single handle holds all 300,001 nodes.
    for (int i = 0; i < 300'000; ++i) {
        node = FileNode::makeFolder("d", false, {node});
    }
    EXPECT_EQ(node->size(), 1);
    // This was the last handle, so the whole chain is freed here.
    node.reset();
    SUCCEED();
}

TEST(FileNode, LongNamesLongPathsAndLargeFoldersKeepEveryByte) {
    // The longest file name, a name longer than any file system allows (a
    // root's own name), a path of several kilobytes, and a folder whose
    // child list is larger than a chunk.
    const std::string longest(255, 'n');
    const std::string longer(1000, 'r');
    std::string deepPath;
    for (int i = 0; i < 400; ++i) {
        deepPath.append("/level-").append(std::to_string(i));
    }
    std::vector<Ptr> many;
    for (int i = 0; i < 5000; ++i) {
        // Sizes run from 0 to 6 over and over, giving long runs of ties that are ordered by name.
        many.push_back(FileNode::makeFile(std::string("f").append(std::to_string(i)), i % 7, false));
    }
    auto big = FileNode::makeFolder(longest, false, many);
    auto root = FileNode::makeRoot(deepPath, longer, {big});
    EXPECT_EQ(big->name(), longest);
    EXPECT_EQ(root->name(), longer);
    EXPECT_EQ(root->rootURL(), deepPath);
    EXPECT_EQ(big->url(), deepPath + "/" + longest);
    ASSERT_EQ(big->children().size(), 5000u);
    int64_t previous = INT64_MAX;
    for (FileNode::Ref child : big->children()) {
        EXPECT_EQ(child->parent(), big);
        EXPECT_LE(child->size(), previous);
        previous = child->size();
    }
    // Handles taken before the build still lead to the same nodes after sorting, so the vector's
    // index finds a file wherever it ended up.
    EXPECT_EQ(many[4321]->url(), deepPath + "/" + longest + "/f4321");
    EXPECT_EQ(root->descendant(deepPath + "/" + longest + "/f17"), many[17]);
    // The 5000 files plus the big folder and the root.
    EXPECT_EQ(root->nodeCount(), 5002);
}

TEST(FileNode, AHandleKeepsItsWholeTreeAndWeakReferencesWatchIt) {
    FileNode::Weak weakRoot;
    FileNode::Weak weakSibling;
    // Declared outside the block below, so it is the one strong handle left when the root's goes
    // out of scope.
    Ptr survivor = FileNode::makeFile("s", 1, false);
    {
        auto root = FileNode::makeRoot("/r", std::nullopt, {survivor, FileNode::makeFile("t", 1, false)});
        weakRoot = root;
        weakSibling = root->child("t");
        EXPECT_EQ(survivor->parent(), root);
    }
    // One held node keeps its tree: its parent and its siblings stay readable.
    ASSERT_FALSE(weakRoot.expired());
    EXPECT_EQ(survivor->parent(), weakRoot.lock());
    EXPECT_EQ(survivor->root(), weakRoot.lock());
    ASSERT_TRUE(weakSibling.lock());
    EXPECT_EQ(weakSibling.lock()->name(), "t");
    EXPECT_FALSE(survivor->isRoot());

    // Once the tree is released, every weak reference into it reads as absent.
    survivor.reset();
    EXPECT_TRUE(weakRoot.expired());
    EXPECT_EQ(weakRoot.lock(), nullptr);
    EXPECT_TRUE(weakSibling.expired());
}

TEST(FileNode, WeakReferencesReadAbsentOnceTheirNodeIsCutOut) {
    auto leaf = FileNode::makeFile("leaf", 5, false);
    auto inner = FileNode::makeFolder("inner", false, {leaf});
    auto keep = FileNode::makeFile("keep", 3, false);
    auto root = FileNode::makeRoot("/r", std::nullopt, {inner, keep});
    FileNode::Weak weakInner = inner;
    FileNode::Weak weakLeaf = leaf;
    FileNode::Weak weakKeep = keep;
    FileNode::Weak weakRoot = root;

    EXPECT_EQ(inner->removeFromParent(), 5);
    // The strong handle to inner is still held, yet the weak one is gone: weak references follow
    // membership of the tree, not the number of handles.
    EXPECT_TRUE(weakInner.expired());
    EXPECT_TRUE(weakLeaf.expired()) << "a node below a folder that was cut out is gone too";
    EXPECT_EQ(weakKeep.lock(), keep);
    EXPECT_EQ(weakRoot.lock(), root);
    // Strong handles still read the subtree that was cut out.
    EXPECT_TRUE(inner->isRoot());
    EXPECT_EQ(inner->children().front(), leaf);
    EXPECT_EQ(leaf->parent(), inner);
    // With no root path above it any more, the URL begins at the name of the folder that was cut
    // out.
    EXPECT_EQ(leaf->url(), "inner/leaf");
    EXPECT_EQ(names(root->children()), (std::vector<std::string>{"keep"}));
}

TEST(FileNode, ATreeReleasedInTheBackgroundIsFreed) {
    FileNode::Weak weak;
    {
        auto root = FileNode::makeRoot("/r", std::nullopt, {FileNode::makeFile("a", 1, false)});
        weak = root->child("a");
        // The handle is moved, so this scope keeps no strong reference that could hold the tree
        // back.
        FileNode::releaseInBackground(std::move(root));
    }
    // The release happens at a time of its own, so this polls for up to 500 x 10 ms, about 5
    // seconds, and stops as soon as the node is gone.
    for (int i = 0; i < 500 && !weak.expired(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(weak.expired());
}

TEST(FileNode, ChildrenFromAnotherTreeAreCopiedIn) {
    auto own = FileNode::makeFile("own", 1, false);
    std::shared_ptr<FileTree> other = FileTree::create();
    // The writer hands out raw pointers into the other tree; make wraps the returned one in a
    // handle that keeps that tree alive.
    Ptr foreign = other->make([](FileTree::Writer& w) {
        FileNode* folder = w.makeFolder("foreign", false);
        FileNode* file = w.makeFile("inside", 7, false, FileKind::document, 2);
        std::vector<FileNode*> children{file};
        w.setChildren(*folder, children, 0);
        return folder;
    });
    auto root = FileNode::makeRoot("/r", std::nullopt, {own, foreign});
    EXPECT_EQ(own->parent(), root);
    Ptr copy = root->child("foreign");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, foreign);
    // One tree owns all its nodes, so a foreign child has to become a new node in the root's tree
    // instead of being linked across.
    EXPECT_EQ(&FileTree::of(*copy), &FileTree::of(*root));
    EXPECT_EQ(copy->size(), 7);
    EXPECT_EQ(copy->clonedBytes(), 2);
    EXPECT_EQ(copy->child("inside")->kind(), FileKind::document);
    EXPECT_EQ(copy->child("inside")->url(), "/r/foreign/inside");
    EXPECT_TRUE(foreign->isRoot()) << "the original stays where it was";
    EXPECT_EQ(root->size(), 8);
}

TEST(FileTree, TreesMadeWithAReserveBuildInTheMemoryOfThoseGoneBefore) {
    auto reserve = std::make_shared<FileTree::SlabReserve>();
    const auto build = [&](int64_t sizes) {
        std::shared_ptr<FileTree> tree = FileTree::create(reserve);
        FileTree::Writer writer(*tree);
        std::vector<FileNode*> files;
        for (int i = 0; i < 5000; ++i) {
            files.push_back(writer.makeFile("file " + std::to_string(i), sizes + i, false));
        }
        FileNode* root = writer.makeRoot("/r", std::nullopt);
        writer.setChildren(*root, files, 0);
        // The local tree pointer ends with this call; the returned handle is what keeps the tree
        // alive from here on.
        return tree->handle(*root);
    };
    Ptr first = build(1);
    // While the first tree lives it owns its memory, so nothing is waiting in the reserve.
    EXPECT_EQ(reserve->bytesHeld(), 0u);
    first.reset();
    const size_t kept = reserve->bytesHeld();
    EXPECT_GT(kept, 5000 * sizeof(void*)) << "the tree gone left its memory";

    Ptr second = build(10);
    EXPECT_LT(reserve->bytesHeld(), kept) << "the next tree took it";
    ASSERT_EQ(second->children().size(), 5000u);
    EXPECT_EQ(second->children().front()->name(), "file 4999");
    // Sizes are 10 + i with i from 0 to 4999, so the largest is 5009 and comes first.
    EXPECT_EQ(second->children().front()->size(), 5009);
    EXPECT_EQ(second->children().back()->size(), 10);
    // 5000 times the base of 10, plus the sum of 0 to 4999: 50,000 + 12,497,500 = 12,547,500.
    EXPECT_EQ(second->size(), 5000 * 10 + 4999 * 5000 / 2);
    EXPECT_EQ(second->children().back()->url(), "/r/file 0");

    // The reserve goes with the last tree that holds it.
    std::weak_ptr<FileTree::SlabReserve> watched = reserve;
    reserve.reset();
    // The second tree still shares ownership of the reserve, so dropping the local pointer does
    // not end it.
    EXPECT_FALSE(watched.expired());
    second.reset();
    EXPECT_TRUE(watched.expired());
}

TEST(FileNode, SortingByKeysGivesTheOrderOfComparingNames) {
    setNaturalOrderLocale("en_US");
    // Runs of equal size long enough to be sorted by keys: first of ASCII
    // names only (quick keys), then with names beyond ASCII (collation keys)
    // and one that is not valid UTF-8 (compared one pair at a time).
    const std::vector<std::string> ascii{"file", "File", "a", "b", "10", "9", "009", "-", "_", ".", " ", "z", "x1", "X01"};
    std::vector<std::string> mixed = ascii;
    mixed.insert(mixed.end(), {"\xC3\x81", "\xC3\xA9", "e", "\xFF"});
    // A fixed seed makes the same names on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const std::vector<std::string>& pieces : {ascii, mixed}) {
        std::vector<Ptr> nodes;
        for (int i = 0; i < 400; ++i) {
            std::string name;
            // The bound is drawn anew at each check but stays between 1 and 4, so a name has one
            // to four pieces.
            for (int k = 0; k < 1 + static_cast<int>(random() % 4); ++k) {
                name += pieces[random() % pieces.size()];
            }
            // Three sizes over 400 nodes give runs of equal size well over a hundred long on
            // average, where names decide the order.
            nodes.push_back(FileNode::makeFile(name, random() % 3, false));
        }
        std::vector<Ptr> expected = nodes;
        // The reference order comes from comparing two nodes at a time, with no keys involved.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Ptr& a, const Ptr& b) { return FileNode::comesBefore(*a, *b); });
        FileNode::sortBySize(nodes);
        // Names are compared, not handles, so two nodes alike in name and size may trade places
        // without failing.
        EXPECT_EQ(names(nodes), names(expected));
    }
}
