/*
 * Tests the batch that moves items to the Trash one by one, mostly with pretend moves and checks
 * handed in as functions, so that failures can be staged without touching files.
 * BatchTrasher::prepare reduces a list to distinct, outermost items. BatchTrasher::run first asks
 * the check about an item and then calls the move, and it records the outcome in a TrashReport
 * while a TrashProgress counts along. The places and identities kept in the report are what
 * sweepEntries() later needs to put items back, so the last test moves a real file.
 */
#include "trash/BatchTrasher.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using namespace dustmere;

namespace {

std::vector<std::string> urls(const std::vector<TrashItem>& items) {
    std::vector<std::string> out;
    for (const TrashItem& item : items) {
        out.push_back(item.url);
    }
    return out;
}

// A move that puts nothing anywhere and reports a place in a pretend Trash.
TrashMoveResult pretendMove(const std::string& path) {
    return TrashMoveResult::movedTo("/trash/files/" + std::string(lastPathComponent(path)));
}

} // namespace

TEST(BatchTrasher, PrepareKeepsFirstOccurrencesOutermostItemsInInputOrder) {
    // "/a/b/c" is dropped although its folder "/a/b" comes later in the list. "/a/./b/" is "/a/b"
    // once normalised and so a duplicate. "/a/bc" merely shares letters with "/a/b", and "/A/b/c"
    // differs in case, so both stay.
    std::vector<TrashItem> items{
        {"/a/b/c", 1}, {"/x", 2},   {"/a/b", 3},   {"/a/./b/", 4}, {"/a/bc", 5},
        {"/A/b/c", 6}, {"/x/y", 7}, {"/q/r/s", 8}, {"/q/r/s", 9},
    };
    std::vector<TrashItem> prepared = BatchTrasher::prepare(items);
    EXPECT_EQ(urls(prepared), (std::vector<std::string>{"/x", "/a/b", "/a/bc", "/A/b/c", "/q/r/s"}));
    EXPECT_EQ(prepared[1].size, 3); // the first occurrence's size
    EXPECT_EQ(prepared[4].size, 8);
    // Every absolute path lies below "/", including the one listed before it.
    EXPECT_EQ(urls(BatchTrasher::prepare(std::vector<TrashItem>{{"/a", 1}, {"/", 1}, {"/b", 1}})),
              std::vector<std::string>{"/"});
    EXPECT_TRUE(BatchTrasher::prepare({}).empty());
}

TEST(TrashItem, SizesAreNeverNegative) {
    EXPECT_EQ(TrashItem("/a", -5).size, 0);
    TrashReport report;
    // The negative size counts as 0 and does not lower the sum: 0 + 10 = 10.
    report.moved = {{"/a", -5}, {"/b", 10}};
    EXPECT_EQ(report.movedBytes(), 10);
}

TEST(BatchTrasher, AVetoAndAFailedMoveNeverStopTheBatch) {
    std::vector<TrashItem> items{{"/h/one", 1}, {"/h/two", 2}, {"/h/three", 3}, {"/h/four", 4}};
    // The first function is the move, the second the check made before it. A text from the check
    // refuses the item and becomes its failure message; nullopt lets it go ahead.
    BatchTrasher trasher(
        [](const TrashItem& item) {
            return item.url == "/h/three" ? TrashMoveResult::failed("Permission denied") : pretendMove(item.url);
        },
        [](const TrashItem& item) -> std::optional<std::string> {
            if (item.url == "/h/two") {
                return "no longer there";
            }
            return std::nullopt;
        });
    TrashProgress progress;
    TrashReport report = trasher.run(items, progress);

    EXPECT_EQ(urls(report.moved), (std::vector<std::string>{"/h/one", "/h/four"}));
    EXPECT_EQ(report.failures, (std::vector<TrashFailure>{{"/h/two", "no longer there"},
                                                          {"/h/three", "Permission denied"}}));
    // A refused item is listed here as well as among the failures, while the failed move of
    // "/h/three" is a failure only.
    EXPECT_EQ(report.vetoedIDs, std::set<std::string>{"/h/two"});
    EXPECT_EQ(report.trashedLocations.at("/h/four"), "/trash/files/four");
    EXPECT_TRUE(report.trashedIdentities.empty()); // nothing real stands there
    EXPECT_EQ(report.skipped, 0);
    // Refused and failed items count as done, so the progress still reaches 4 of 4.
    EXPECT_EQ(progress.snapshot(), (TrashProgress::Snapshot{4, 4, "four"}));
}

