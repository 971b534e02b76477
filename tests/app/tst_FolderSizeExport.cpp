// The folder-sizes CSV: its text against a golden file, the size limit, names
// a spreadsheet or a CSV reader would trip on, names that are not UTF-8, and
// the write: atomic, never through a link planted at the chosen place, a
// beep and no partial file when the folder cannot be written.
#include "TestHome.h"
#include "Unprivileged.h"

#include "core/NodeRef.h"
#include "core/PathUrl.h"
#include "results/FolderSizeExport.h"

#include "base/ByteSize.h"

#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// A static QML plugin is linked in only if something refers to it, and these macros make that
// reference. They have to stay at file scope, outside any namespace.
Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// Decimal megabyte, 1,000,000 bytes, not 1,048,576. The tests build sizes on either side of it: MB
// - 1 is expected to get no row, 2 * MB is.
constexpr int64_t MB = 1'000'000;
// Set in main() before any test runs. Each test that writes takes its own subfolder or file name
// under it, so leftovers of one cannot affect another.
fs::path scratch;

FileNode::Ptr file(std::string_view name, int64_t size) { return FileNode::makeFile(name, size, false); }
FileNode::Ptr folder(std::string_view name, std::vector<FileNode::Ptr> children) {
    return FileNode::makeFolder(name, false, std::move(children));
}

