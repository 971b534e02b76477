#include "scan/FileNode.h"

#include "base/Text.h"

#include <gtest/gtest.h>

using namespace dustmere;
using Ptr = FileNode::Ptr;

namespace {

std::vector<std::string> names(const std::vector<Ptr>& nodes) {
    std::vector<std::string> out;
    for (const Ptr& n : nodes) {
        out.emplace_back(n->name());
    }
    return out;
}

} // namespace

TEST(FileNode, ConstructorsClampSizesAndCount) {
    auto negative = FileNode::makeFile("a", -5, false, {}, 10);
    EXPECT_EQ(negative->size(), 0);
    EXPECT_EQ(negative->clonedBytes(), 0);
    auto clone = FileNode::makeFile("a", 100, false, {}, 250);
    EXPECT_EQ(clone->clonedBytes(), 100);
    EXPECT_EQ(clone->privateBytes(), 0);
    EXPECT_EQ(clone->fileCount(), 1);

    EXPECT_EQ(FileNode::makeAggregate(1, 10)->name(), "1 small file");
    EXPECT_EQ(FileNode::makeAggregate(0, 10)->name(), "0 small files");
    EXPECT_EQ(FileNode::makeAggregate(1234, 10)->name(), "1234 small files");
    EXPECT_TRUE(FileNode::makeAggregate(3, 10)->isAggregate());
    EXPECT_EQ(FileNode::makeAggregate(-3, -10)->fileCount(), 0);

    auto hidden = FileNode::makeVirtual("Hidden space", 42);
    EXPECT_TRUE(hidden->isVirtual());
    EXPECT_EQ(hidden->url(), "/.dustmere-virtual/Hidden space");
    EXPECT_EQ(hidden->fileCount(), 1);
}

TEST(FileNode, RootsAreNamedFromTheirPath) {
    EXPECT_EQ(FileNode::makeRoot("/", std::nullopt, {})->name(), "/");
    EXPECT_EQ(FileNode::makeRoot("/Users/me/Projects/", std::nullopt, {})->name(), "Projects");
    auto named = FileNode::makeRoot("/Users/me/Projects/", "Mine", {});
    EXPECT_EQ(named->name(), "Mine");
    EXPECT_EQ(named->url(), "/Users/me/Projects");
    EXPECT_EQ(named->kind(), FileKind::folder);
}

TEST(FileNode, FoldersSumChildrenAndOrderThemLargestFirstThenByName) {
    setNaturalOrderLocale("en_US");
    auto empty = FileNode::makeFolder("e", false, {});
    EXPECT_EQ(empty->size(), 0);
    EXPECT_EQ(empty->fileCount(), 0);

    auto folder = FileNode::makeFolder("f", false,
                                       {FileNode::makeFile("b", 10, false), FileNode::makeFile("a", 10, false),
                                        FileNode::makeFile("c", 20, false, {}, 5)},
                                       7);
    EXPECT_EQ(names(folder->children()), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(folder->size(), 47);
    EXPECT_EQ(folder->fileCount(), 3);
    EXPECT_EQ(folder->clonedBytes(), 5);
    for (const Ptr& child : folder->children()) {
        EXPECT_EQ(child->parent(), folder);
    }

    auto numbered = FileNode::makeFolder(
        "n", false, {FileNode::makeFile("file10", 1, false), FileNode::makeFile("file9", 1, false)});
    EXPECT_EQ(names(numbered->children()), (std::vector<std::string>{"file9", "file10"}));
}

TEST(FileNode, ExcludedItemsPropagateUpWhenBuilt) {
    auto inner = FileNode::makeFolder("inner", false, {});
    inner->setHasExcludedItems(true);
    inner->setChildren({}, 0);
    EXPECT_TRUE(inner->containsExcludedItems());
    auto outer = FileNode::makeFolder("outer", false, {inner});
    EXPECT_TRUE(outer->containsExcludedItems());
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
    EXPECT_EQ(root->descendant("/data/root/./sub/../sub//x.txt"), file);
    EXPECT_EQ(sub->descendant("/data/root/other"), nullptr);
    EXPECT_EQ(sub->descendant("/data/root"), nullptr);
    EXPECT_EQ(root->descendant("/data/root/SUB"), nullptr); // names compare byte for byte
    EXPECT_TRUE(file->hasAncestor(*root));
    EXPECT_FALSE(file->hasAncestor(*file));
    EXPECT_FALSE(file->hasAncestor(*sibling));
    EXPECT_EQ(names(file->pathFromRoot()), (std::vector<std::string>{"root", "sub", "x.txt"}));
    EXPECT_EQ(file->root(), root);
    EXPECT_EQ(root->nodeCount(), 5);
    EXPECT_DOUBLE_EQ(sub->fractionOfParent(), 0.75);
    EXPECT_DOUBLE_EQ(root->fractionOfParent(), 1.0);
}

TEST(FileNode, NamesThatAreNotUtf8AreKeptExactly) {
    std::string name = "caf\xE9.txt"; // Latin-1, not UTF-8
    auto file = FileNode::makeFile(name, 1, false);
    auto root = FileNode::makeRoot("/r", std::nullopt, {file});
    EXPECT_EQ(file->name(), name);
    EXPECT_EQ(root->child(name), file);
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

    EXPECT_EQ(root->removeFromParent(), 0);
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
    z->children().front()->removeFromParent();
    EXPECT_EQ(names(top->children()), (std::vector<std::string>{"y", "z"}));
}

TEST(FileNode, WeakReferencesSeeNodesGoAndSurvivorsLoseTheirParent) {
    std::weak_ptr<FileNode> weakRoot;
    Ptr survivor = FileNode::makeFile("s", 1, false);
    {
        auto root = FileNode::makeRoot("/r", std::nullopt, {survivor, FileNode::makeFile("t", 1, false)});
        weakRoot = root;
        EXPECT_EQ(survivor->parent(), root);
    }
    EXPECT_TRUE(weakRoot.expired());
    EXPECT_EQ(survivor->parent(), nullptr);
    EXPECT_TRUE(survivor->isRoot());
}

TEST(FileNode, DeepTreesAreFreedWithoutRecursion) {
    // Deep enough that a recursive destructor would overflow the stack.
    Ptr node = FileNode::makeFile("leaf", 1, false);
    for (int i = 0; i < 300'000; ++i) {
        node = FileNode::makeFolder("d", false, {node});
    }
    EXPECT_EQ(node->size(), 1);
    node.reset();
    SUCCEED();
}
