// The scan tree's thread contract: once a tree is handed over, several
// readers walk it off the main thread while the main thread takes swept
// nodes out of it. Each reader sees every child list whole (as it was before
// a removal or after it), every size whole, and walks up parents that are
// there or cut out. scripts/test runs this as it is; it is also the test to
// run under ThreadSanitizer (the README's Development notes say how).
#include "scan/FileNode.h"
#include "scan/FileTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

using namespace dustmere;
using Ptr = FileNode::Ptr;

namespace {

// 24 folders of 150 files each, half of them with a folder of 20 files inside.
Ptr makeTree(std::vector<Ptr>& leaves) {
    std::vector<Ptr> folders;
    for (int f = 0; f < 24; ++f) {
        std::vector<Ptr> children;
        for (int i = 0; i < 150; ++i) {
            children.push_back(FileNode::makeFile("file" + std::to_string(i), 1 + (i * 37 + f * 11) % 5000, false));
            leaves.push_back(children.back());
        }
        if (f % 2 == 0) {
            std::vector<Ptr> inner;
            for (int i = 0; i < 20; ++i) {
                inner.push_back(FileNode::makeFile("inner" + std::to_string(i), 100 + i, false));
            }
            children.push_back(FileNode::makeFolder("nested", false, std::move(inner)));
        }
        folders.push_back(FileNode::makeFolder("folder" + std::to_string(f), false, std::move(children)));
    }
    Ptr root = FileNode::makeRoot("/data", std::nullopt, std::move(folders));
    // The factories' nodes were copied into the root's tree: the leaves to sweep are those.
    leaves.clear();
    std::vector<const FileNode*> stack{root.get()};
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        for (FileNode::Ref child : node->children()) {
            if (child->isDirectory()) {
                stack.push_back(child.get());
            } else {
                leaves.push_back(child);
            }
        }
    }
    return root;
}

// One walk of the whole tree as a reader does it; counts what no whole list
// could show: a node twice in one list, a child whose parent is another
// node, a negative size, a path that does not end in the child's name.
int faultsInOneWalk(const FileNode& root) {
    int faults = 0;
    std::vector<const FileNode*> stack{&root};
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        std::unordered_set<const FileNode*> seen;
        for (FileNode::Ref child : node->children()) {
            if (!seen.insert(child.get()).second) {
                ++faults;
            }
            const FileNode::Ref up = child->parentRef();
            if ((up && up.get() != node) || child->size() < 0 || child->fileCount() < 0) {
                ++faults;
            }
            if (!child->url().ends_with(child->name())) {
                ++faults;
            }
            if (child->isDirectory()) {
                stack.push_back(child.get());
            }
        }
    }
    return faults;
}

} // namespace

TEST(FileTreeThreads, ReadersWalkWhileSweepsRemoveNodes) {
    std::vector<Ptr> leaves;
    const Ptr root = makeTree(leaves);
    std::shuffle(leaves.begin(), leaves.end(), std::mt19937(31));

    std::atomic<bool> sweeping{true};
    std::atomic<int> walks{0};
    std::atomic<int> faults{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            do {
                faults += faultsInOneWalk(*root);
                ++walks;
            } while (sweeping.load());
        });
    }
    while (walks.load() < 3) {
        std::this_thread::yield();
    }
    // Sweeps as the main thread makes them: single items, and batches that
    // hold items of one folder, of several, and a folder with its contents.
    size_t next = 0;
    for (int sweep = 0; next < leaves.size() * 3 / 4; ++sweep) {
        if (sweep % 3 == 0) {
            leaves[next++]->removeFromParent();
            continue;
        }
        const size_t count = std::min<size_t>(25, leaves.size() - next);
        std::vector<Ptr> batch(leaves.begin() + static_cast<std::ptrdiff_t>(next),
                               leaves.begin() + static_cast<std::ptrdiff_t>(next + count));
        next += count;
        if (sweep % 7 == 0) {
            if (Ptr nested = root->descendant("/data/folder" + std::to_string(sweep % 24) + "/nested")) {
                batch.push_back(nested);
                if (!nested->children().empty()) {
                    batch.push_back(nested->children().front()); // inside a folder of the same batch
                }
            }
        }
        FileNode::removeFromParents(batch);
    }
    sweeping = false;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(faults.load(), 0);
    EXPECT_GT(walks.load(), 3);

    // What is left adds up, in the children order, and no swept node is reachable.
    std::vector<const FileNode*> stack{root.get()};
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        int64_t sum = 0;
        int64_t files = 0;
        const FileNode* previous = nullptr;
        for (FileNode::Ref child : node->children()) {
            EXPECT_FALSE(child->isCutOut());
            sum += child->size();
            files += child->fileCount();
            if (previous) {
                EXPECT_FALSE(FileNode::comesBefore(*child, *previous)) << child->url();
            }
            previous = child.get();
            stack.push_back(child.get());
        }
        if (node->isDirectory()) {
            EXPECT_EQ(node->size(), sum) << node->url();
            EXPECT_EQ(node->fileCount(), files) << node->url();
        }
    }
    for (size_t i = 0; i < next; ++i) {
        EXPECT_TRUE(leaves[i]->isCutOut());
        EXPECT_FALSE(root->descendant(leaves[i]->url()));
    }
}

// A batch takes a folder and something inside it once: the ancestors shrink
// by the folder's size only, and both read as cut out.
TEST(FileTreeThreads, ABatchCountsANestedItemOnce) {
    Ptr inner = FileNode::makeFile("inner", 10, false);
    Ptr folder = FileNode::makeFolder("folder", false, {inner, FileNode::makeFile("other", 5, false)});
    Ptr root = FileNode::makeRoot("/r", std::nullopt, {folder, FileNode::makeFile("kept", 7, false)});
    Ptr innerInRoot = root->descendant("/r/folder/inner");
    Ptr folderInRoot = root->descendant("/r/folder");
    const std::vector<Ptr> batch{innerInRoot, folderInRoot, innerInRoot};
    EXPECT_EQ(FileNode::removeFromParents(batch), 15);
    EXPECT_EQ(root->size(), 7);
    EXPECT_EQ(root->fileCount(), 1);
    EXPECT_TRUE(innerInRoot->isCutOut());
    EXPECT_TRUE(folderInRoot->isCutOut());
    EXPECT_EQ(folderInRoot->size(), 15); // a swept node keeps its subtree
    EXPECT_EQ(FileNode::removeFromParents(batch), 0); // nothing left to take out
}