std::string readFile(const fs::path& path) {
    // Binary mode keeps CR LF as stored, which the line-end checks rely on. A missing file reads
    // as an empty string, not an error, so callers that need the file must check for that.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// /scan/Projects: app (40 MB: src 25 MB with deep/deeper 12 MB, a.c 0.5 MB),
// video.mkv 30 MB, notes.txt 0.2 MB.
FileNode::Ptr projects() {
    // Totals add up from the leaves: deeper 12 MB and main.o 13 MB make src 25 MB; a.c 0.5 MB and
    // build.log 14.5 MB bring app to 40 MB; with video.mkv and notes.txt the root holds 70.2 MB.
    // Changing a size here means changing the golden file too.
    FileNode::Ptr root = FileNode::makeRoot(
        "/scan/Projects", std::nullopt,
        {folder("app", {folder("src", {folder("deep", {folder("deeper", {file("core.bin", 12 * MB)})}),
                                       file("main.o", 13 * MB)}),
                        file("a.c", MB / 2), file("build.log", 14'500'000)}),
         file("video.mkv", 30 * MB), file("notes.txt", 200'000)});
    return root;
}

// Records of a CSV text: fields split on commas outside quotes, "" inside
// quotes read as one quote, records ended by CR LF outside quotes.
std::vector<QStringList> parseCSV(const QString& text) {
    std::vector<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote must be tested before a single one, or the first of the pair would
            // end the field. For example "a,""b""" is read as the one field a,"b".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            fields << field;
            records.push_back(fields);
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Text after the last CR LF is not returned, so a final record without its line end is missing
    // from the count and fails the size checks.
    return records;
}

} // namespace

// QtTest runs the private slots in the order declared. Q_OBJECT in a .cpp file needs the generated
// .moc file included at the end.
class FolderSizeExportTest : public QObject {
    Q_OBJECT

private slots:
    // A fixed locale keeps formatted sizes the same whatever the machine's settings, which the
    // comparison with the golden text needs.
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    void matchesTheGoldenFile() {
        int beeps = 0;
        FolderSizeExport exporter([&] { ++beeps; });
        QVERIFY(exporter.prepare(projects()));
        QCOMPARE(exporter.suggestedName(), QStringLiteral("Projects sizes.csv"));
        const fs::path target = scratch / "golden" / "Projects sizes.csv";
        fs::create_directories(target.parent_path());
        QVERIFY(exporter.save(fileUrl(target.string())));
        QCOMPARE(beeps, 0);
        const std::string golden = readFile(test::besideExecutable(DUSTMERE_APP_FIXTURES "/folder-sizes.csv"));
        // Without this check a golden file that was not found would show up only as a confusing
        // text difference.
        QVERIFY(!golden.empty());
        QCOMPARE(QString::fromStdString(readFile(target)), QString::fromStdString(golden));
        // A successful save uses up the prepared text, so another save needs a new prepare().
        QVERIFY(!exporter.isPrepared());
    }

    void aFolderOfSmallItemsGivesOneRow() {
        FolderSizeExport exporter([] {});
        // Both children are 999,999 bytes, one short of the limit, so only the header and the
        // root's own row at depth 0 remain, although together they exceed 1 MB.
        QVERIFY(exporter.prepare(FileNode::makeRoot("/scan/Small", std::nullopt,
                                                    {file("a", MB - 1), folder("b", {file("c", 999'999)})})));
        const std::vector<QStringList> records = parseCSV(QString::fromStdString(exporter.text()));
        QCOMPARE(records.size(), size_t(2));
        QCOMPARE(records[0].join(u','), QStringLiteral("Path,Bytes,Size,Files,Kind,Depth"));
        QCOMPARE(records[1][0], QStringLiteral("/scan/Small"));
        QCOMPARE(records[1][5], QStringLiteral("0"));
    }

    void suggestsTheFoldersOwnName() {
        FolderSizeExport exporter([] {});
        // The scan root's node name, whatever the window calls the scan.
        QVERIFY(exporter.prepare(FileNode::makeRoot("/media/disk", std::string_view("Backup Disk"), {})));
        QCOMPARE(exporter.suggestedName(), QStringLiteral("Backup Disk sizes.csv"));
        // With no display name given, the last part of the path is used.
        QVERIFY(exporter.prepare(FileNode::makeRoot("/media/disk", std::nullopt, {})));
        QCOMPARE(exporter.suggestedName(), QStringLiteral("disk sizes.csv"));
        // The exporter still holds the text from the call before, so this also shows that a
        // refused prepare() drops the earlier text.
        QVERIFY(!exporter.prepare(NodeRef()));
        QVERIFY(!exporter.isPrepared());
    }

    void keepsHostileNamesInsideTheirField_data() {
        // Names are raw bytes because some rows are not valid UTF-8; "shown" is the text expected
        // once the file is decoded.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("comma and quotes") << QByteArray("a,\"b\".txt") << QStringLiteral("a,\"b\".txt");
        QTest::newRow("line breaks") << QByteArray("line\r\nbreak") << QStringLiteral("line\r\nbreak");
        QTest::newRow("formula =") << QByteArray("=HYPERLINK(1)") << QStringLiteral("=HYPERLINK(1)");
        QTest::newRow("formula +") << QByteArray("+1") << QStringLiteral("+1");
        QTest::newRow("formula -") << QByteArray("-1") << QStringLiteral("-1");
        QTest::newRow("formula @") << QByteArray("@SUM") << QStringLiteral("@SUM");
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9") << QStringLiteral("caf\uFFFD");
        // A cut-off sequence before a comma: the comma stays the name's.
        QTest::newRow("cut sequence, comma") << QByteArray("x\xE2\x82,y") << QStringLiteral("x\uFFFD\uFFFD,y");
    }
    void keepsHostileNamesInsideTheirField() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        FolderSizeExport exporter([] {});
        QVERIFY(exporter.prepare(
            FileNode::makeRoot("/scan", std::nullopt, {file(name.toStdString(), 2 * MB), file("other", 3 * MB)})));
        const fs::path target = scratch / "hostile" / (QTest::currentDataTag() + std::string(".csv"));
        fs::create_directories(target.parent_path());
        QVERIFY(exporter.save(fileUrl(target.string())));
        const QByteArray bytes = QByteArray::fromStdString(readFile(target));
        // Valid UTF-8 without a byte-order mark.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        // Stateless makes a sequence cut off at the end of the input count as an error instead of
        // being held for a next call.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decode(bytes);
        QVERIFY(!decode.hasError());
        const std::vector<QStringList> records = parseCSV(text);
        // Header, root, other and the named file. A comma or line break that escaped its quotes
        // would change this count or the six fields below.
        QCOMPARE(records.size(), size_t(4));
        for (const QStringList& record : records) {
            QCOMPARE(record.size(), 6);
        }
        // Largest first: other, then the named file. A formula is defused
        // where a field would start with it; here the path starts with "/".
        QCOMPARE(records[3][0], QStringLiteral("/scan/") + shown);
        QVERIFY(!records[3][0].startsWith(u'=') && !records[3][0].startsWith(u'+'));
    }

    void replacesAnExistingFileWholeAndNeverFollowsALink() {
        const fs::path folderPath = scratch / "link";
        fs::create_directories(folderPath);
        const fs::path victim = folderPath / "victim.txt";
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the link is made.
        std::ofstream(victim) << "precious";
        const fs::path chosen = folderPath / "sizes.csv";
        fs::create_symlink(victim, chosen);
        FolderSizeExport exporter([] {});
        QVERIFY(exporter.prepare(projects()));
        QVERIFY(exporter.save(fileUrl(chosen.string())));
        QCOMPARE(readFile(victim), std::string("precious"));
        // is_symlink looks at the entry itself, so this shows the link was replaced by a regular
        // file rather than written through.
        QVERIFY(!fs::is_symlink(chosen));
        QVERIFY(readFile(chosen).starts_with("Path,Bytes,Size,Files,Kind,Depth\r\n"));
        // An existing longer file is replaced whole, not overwritten in part.
        const fs::path longer = folderPath / "longer.csv";
        std::ofstream(longer) << std::string(100'000, 'z');
        // The save above cleared the prepared text. This empty root gives a text far shorter than
        // 100,000 bytes, so an overwrite in place would leave a tail of z.
        QVERIFY(exporter.prepare(FileNode::makeRoot("/scan/Small", std::nullopt, {})));
        QVERIFY(exporter.save(fileUrl(longer.string())));
        QVERIFY(readFile(longer).find("zzzz") == std::string::npos);
        QVERIFY(readFile(longer).starts_with("Path,"));
    }

    void beepsAndLeavesNothingWhenTheFolderCannotBeWritten() {
        // Root ignores the permission bits, so the save has to run as another user, and only root
        // can switch to one.
        if (!test::isRoot()) {
            QSKIP("needs root to drop to an unprivileged user");
        }
        const fs::path closed = scratch / "closed";
        fs::create_directories(closed);
        // Mode 0755: others may enter and list the folder but not create files in it.
        fs::permissions(closed, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        const std::string target = (closed / "Projects sizes.csv").string();
        const std::optional<int> status = test::runAsUnprivileged([&] {
            int beeps = 0;
            FolderSizeExport exporter([&] { ++beeps; });
            exporter.prepare(projects());
            const bool written = exporter.save(fileUrl(target));
            // 0 means refused with exactly one beep, 1 means the file was written, 2 means refused
            // with a wrong number of beeps. A missing status does not equal 0 and fails as well.
            return written ? 1 : beeps == 1 ? 0 : 2;
        });
        QCOMPARE(status, std::optional<int>(0));
        // Checks that no temporary file stays behind either.
        QVERIFY(fs::is_empty(closed));
    }

    void cancellingWritesNothing() {
        int beeps = 0;
        FolderSizeExport exporter([&] { ++beeps; });
        QVERIFY(exporter.prepare(projects()));
        exporter.cancel();
        QVERIFY(!exporter.isPrepared());
        // A save that arrives without a prepared text (or without a local
        // file) writes nothing and says so.
        const fs::path target = scratch / "cancelled.csv";
        QVERIFY(!exporter.save(fileUrl(target.string())));
        QVERIFY(!fs::exists(target));
        // Prepared again so that the refusal below comes from the URL and not from missing text.
        QVERIFY(exporter.prepare(projects()));
        QVERIFY(!exporter.save(QUrl(QStringLiteral("https://example.com/sizes.csv"))));
        // One beep for each refused save; cancel() itself is silent.
        QCOMPARE(beeps, 2);
    }
};

int main(int argc, char* argv[]) {
    // Declared first and so destroyed last, after the application and the test object that use the
    // scratch folder.
    test::TestHome home;
    scratch = home.scratch();
    QGuiApplication application(argc, argv);
    FolderSizeExportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_FolderSizeExport.moc"
