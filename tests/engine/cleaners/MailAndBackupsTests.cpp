/*
 * Checks two cleaners: one offers the copies that Mail keeps of opened attachments, the other
 * picks out device backups with a newer one of the same device. The mail tests write files below
 * the test home and pass in their own readers for dates and sizes, so the outcome rests on chosen
 * numbers; a copy changed after saving must stay blocked. The backup tests feed plain lists to the
 * grouping and compare order, names and byte sums. For each cleaner a recheck test asks about
 * single paths, where a near miss in place or spelling must be refused.
 */
#include "TestHome.h"
#include "Unprivileged.h"
#include "cleaners/BackupRetention.h"
#include "cleaners/MailDownloads.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// Seconds since the clock's epoch. Fractions survive down to the clock's tick, which lets the
// tests tell 102 from 102.5.
TimePoint at(double seconds) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds)));
}

// Dates by file name, for copies whose history a test sets out.
MailDownloads::DateReader datesByName(std::map<std::string, MailDownloads::Dates> dates) {
    // The map moves into the lambda, so the reader owns its dates and can be used after this
    // function has returned.
    return [dates = std::move(dates)](const std::string& path) {
        const auto found = dates.find(fs::path(path).filename().string());
        // A name that isn't listed gets two equal dates and so counts as unedited; a test lists
        // only the files whose dates matter. The lookup uses the last path component alone, so
        // files of the same name in different folders share their dates.
        return found == dates.end() ? MailDownloads::Dates{at(0), at(0)} : found->second;
    };
}

DeviceBackup backup(std::string folder, std::string name, std::optional<double> date, int64_t size,
                    std::optional<std::string> identifier) {
    // A backup without a date keeps an empty value instead of the epoch, because the grouping
    // treats undated backups differently from very old ones.
    std::optional<TimePoint> when;
    if (date) {
        when = at(*date);
    }
    return {std::move(folder), std::move(name), when, size, std::move(identifier)};
}

// Reduces the backups to their folders, so one comparison checks both which backups are there and
// their order.
std::vector<std::string> folders(const std::vector<DeviceBackup>& backups) {
    std::vector<std::string> out;
    for (const DeviceBackup& backup : backups) {
        out.push_back(backup.folder);
    }
    return out;
}

} // namespace

TEST(MailDownloads, TheEditRule) {
    // Each pair is the creation date, then the modification date. Two seconds of difference are
    // still allowed: 100 to 102 is unedited, 100 to 102.5 is edited. A modification before the
    // creation is no edit, while a missing date on either side counts as one, so a copy of unknown
    // history is kept.
    const std::pair<MailDownloads::Dates, bool> cases[] = {
        {{at(100), at(102)}, false},     {{at(100), at(102.5)}, true},    {{at(100), at(99)}, false},
        {{std::nullopt, at(100)}, true}, {{at(100), std::nullopt}, true}, {{}, true},
    };
    for (const auto& [dates, edited] : cases) {
        EXPECT_EQ(MailDownloads::wasModifiedAfterSaving(dates), edited);
    }
}

class MailDownloadsTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: mail needs home, and folder is read
    // from mail. Moving one of them up would read a member that isn't built yet.
    fs::path home = test::currentTestHome().home();
    MailDownloads mail = MailDownloads::forUser(PlatformLocations::forHome(home.string()));
    fs::path folder = mail.folder;
    // Gives the length of the file name as its size, so the expected sizes are known without
    // writing that much data: "report.pdf" is 10.
    MailDownloads::SizeReader sizes = [](const std::string& path) -> int64_t {
        return static_cast<int64_t>(fs::path(path).filename().string().size());
    };
};

