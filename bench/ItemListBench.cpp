// dustmere-bench item-list: the item list's rows for a folder of many
// children, as the results screen asks for them when the folder is shown
// and when the tree changes, plus the roles of the rows a list draws.
#include "BenchSupport.h"

#include "core/AppModel.h"
#include "core/NodeRef.h"
#include "map/MapNavigator.h"
#include "results/ItemListModel.h"

#include "scan/FileNode.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace dustmere::bench {
namespace {

FileNode::Ptr folderOf(int children) {
    std::vector<FileNode::Ptr> files;
    files.reserve(static_cast<size_t>(children));
    for (int i = 0; i < children; ++i) {
        files.push_back(FileNode::makeFile("file-" + std::to_string(i) + ".dat", 4096 + (children - i) * 512, false));
    }
    return FileNode::makeRoot("/bench/many", std::nullopt, std::move(files));
}

int runItemList(BenchArguments args) {
    const int count = option(args, "--children") ? std::atoi(std::string(*option(args, "--children")).c_str())
                                                 : 100'000;
    const int repeat = option(args, "--repeat") ? std::atoi(std::string(*option(args, "--repeat")).c_str()) : 20;
    static int argc = 1;
    static char name[] = "dustmere-bench";
    static char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const FileNode::Ptr folder = folderOf(count);
    const FileNode::Ptr other = FileNode::makeRoot("/bench/other", std::nullopt, {FileNode::makeFile("x", 1, false)});
    app::ItemListModel list;
    // What a list of about 30 visible rows reads once the rows are made.
    auto readVisibleRows = [&list] {
        for (int row = 0; row < std::min(30, list.rowCount()); ++row) {
            const QModelIndex index = list.index(row);
            for (int role : list.roleNames().keys()) {
                (void)list.data(index, role);
            }
        }
    };
    const Timing shown = measure(
        repeat, [&](int) { list.setFolder(app::NodeRef(other)); },
        [&] {
            list.setFolder(app::NodeRef(folder));
            readVisibleRows();
        });
    int version = 0;
    const Timing changed = measure(
        repeat, [](int) {},
        [&] {
            list.setVersion(++version);
            readVisibleRows();
        });
    std::printf("item-list: children=%d rows=%d%s%s (each: wall median/wall slowest/processor median)\n", count,
                list.rowCount(), figures("folder_shown", shown).c_str(), figures("tree_changed", changed).c_str());
    return 0;
}

const BenchRegistration registration{
    "item-list", "item-list [--children N] [--repeat N]   the item list's rows of a folder of N children (100,000)",
    runItemList};

} // namespace
} // namespace dustmere::bench