TEST(BatchTrasher, NothingThrownForOneItemEscapesTheBatch) {
    std::vector<TrashItem> items{{"/h/one", 1}, {"/h/two", 2}, {"/h/three", 3}, {"/h/four", 4}};
    BatchTrasher trasher(
        [](const TrashItem& item) {
            if (item.url == "/h/two") {
                // Position 1 lies beyond the end of an empty string, so substr throws an exception
                // from the standard library.
                std::string().substr(1); // std::out_of_range
            }
            if (item.url == "/h/three") {
                throw 42; // not even an exception type
            }
            return pretendMove(item.url);
        },
        [](const TrashItem& item) -> std::optional<std::string> {
            if (item.url == "/h/four") {
                throw std::runtime_error("the check broke");
            }
            return std::nullopt;
        });
    TrashProgress progress;
    TrashReport report;
    ASSERT_NO_THROW(report = trasher.run(items, progress));
    EXPECT_EQ(urls(report.moved), std::vector<std::string>{"/h/one"});
    // Two failures come from the move and one from the check; all get the same general message,
    // and "/h/one" still goes through.
    ASSERT_EQ(report.failures.size(), 3u);
    for (const TrashFailure& failure : report.failures) {
        EXPECT_EQ(failure.message, BatchTrasher::unexpectedErrorMessage) << failure.url;
    }
    EXPECT_TRUE(report.vetoedIDs.empty()); // a broken check is no refusal
    EXPECT_EQ(progress.snapshot().done, 4);
}

TEST(BatchTrasher, StoppingPartWayAccountsForEveryItem) {
    std::vector<TrashItem> items;
    for (int i = 1; i <= 10; ++i) {
        items.push_back({"/h/item" + std::to_string(i), i});
    }
    std::stop_source stop;
    BatchTrasher trasher([&](const TrashItem& item) {
        // The request arrives in the middle of the fifth move. It takes effect before the sixth,
        // which gives five moved and five not attempted, together the ten given.
        if (item.url == "/h/item5") {
            stop.request_stop(); // while the fifth is moving: it still completes
        }
        return pretendMove(item.url);
    });
    TrashProgress progress;
    TrashReport report = trasher.run(items, progress, stop.get_token());
    EXPECT_EQ(report.moved.size(), 5u);
    EXPECT_EQ(report.skipped, 5);
    EXPECT_EQ(urls(report.notAttempted).front(), "/h/item6");
    EXPECT_EQ(report.notAttempted.size(), 5u);
    EXPECT_EQ(progress.snapshot().done, 5);
    EXPECT_EQ(progress.snapshot().currentName, "item5");

    // With a token that is stopped from the start, nothing is moved, but the total is still set so
    // that the progress shows 0 of 10.
    std::stop_source stopped;
    stopped.request_stop();
    TrashProgress untouched;
    TrashReport nothing = trasher.run(items, untouched, stopped.get_token());
    EXPECT_TRUE(nothing.moved.empty());
    EXPECT_EQ(nothing.skipped, 10);
    EXPECT_EQ(untouched.snapshot().done, 0);
    EXPECT_EQ(untouched.snapshot().total, 10);
}

TEST(BatchTrasher, AMoveWithoutAKnownPlaceCannotBePutBack) {
    // The move succeeded, but the place in the Trash is unknown. The item counts as moved, yet
    // without a location there is nothing to restore it from, so it gives no sweep entry.
    BatchTrasher trasher([](const TrashItem&) { return TrashMoveResult::movedTo(std::nullopt); });
    TrashProgress progress;
    TrashReport report = trasher.run(std::vector<TrashItem>{{"/h/a", 1}}, progress);
    EXPECT_EQ(report.moved.size(), 1u);
    EXPECT_TRUE(report.trashedLocations.empty());
    EXPECT_TRUE(report.sweepEntries().empty());

    // The progress of the previous run is used again to show that a run resets it. A total of 0
    // must give the fraction 0.0 and no division by zero.
    TrashReport empty = trasher.run({}, progress);
    EXPECT_EQ(empty, TrashReport{});
    EXPECT_EQ(progress.snapshot().total, 0);
    EXPECT_EQ(progress.snapshot().fraction(), 0.0);
    EXPECT_EQ((TrashProgress::Snapshot{1, 2, ""}).fraction(), 0.5);
}

TEST(BatchTrasher, IdentityIsReadWhereTheItemWent) {
    auto scratch = test::currentTestHome().scratch();
    test::writeFile(scratch / "before/file", "content");
    std::filesystem::create_directories(scratch / "after");
    BatchTrasher trasher([&](const TrashItem& item) {
        std::string target = (scratch / "after/file").string();
        // A real rename, because the identity is read from the disk at the place the move reports.
        std::filesystem::rename(item.url, target);
        return TrashMoveResult::movedTo(target + "/"); // stored normalised
    });
    TrashProgress progress;
    const std::string item = (scratch / "before/file").string();
    TrashReport report = trasher.run(std::vector<TrashItem>{{item, 7}}, progress);
    // The identity is filed under the path the item came from, not the one it went to.
    ASSERT_EQ(report.trashedIdentities.count(item), 1u);
    EXPECT_EQ(report.trashedIdentities.at(item), *TrashIdentity::read((scratch / "after/file").string()));
    auto entries = report.sweepEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].trashed, (scratch / "after/file").string());
    EXPECT_EQ(entries[0].size, 7);
}