TEST_F(MailDownloadsTest, TheScan) {
    EXPECT_EQ(folder, home / "Library/Containers/com.apple.mail/Data/Library/Mail Downloads");
    // This has to come before the writes below, which bring the folder into being.
    EXPECT_TRUE(mail.scan(MailDownloads::fileDates, sizes).empty()) << "a missing folder gives nothing";

    test::writeFile(folder / "report.pdf", "r");
    test::writeFile(folder / "edited.docx", "e");
    test::writeFile(folder / "undated.txt", "u");
    test::writeFile(folder / ".hidden", "h");
    test::writeFile(folder / "Album/photo.jpg", "p");
    test::writeFile(folder / "Album/.DS_Store", "d");
    test::writeFile(folder / "Notes/a.txt", "a");
    test::writeFile(folder / "Notes/.draft", "n");
    // The two hidden files inside folders have the same dates, 800 seconds apart, so only their
    // names can explain why Album passes and Notes does not.
    const auto dates = datesByName({
        {"report.pdf", {at(100), at(102)}},
        {"edited.docx", {at(100), at(102.5)}},
        {"undated.txt", {std::nullopt, at(100)}},
        {".DS_Store", {at(100), at(900)}},
        {".draft", {at(100), at(900)}},
    });
    const std::vector<ExtraJunkItem> items = mail.scan(dates, sizes);
    // The map points into items, which is const and outlives it; a change to the vector would
    // leave the pointers dangling.
    std::map<std::string, const ExtraJunkItem*> byName;
    for (const ExtraJunkItem& item : items) {
        byName[fs::path(item.url).filename().string()] = &item;
        EXPECT_EQ(item.level, SafetyLevel::regenerates);
    }
    // Eight files make five items: .hidden at the top level is left out, and Album and Notes each
    // count as one item whatever they hold. The assertion stops the test before items[0] is read
    // from a list of the wrong length.
    ASSERT_EQ(items.size(), 5u);
    // The size reader gives 11 to both edited.docx and undated.txt, so first place here also
    // depends on how the scan orders equal sizes.
    EXPECT_EQ(fs::path(items[0].url).filename(), "edited.docx"); // largest name, largest size
    EXPECT_TRUE(byName.at("report.pdf")->canTrash());
    // The item carries the modification date, 102, not the creation date, 100.
    EXPECT_EQ(byName.at("report.pdf")->date, at(102));
    // An edited copy is still listed; it carries the reason why it can't be trashed.
    EXPECT_EQ(byName.at("edited.docx")->blockedReason, MailDownloads::editedReason);
    EXPECT_FALSE(byName.at("undated.txt")->canTrash());
    EXPECT_TRUE(byName.at("Album")->canTrash()) << "only .DS_Store changed";
    EXPECT_FALSE(byName.at("Notes")->canTrash()) << "a hidden file of another name changed";
    // No such file exists and the reader has no entry for it, so it gets equal dates and isn't
    // taken as edited.
    EXPECT_FALSE(MailDownloads::isEdited((folder / "gone.pdf").string(), dates));
}

TEST_F(MailDownloadsTest, RealDatesOfTheFileSystem) {
    const fs::path copy = folder / "copy.pdf";
    test::writeFile(copy, "x");
    const MailDownloads::Dates dates = MailDownloads::fileDates(copy.string());
    // Without a creation time the edit rule would call the copy edited whatever its modification
    // time, and the checks below would prove nothing.
    if (!dates.created) {
        GTEST_SKIP() << "this file system records no creation time";
    }
    // The modification time is set relative to the creation time that was read, so both sides of
    // the two-second limit can be hit exactly.
    ASSERT_TRUE(test::setModificationTime(copy, *dates.created + std::chrono::seconds(2)));
    EXPECT_FALSE(MailDownloads::isEdited(copy.string()));
    ASSERT_TRUE(test::setModificationTime(copy, *dates.created + std::chrono::milliseconds(2500)));
    EXPECT_TRUE(MailDownloads::isEdited(copy.string()));
    // A missing file gives two empty dates and no error; the edit rule then reads them as edited.
    EXPECT_EQ(MailDownloads::fileDates((folder / "missing").string()), MailDownloads::Dates{});
}

TEST_F(MailDownloadsTest, AFolderCopyThatCannotBeWalkedCountsAsEdited) {
    const fs::path copy = folder / "Locked";
    test::writeFile(copy / "a.txt", "a");
    // With equal dates everywhere, a failed walk is the only thing left that can make the copy
    // count as edited. The assertion below confirms that it counts as unedited while it can still
    // be read.
    const auto sameDates = [](const std::string&) { return MailDownloads::Dates{at(0), at(0)}; };
    ASSERT_FALSE(MailDownloads::isEdited(copy.string(), sameDates));
    // Every folder on the way may be searched by the other user; the copy
    // itself may not be read.
    for (fs::path step = copy.parent_path(); step != step.root_path(); step = step.parent_path()) {
        ::chmod(step.c_str(), 0755);
        // The test's own root is the last folder to be opened up; the folders above it keep their
        // modes.
        if (step == test::currentTestHome().root()) {
            break;
        }
    }
    ::chmod(copy.c_str(), 0700);
    // The question is asked as another user because permission bits don't hold back root. The
    // answer comes back as a number, 1 for edited, and an empty result fails the test before it is
    // read.
    const std::optional<int> edited =
        test::runAsUnprivileged([&] { return MailDownloads::isEdited(copy.string(), sameDates) ? 1 : 0; });
    ASSERT_TRUE(edited);
    EXPECT_EQ(*edited, 1);
}

TEST_F(MailDownloadsTest, TheRecheck) {
    test::writeFile(folder / "sub/file.pdf", "x");
    test::writeFile(home / "Library/Containers/com.apple.mail/Data/Library/Mail/secret.emlx", "x");
    // The check goes by the path: file.pdf directly in the folder was never written and is still
    // accepted. The folder itself, its neighbour Mail and a spelling that differs only in case are
    // refused.
    const std::pair<fs::path, bool> cases[] = {
        {folder / "sub/file.pdf", true},
        {folder / "file.pdf", true},
        {folder, false},
        {home / "Library/Containers/com.apple.mail/Data/Library/Mail/secret.emlx", false},
        {home / "Library/Containers/com.apple.mail/Data/Library/mail downloads/file.pdf", false},
        {home / "Documents/file.pdf", false},
    };
    for (const auto& [path, allowed] : cases) {
        EXPECT_EQ(mail.contains(path.string()), allowed) << path;
    }
}

