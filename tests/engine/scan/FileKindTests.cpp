/*
 * Checks that a file's kind follows from the text after its last dot, with the directory and
 * package flags able to overrule it, and that kinds convert to strings and back.
 */
#include "scan/FileKind.h"

#include <gtest/gtest.h>

using namespace dustmere;

TEST(FileKind, ClassifiesByLastExtension) {
    // Letter case is ignored, and "backup.tar.gz" is judged by "gz" alone. A leading dot starts no
    // extension and a trailing dot leaves an empty one, so both give other. For a directory, the
    // package flag turns the unknown "Foo.bar" from folder into application.
    struct Case {
        const char* name;
        bool directory, package;
        FileKind expected;
    } cases[] = {
        {".DS_Store", false, false, FileKind::other},
        {".git", true, false, FileKind::folder},
        {"Photo.JPG", false, false, FileKind::image},
        {"backup.tar.gz", false, false, FileKind::archive},
        {"notes.", false, false, FileKind::other},
        {"Report.Final.PDF", false, false, FileKind::document},
        {".profile", false, false, FileKind::other},
        {"Tool.app", true, false, FileKind::application},
        {"Tool.app", true, true, FileKind::application},
        {"Foo.bar", true, false, FileKind::folder},
        {"Foo.bar", true, true, FileKind::application},
        {"Library.photoslibrary", true, false, FileKind::system},
        {"Notes.rtfd", true, false, FileKind::document},
        {"Disk.sparsebundle", true, false, FileKind::diskImage},
        {"Movie.fcpbundle", true, false, FileKind::video},
        {"archive.zip", true, false, FileKind::folder}, // a folder named like a file stays a folder
        {"main.cpp", false, false, FileKind::code},
        {"lib.so", false, false, FileKind::system},
        {"song.FLAC", false, false, FileKind::audio},
        {"vm.qcow2", false, false, FileKind::diskImage},
        {"README", false, false, FileKind::other},
        {"weird.\xFF\xFE", false, false, FileKind::other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyFileKind(c.name, c.directory, c.package), c.expected)
            << c.name << " dir=" << c.directory << " pkg=" << c.package;
    }
}

TEST(FileKind, RawValuesAndTitles) {
    // Each listed kind must survive the trip through its string; two kinds sharing a string would
    // fail here.
    for (FileKind kind : allFileKinds) {
        EXPECT_EQ(fileKindFromString(toString(kind)), kind);
    }
    // Raw strings are matched with their letter case, so "Folder" is not "folder".
    EXPECT_FALSE(fileKindFromString("Folder"));
    EXPECT_FALSE(fileKindFromString(""));
    EXPECT_EQ(toString(FileKind::diskImage), "diskImage");
    EXPECT_EQ(title(FileKind::system), "System & Data");
    EXPECT_EQ(title(FileKind::application), "Apps");
}
