#include "base/FileIO.h"
#include "base/Hashing.h"
#include "base/UserDirectories.h"

#include "TestHome.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace dustmere;

TEST(Hashing, Sha256KnownDigestsInHex) {
    EXPECT_EQ(hexString(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hexString(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Sha256 pieces;
    pieces.update("a");
    pieces.update("bc");
    EXPECT_EQ(pieces.finish(), sha256("abc"));
}

TEST(FileIO, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    auto folder = test::currentTestHome().scratch();
    std::string path = (folder / "data.json").string();
    ASSERT_FALSE(writeFileAtomically(path, "first"));
    ASSERT_FALSE(writeFileAtomically(path, "second"));
    EXPECT_EQ(readWholeFile(path), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    std::error_code error;
    EXPECT_FALSE(readWholeFile((folder / "missing").string(), &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(writeFileAtomically((folder / "no/such/folder/x").string(), "x"));
}

TEST(UserDirectories, FollowTheXdgVariables) {
    const auto& home = test::currentTestHome();
    EXPECT_EQ(homeDirectory(), home.home().string());
    EXPECT_EQ(dataHomeDirectory(), home.dataHome().string());
    EXPECT_EQ(applicationSupportDirectory(), home.dataHome().string() + "/Dustmere");
}