TEST(BackupRetention, Groups) {
    const std::vector<DeviceBackup> backups{
        backup("/b/1", "Ann's iPhone", 100, 10, "ABC"),
        backup("/b/2", "ann's phone", 300, 20, "abc"),         // the same device: identifiers ignore case
        backup("/b/3", "Ann's iPhone", 200, 30, std::nullopt), // no identifier: grouped by name
        backup("/b/4", "ANN'S IPHONE", 100, 40, ""),
        backup("/b/5", "Pad", std::nullopt, 50, "pad"),
        backup("/b/6", "Pad", std::nullopt, 60, "pad"),
        backup("/b/7", "Solo", 100, 70, "solo"),
        backup("/b/8", "Ann's iPhone", 300, 80, "ABC"), // dated as the newest: kept
    };
    const std::vector<BackupDeviceGroup> groups = BackupRetention::groups(backups);
    // Groups with more older bytes come first: 40 for the two without an identifier, 10 for "abc",
    // then two with nothing older. An empty identifier works like a missing one, which puts /b/4
    // beside /b/3.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].id, "name:ann's iphone");
    EXPECT_EQ(groups[0].deviceName, "Ann's iPhone");
    EXPECT_EQ(folders(groups[0].backups), (std::vector<std::string>{"/b/3", "/b/4"}));
    EXPECT_EQ(groups[0].olderBytes(), 40);
    EXPECT_EQ(groups[1].id, "abc");
    // The name isn't simply that of the first backup in the list, since /b/2 is called "ann's
    // phone".
    EXPECT_EQ(groups[1].deviceName, "Ann's iPhone");
    EXPECT_EQ(folders(groups[1].backups), (std::vector<std::string>{"/b/2", "/b/8", "/b/1"}));
    EXPECT_EQ(folders(groups[1].olderBackups()), (std::vector<std::string>{"/b/1"}));
    // /b/2 and /b/8 share the newest date, 300, so neither is older and only the 10 bytes of /b/1
    // count.
    EXPECT_EQ(groups[1].olderBytes(), 10);
    // No older bytes: by device name.
    EXPECT_EQ(groups[2].deviceName, "Pad");
    // With no dates there is no telling which backup is newest, so the group names none and offers
    // nothing as older.
    EXPECT_EQ(groups[2].newest(), nullptr);
    EXPECT_TRUE(groups[2].olderBackups().empty());
    EXPECT_EQ(groups[3].deviceName, "Solo");
    EXPECT_EQ(groups[3].olderBytes(), 0);

    // Equal older bytes: the device name that sorts first comes first.
    const std::vector<DeviceBackup> tied{
        backup("/b/z1", "Zed", 1, 5, "z"),
        backup("/b/z2", "Zed", 2, 5, "z"),
        backup("/b/a1", "Amy", 1, 5, "a"),
        backup("/b/a2", "Amy", 2, 5, "a"),
    };
    const auto tiedGroups = BackupRetention::groups(tied);
    EXPECT_EQ(tiedGroups[0].deviceName, "Amy");
    EXPECT_EQ(tiedGroups[1].deviceName, "Zed");
    // Compared word for word, so a change to the warning has to be made here too.
    EXPECT_EQ(
        std::string(BackupRetention::encryptedWarning),
        "Encrypted backups also hold saved passwords, Health and Wi-Fi data. You can put them back from the "
        "Trash until you empty it.");
}

TEST(BackupRetention, TheRecheck) {
    const fs::path home = test::currentTestHome().home();
    const PlatformLocations locations = PlatformLocations::forHome(home.string());
    const fs::path root = home / "Library/Application Support/MobileSync/Backup";
    fs::create_directories(root / "old/inner");
    fs::create_directories(root / "new");
    // The three share one identifier and form one group with "new" as its newest. By date
    // "Elsewhere" is older as well, so only its place outside the backups folder can get it
    // refused.
    const std::vector<DeviceBackup> current{
        backup((root / "old").string(), "Phone", 100, 10, "id"),
        backup((root / "new").string(), "Phone", 200, 10, "id"),
        backup((home / "Elsewhere").string(), "Phone", 50, 10, "id"),
    };
    const std::pair<fs::path, bool> cases[] = {
        {root / "old", true},
        {root / "new", false},       // the newest is kept
        {root / "old/inner", false}, // inside a backup
        {home / "Elsewhere", false}, // outside the backups folder
        {home / "Library/Application Support/MobileSync/backup/old", false},
        {root / "unlisted", false},
    };
    for (const auto& [path, older] : cases) {
        EXPECT_EQ(BackupRetention::isOlderBackup(path.string(), locations, current), older) << path;
    }
    // Regrouped as things are now: a backup that became the newest is refused.
    EXPECT_FALSE(BackupRetention::isOlderBackup((root / "old").string(), locations, {&current[0], 1}));
}
