/*
 * Runs the scanner on a real Downloads folder in the test home and checks what it lists, what it
 * leaves out, and how it reports a folder it cannot list. Files, links, permissions and extended
 * attributes are set up on disk first, then one scan is made and its entries are looked up by
 * name, since the order of a directory is not fixed. One test lets wget and curl fetch from a
 * small local server and follows their attributes through to the groups by site. The last goes one
 * level up to DownloadsFolder, which turns the outcome into a state.
 */
#include "files/DownloadGrouping.h"
#include "files/DownloadsFolder.h"
#include "files/DownloadsScanner.h"

#include "TestHome.h"
#include "Unprivileged.h"
#include "sys/FileStat.h"
#include "sys/ProcessRunner.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// Sets the attribute directly, on a link itself if the path is one. The length is passed along and
// nothing is decoded, so values may hold arbitrary bytes, including ones that are not UTF-8.
bool setOwnAttribute(const fs::path& path, const std::string& name, const std::string& value) {
    return ::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

// Names are unique within one folder, so no entry is lost here. A lookup with at() throws if the
// item was not listed, which fails the test.
std::map<std::string, DownloadEntry> entriesByName(const std::vector<DownloadEntry>& entries) {
    std::map<std::string, DownloadEntry> map;
    for (const DownloadEntry& e : entries) {
        map.emplace(std::string(e.name()), e);
    }
    return map;
}

std::set<std::string> entryNames(const std::vector<DownloadEntry>& entries) {
    std::set<std::string> names;
    for (const DownloadEntry& e : entries) {
        names.emplace(e.name());
    }
    return names;
}

// An HTTP server on 127.0.0.1 that answers every request with the same
// small body, for real download tools to fetch from.
class LocalHttpServer {
public:
    // The port in the address is left at zero, so the system picks a free one, and getsockname
    // then tells which. If any step fails, port() stays 0 and no thread is started, which the test
    // checks before it uses the server.
    LocalHttpServer() {
        // Close-on-exec keeps the socket out of the wget and curl processes that the test starts
        // while the server runs.
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        // Started last, once the socket is listening and the port is stored, so the thread never
        // sees a half-built server.
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters. The flag is set first, then the shutdown wakes the thread out of a
    // blocking accept, which closing the descriptor would not reliably do. The socket is closed
    // only after the join, so its number cannot be reused while the thread still works with it.
    ~LocalHttpServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(listener_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    // Runs on the server's own thread and handles one connection at a time, until the listener is
    // shut down or accept fails.
    void serve() {
        while (!stopping_) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                return;
            }
            std::string request;
            char buffer[4096];
            // Reads up to the blank line that ends the request headers, which may arrive in
            // several pieces. The content is not looked at. If the client closes early, the loop
            // ends and the answer is sent all the same.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                request.append(buffer, static_cast<size_t>(got));
            }
            const std::string body = "installer bytes";
            // The length and the closed connection both mark the end of the body, so a client does
            // not wait for more, and each request gets a connection of its own.
            const std::string response = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                         "Content-Length: " + std::to_string(body.size()) +
                                         "\r\nConnection: close\r\n\r\n" + body;
            (void)!::write(connection, response.data(), response.size());
            ::close(connection);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    // Written by the thread that destroys the server and read by the serving thread, hence atomic.
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

// Provides an existing, empty Downloads folder. Tests that need a second folder place it beside
// this one, so it does not show up in the listing.
class DownloadsScannerTest : public ::testing::Test {
protected:
    fs::path downloads = test::currentTestHome().home() / "Downloads";
    void SetUp() override { fs::create_directories(downloads); }
};

} // namespace

TEST_F(DownloadsScannerTest, ListsTheTopLevelAsItsItemsWithoutHiddenOrUnfinishedOnes) {
    test::writeFile(downloads / "app_1.0_amd64.deb", std::string(10'000, 'd'));
    test::writeFile(downloads / ".hidden.iso", "h");
    fs::create_directories(downloads / ".cache/deep");
    // Mixed case on purpose: the endings of unfinished downloads have to be recognised whatever
    // their case.
    test::writeFile(downloads / "movie.MP4.Part", "p");
    test::writeFile(downloads / "x.download", "p");
    test::writeFile(downloads / "y.crdownload", "p");
    test::writeFile(downloads / "z.partial", "p");
    test::writeFile(downloads / "w.OPDOWNLOAD", "p");
    fs::create_directories(downloads / "Bundle.crdownload/inside"); // folders too
    // The name equals one of the unfinished endings but has no dot before it, so it is an ordinary
    // file. The same goes for "part" below.
    test::writeFile(downloads / "download", "listed: no extension");
    test::writeFile(downloads / "part", "listed");
    test::writeFile(downloads / "photos/a.jpg", std::string(5'000, 'j'));
    // Points at a real folder with content, so following it would show up both as a folder entry
    // and as a second call for its size.
    fs::create_directory_symlink(downloads / "photos", downloads / "link-to-photos");
    fs::create_symlink("/nonexistent/target", downloads / "dangling");
    test::writeFile(downloads / "\xFF\xFEname.bin", "not UTF-8");
    test::writeFile(downloads / "<b>markup<i>.txt", "m");

    std::vector<std::string> sized;
    const DownloadsScanner scanner;
    // The last argument measures folders. It records each path it is asked for and returns a
    // made-up size, so the check on photos below can tell that the entry's size came from here.
    // The empty second argument means that nothing asks the scan to stop.
    const DownloadsScanner::Listing listing = scanner.scan(downloads.string(), {}, [&](const std::string& path) {
        sized.push_back(path);
        return int64_t{123'456};
    });
    ASSERT_TRUE(listing.listed);
    // A set is compared, so the test does not depend on the order in which the directory is read.
    // Nothing from inside photos may appear, only the folder itself.
    EXPECT_EQ(entryNames(listing.entries),
              (std::set<std::string>{"app_1.0_amd64.deb", "download", "part", "photos", "link-to-photos", "dangling",
                                     "\xFF\xFEname.bin", "<b>markup<i>.txt"}));
    EXPECT_EQ(sized, (std::vector<std::string>{(downloads / "photos").string()})) << "only real folders are walked";

    const auto entries = entriesByName(listing.entries);
    const DownloadEntry& deb = entries.at("app_1.0_amd64.deb");
    const FileStat debStatus = *FileStat::lstat((downloads / "app_1.0_amd64.deb").string());
    EXPECT_EQ(deb.url, (downloads / "app_1.0_amd64.deb").string());
    // The size is the space taken on disk, not the 10,000 bytes written, so the expected value is
    // taken from the file's own status.
    EXPECT_EQ(deb.size, debStatus.allocated);
    EXPECT_FALSE(deb.isDirectory);
    EXPECT_EQ(deb.kind, DownloadEntry::Kind::file);
    EXPECT_EQ(deb.added, debStatus.changed) << "added is the status change time";
    EXPECT_EQ(deb.modified, debStatus.modified);
    EXPECT_EQ(deb.app, std::nullopt);
    EXPECT_EQ(deb.site, std::nullopt);
    ASSERT_TRUE(deb.identity);

    const DownloadEntry& photos = entries.at("photos");
    EXPECT_TRUE(photos.isDirectory);
    EXPECT_EQ(photos.kind, DownloadEntry::Kind::folder);
    EXPECT_EQ(photos.size, 123'456);

    // A link is listed as itself: its own size, never a folder, never walked.
    const DownloadEntry& link = entries.at("link-to-photos");
    EXPECT_FALSE(link.isDirectory);
    EXPECT_EQ(link.kind, DownloadEntry::Kind::link);
    EXPECT_EQ(link.size, FileStat::lstat((downloads / "link-to-photos").string())->allocated);
    EXPECT_EQ(entries.at("dangling").kind, DownloadEntry::Kind::link);

    // The name goes through unchanged. Replacing the undecodable bytes would give a path that
    // leads to no file.
    EXPECT_EQ(entries.at("\xFF\xFEname.bin").url, (downloads / "\xFF\xFEname.bin").string()) << "kept as bytes";
}

TEST_F(DownloadsScannerTest, StopsBeforeTheNextItemWhenAskedAndTellsAFolderItCannotList) {
    for (const char* name : {"a", "b", "c", "d"}) {
        test::writeFile(downloads / name, name);
    }
    const DownloadsScanner scanner;
    // Being stopped is not a failure: the folder counts as listed even though no item was taken.
    const auto atOnce = scanner.scan(downloads.string(), [] { return true; }, {});
    EXPECT_TRUE(atOnce.listed);
    EXPECT_TRUE(atOnce.entries.empty());
    int asked = 0;
    // The question is asked once before each item. The first two answers are false and the third
    // is true, so two entries are complete when the scan stops. Which two they are depends on the
    // directory, so only the number is checked.
    const auto afterTwo = scanner.scan(downloads.string(), [&] { return ++asked > 2; }, {});
    EXPECT_EQ(afterTwo.entries.size(), 2u);

    // Here the flag has to be false, because an empty list alone could not be told from an empty
    // folder.
    EXPECT_FALSE(scanner.scan((downloads / "missing").string(), {}, {}).listed);
    EXPECT_FALSE(scanner.scan((downloads / "a").string(), {}, {}).listed) << "a file is no folder";
    fs::create_directory_symlink(downloads, downloads.parent_path() / "linked");
    EXPECT_FALSE(scanner.scan((downloads.parent_path() / "linked").string(), {}, {}).listed)
        << "never opened through a link";

    const fs::path empty = downloads.parent_path() / "Empty";
    fs::create_directory(empty);
    // The counterpart to the failures above: no entries, but listed.
    const auto nothing = scanner.scan(empty.string(), {}, {});
    EXPECT_TRUE(nothing.listed);
    EXPECT_TRUE(nothing.entries.empty());
}

TEST_F(DownloadsScannerTest, AFolderThatMayNotBeReadIsNotListed) {
    const fs::path locked = downloads.parent_path() / "Locked";
    test::writeFile(locked / "a.deb", "a");
    ::chmod(locked.c_str(), 0700);
    // Run without privileges because root may read the folder whatever its mode says. The mode
    // 0700 set above leaves access to the owner alone.
    const auto listed = test::runAsUnprivileged([&] {
        return DownloadsScanner().scan(locked.string(), {}, {}).listed ? 1 : 0;
    });
    // Tells a run that gave no answer apart from the answer 0, which is the expected one.
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, 0);
}

TEST_F(DownloadsScannerTest, WhereEachItemCameFromByItsAttributes) {
    if (!test::userAttributesWork(downloads)) {
        GTEST_SKIP() << "the file system of " << downloads << " refuses user extended attributes";
    }
    const fs::path both = downloads / "both.deb";
    test::writeFile(both, "b");
    // The port and the capital letters must not reach the site, and since a referrer follows, this
    // host must not either.
    ASSERT_TRUE(setOwnAttribute(both, "user.xdg.origin.url", "https://dl.Example.com:8443/both.deb"));
    ASSERT_TRUE(setOwnAttribute(both, "user.xdg.referrer.url", "https://WWW.example.org/download"));
    ASSERT_TRUE(setOwnAttribute(both, "user.com.apple.quarantine", "0083;65a1b2c3;Firefox;"));
    const fs::path origin = downloads / "origin.tar.gz";
    test::writeFile(origin, "o");
    // User, password and port have to go, while the brackets of the IPv6 address stay as part of
    // the host.
    ASSERT_TRUE(setOwnAttribute(origin, "user.xdg.origin.url", "https://user:secret@[2001:db8::1]:8080/x.tar.gz"));
    const fs::path bad = downloads / "bad.bin";
    test::writeFile(bad, "x");
    // Bytes that are not UTF-8 in the host must give no site and must not keep the file from being
    // listed.
    ASSERT_TRUE(setOwnAttribute(bad, "user.xdg.origin.url", "https://\xFF\xFE.com/"));
    ASSERT_TRUE(setOwnAttribute(bad, "user.com.apple.quarantine", "\xFF;\xFE;\xC3"));
    const fs::path other = downloads / "other.zip";
    test::writeFile(other, "z");
    // A well-formed address, but only http and https count as sites.
    ASSERT_TRUE(setOwnAttribute(other, "user.xdg.origin.url", "ftp://files.example.com/other.zip"));
    // A link carries its own attributes, never its target's.
    fs::create_symlink(both, downloads / "link.deb");

    const auto entries = entriesByName(DownloadsScanner().scan(downloads.string(), {}, {}).entries);
    EXPECT_EQ(entries.at("both.deb").site, "example.org") << "the referrer's host when both exist";
    EXPECT_EQ(entries.at("both.deb").app, "Firefox");
    EXPECT_EQ(entries.at("origin.tar.gz").site, "[2001:db8::1]");
    EXPECT_EQ(entries.at("origin.tar.gz").app, std::nullopt) << "no attribute names the saving app here";
    EXPECT_EQ(entries.at("bad.bin").site, std::nullopt);
    EXPECT_EQ(entries.at("other.zip").site, std::nullopt);
    // The target has an app and a site, so a value here would mean that the attributes were read
    // through the link.
    EXPECT_EQ(entries.at("link.deb").site, std::nullopt);
    EXPECT_EQ(entries.at("link.deb").app, std::nullopt);
}

TEST_F(DownloadsScannerTest, FilesFetchedByWgetAndCurlGroupUnderTheirSites) {
    if (!test::userAttributesWork(downloads)) {
        GTEST_SKIP() << "the file system of " << downloads << " refuses user extended attributes";
    }
    // Both tools are looked for before the server starts, so the test is skipped as a whole and
    // never half run.
    for (const char* tool : {"/usr/bin/wget", "/usr/bin/curl"}) {
        if (!fs::exists(tool)) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    // Lives until the end of the test. Its destructor stops the thread, also when an assertion
    // returns early.
    LocalHttpServer server;
    ASSERT_NE(server.port(), 0);
    // With --xattr wget stores the address it fetched from. Configuration and proxies are switched
    // off so that the settings of the machine cannot redirect the request away from the local
    // server.
    const auto wget = ProcessRunner::run("/usr/bin/wget",
                                         {"-q", "--no-proxy", "--no-config", "--xattr", "-O",
                                          (downloads / "tool_2.1.tar.gz").string(), server.url("/tool_2.1.tar.gz")},
                                         ProcessRunner::Seconds(30));
    ASSERT_TRUE(wget && wget->status == 0) << (wget ? wget->standardError : "wget did not run");
    // The -e option sends a referrer, which curl stores next to the origin. That is why this file
    // is expected under example.net and not under the address of the local server.
    const auto curl = ProcessRunner::run(
        "/usr/bin/curl",
        {"-sS", "-q", "--noproxy", "*", "--xattr", "-e", "https://www.Example.net/releases", "-o",
         (downloads / "app.AppImage").string(), server.url("/app.AppImage")},
        ProcessRunner::Seconds(30));
    ASSERT_TRUE(curl && curl->status == 0) << (curl ? curl->standardError : "curl did not run");

    const auto listing = DownloadsScanner().scan(downloads.string(), {}, {});
    const auto groups = DownloadGrouping::group(listing.entries, DownloadGrouping::Key::site,
                                                DownloadGrouping::Sort::name);
    // Kept by title, since the order of the groups is not the matter here. The comparison of the
    // whole map also shows that no "Other" group came up, so both files had a site.
    std::map<std::string, std::set<std::string>> grouped;
    for (const auto& group : groups) {
        grouped[group.title] = entryNames(group.items);
    }
    EXPECT_EQ(grouped, (std::map<std::string, std::set<std::string>>{{"127.0.0.1", {"tool_2.1.tar.gz"}},
                                                                      {"example.net", {"app.AppImage"}}}));
}

TEST_F(DownloadsScannerTest, TheDownloadsFolderOrWhyThereIsNone) {
    const fs::path home = test::currentTestHome().home();
    test::writeFile(downloads / "a.deb", "a");
    // Starts from the usual folders of the test home and replaces just the two settings that
    // matter here, so each check below differs in one condition.
    const auto read = [&](const std::string& folder, bool turnedOff = false) {
        UserFolders folders = UserFolders::forHome(home.string());
        folders.downloads = folder;
        folders.downloadsTurnedOff = turnedOff;
        return DownloadsFolder::read(folders, {}, {});
    };
    using State = DownloadsFolder::State;
    const DownloadsFolder listed = read(downloads.string());
    EXPECT_EQ(listed.state, State::listed);
    EXPECT_EQ(entryNames(listed.entries), std::set<std::string>{"a.deb"});
    EXPECT_EQ(listed.folder, downloads.string());

    // The setting wins even though the folder exists and could be listed.
    EXPECT_EQ(read(downloads.string(), true).state, State::turnedOff);
    EXPECT_EQ(read((home / "Nowhere").string()).state, State::missing);
    EXPECT_EQ(read((downloads / "a.deb").string()).state, State::missing) << "a file is no folder";

    // A link to the folder is followed once: the items are listed by the folder's own path.
    fs::create_directory_symlink(downloads, home / "DL");
    const DownloadsFolder linked = read((home / "DL").string());
    EXPECT_EQ(linked.state, State::listed);
    ASSERT_EQ(linked.entries.size(), 1u);
    // The entry carries the real path, not one through DL, so it stays right if the link is later
    // changed. The folder field checked below keeps the path as it was configured.
    EXPECT_EQ(linked.entries[0].url, fs::canonical(downloads / "a.deb").string());
    EXPECT_EQ(linked.folder, (home / "DL").string());

    // A link that leads to the home or above it names no folder to clean.
    fs::create_directory_symlink(home, home / "ToHome");
    fs::create_directory_symlink("/", home / "ToRoot");
    // Both targets exist and could be read, so the state comes from where the link leads and not
    // from a failed listing.
    EXPECT_EQ(read((home / "ToHome").string()).state, State::turnedOff);
    EXPECT_EQ(read((home / "ToRoot").string()).state, State::turnedOff);

    ::chmod(downloads.c_str(), 0700);
    // The state travels as an int, the form in which the helper hands back its answer. A folder
    // that exists but may not be read has to be told apart from a missing one.
    const auto denied = test::runAsUnprivileged([&] { return static_cast<int>(read(downloads.string()).state); });
    ASSERT_TRUE(denied);
    EXPECT_EQ(*denied, static_cast<int>(State::denied));
}
