// Rules about the app's own sources that no compiler checks: which folder may
// include which, and that the texts a user reads use this desktop's words.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "TestHome.h"

namespace {

const QString sourceRoot = QString::fromStdString(dustmere::test::besideExecutable(DUSTMERE_SOURCE_ROOT).string());

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The C++ files under app/<folder>, relative to app/.
QStringList appSources(const QString& folder) {
    QStringList files;
    QDirIterator it(sourceRoot + QStringLiteral("/app/") + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    files.sort();
    return files;
}

// The app's folders an app source includes from ("history" for
// "history/ScanHistoryModel.h"), also through Q_MOC_INCLUDE. An engine header
// of the same folder name (engine/history/ScanSummary.h) is not the app's.
QStringList appFoldersIncluded(const QString& file) {
    // (No raw strings and the macro's name split: moc reads this file too.)
    static const QRegularExpression include(
        QStringLiteral("^\\s*(?:#\\s*include|Q_MOC_") + QStringLiteral("INCLUDE\\()\\s*\"(([A-Za-z0-9_]+)/[^\"]+)\""),
        QRegularExpression::MultilineOption);
    QStringList folders;
    for (const QRegularExpressionMatch& match : include.globalMatch(readText(file))) {
        if (QFile::exists(sourceRoot + QStringLiteral("/app/") + match.captured(1))) {
            folders << match.captured(2) + QStringLiteral(" (") + match.captured(1) + QStringLiteral(")");
        }
    }
    return folders;
}

struct Literal {
    QString text;
    int line = 0;
};

// The string literals of a C++, QML, JavaScript or JSON source, comments and
// included file names left out; literals with only white space between are joined, as the compiler
// joins them. Characters in single quotes are strings in QML and JavaScript
// only (in C++ they are characters or digit separators, as in 1'000).
std::vector<Literal> stringLiterals(const QString& source, bool singleQuotesAreStrings) {
    std::vector<Literal> literals;
    qsizetype lastEnd = -1; // just after the last string literal
    int line = 1;
    qsizetype i = 0;
    auto step = [&] {
        line += source[i] == QLatin1Char('\n') ? 1 : 0;
        ++i;
    };
    while (i < source.size()) {
        const QStringView rest = QStringView(source).mid(i);
        const QChar c = source[i];
        const bool character = c == QLatin1Char('\'') && !singleQuotesAreStrings;
        if (rest.startsWith(QLatin1String("//")) || rest.startsWith(QLatin1String("#include"))) {
            while (i < source.size() && source[i] != QLatin1Char('\n')) {
                step();
            }
        } else if (rest.startsWith(QLatin1String("/*"))) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            while (i < (end < 0 ? source.size() : end + 2)) {
                step();
            }
        } else if (character && i > 0 && source[i - 1].isLetterOrNumber()) {
            step(); // a digit separator
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('\'')) {
            const qsizetype start = i;
            const int startLine = line;
            step();
            while (i < source.size() && source[i] != c) {
                if (source[i] == QLatin1Char('\\') && i + 1 < source.size()) {
                    step();
                }
                step();
            }
            if (i < source.size()) {
                step();
            }
            if (character) {
                continue;
            }
            const QString text = source.mid(start + 1, i - start - 2);
            if (lastEnd >= 0 && QStringView(source).mid(lastEnd, start - lastEnd).trimmed().isEmpty()) {
                literals.back().text += text;
            } else {
                literals.push_back({text, startLine});
            }
            lastEnd = i;
        } else {
            step();
        }
    }
    return literals;
}

// The texts of the app, its design kit and its engine: sources and data.
QStringList textSources() {
    QStringList files;
    for (const char* folder : {"app", "ui", "engine"}) {
        QDirIterator it(sourceRoot + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.qml"),
                         QStringLiteral("*.js"), QStringLiteral("*.json")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << it.next();
        }
    }
    files.sort();
    return files;
}

QStringList appFolders() {
    QStringList folders = QDir(sourceRoot + QStringLiteral("/app")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.sort();
    return folders;
}

} // namespace

class SourceRulesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFile::exists(sourceRoot + QStringLiteral("/app/core")), qPrintable(sourceRoot)); }

    // core is the floor every screen stands on: it includes no screen's folder.
    void coreIncludesNoOtherAppFolder() {
        QStringList found;
        for (const QString& file : appSources(QStringLiteral("core"))) {
            for (const QString& included : appFoldersIncluded(file)) {
                if (!included.startsWith(QLatin1String("core "))) {
                    found << QDir(sourceRoot).relativeFilePath(file) + QStringLiteral(" includes ") + included;
                }
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // shell is the top that makes every model: nothing below includes it.
    void onlyShellIncludesShell() {
        QStringList found;
        for (const QString& folder : appFolders()) {
            if (folder == QLatin1String("shell")) {
                continue;
            }
            for (const QString& file : appSources(folder)) {
                for (const QString& included : appFoldersIncluded(file)) {
                    if (included.startsWith(QLatin1String("shell "))) {
                        found << QDir(sourceRoot).relativeFilePath(file) + QStringLiteral(" includes ") + included;
                    }
                }
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The literal scanner itself: comments, characters, digit separators,
    // escapes and joined literals.
    void literalsAreFoundAsTheCompilerSeesThem() {
        const QString cpp = QStringLiteral("int n = 1'000; char q = '\"'; // \"not this\"\n"
                                           "/* \"nor this\" */ auto s = \"a \\\" b\" \"joined\";\n"
                                           "auto t = f(\"one\", \"two\");");
        QStringList texts;
        for (const Literal& literal : stringLiterals(cpp, false)) {
            texts << literal.text + QLatin1Char('@') + QString::number(literal.line);
        }
        QCOMPARE(texts, (QStringList{QStringLiteral("a \\\" bjoined@2"), QStringLiteral("one@3"),
                                     QStringLiteral("two@3")}));
        texts.clear();
        for (const Literal& literal : stringLiterals(QStringLiteral("text: qsTr('it\\'s') + `x`"), true)) {
            texts << literal.text;
        }
        QCOMPARE(texts, (QStringList{QStringLiteral("it\\'s"), QStringLiteral("x")}));
    }

    // Texts a user reads speak of this desktop: Ctrl, not the Command key
    // (shortcut texts come from MenuShortcuts), Files, not Finder, this
    // computer, not this Mac; a sentence true only on the other system is
    // not shown at all. The texts left below are never shown here.
    void textsUseThisDesktopsWords() {
        static const QRegularExpression otherSystem(
            QStringLiteral("\u2318|Finder|\\bMac\\b|macOS|APFS|iCloud|Full Disk Access"));
        // (Exact literals, each with why no user sees it here.)
        static const QStringList neverShown{
            // A location of the other system kept as the catalogs give it: it never exists here.
            QStringLiteral("Library/Developer/Xcode/macOS DeviceSupport"),
            // The developer catalog's Xcode row, whose folder never exists here, so it never shows.
            QStringLiteral("macOS Device Support"),
            QStringLiteral("Debug symbols per macOS version; copied again when that Mac next connects."),
            // A download is removed only from iCloud Drive, of which no item is ever found here.
            QStringLiteral("Not in iCloud Drive."),
            QStringLiteral("Already only in iCloud."),
            QStringLiteral("Has unresolved iCloud conflicts. Open it to resolve them first."),
            QStringLiteral("Not uploaded to iCloud yet. Wait for it to finish syncing."),
            QStringLiteral("Couldn't read its iCloud status."),
            QStringLiteral("Removed %lld downloads \u00B7 kept in iCloud"),
            QStringLiteral("{0, plural, =1 {Removed # download \u00B7 kept in iCloud} "
                           "other {Removed # downloads \u00B7 kept in iCloud}}"),
            // The cache exception of a folder only the other system makes.
            QStringLiteral("iCloud keeps what it has not yet synced here; clearing it can lose those changes."),
            // The record of thinning local snapshots, which nothing offers here.
            QStringLiteral("Asked macOS to thin up to "),
        };
        QStringList found;
        for (const QString& file : textSources()) {
            const bool script = !file.endsWith(QLatin1String(".h")) && !file.endsWith(QLatin1String(".cpp"));
            for (const Literal& literal : stringLiterals(readText(file), script)) {
                if (literal.text.contains(otherSystem) && !neverShown.contains(literal.text)) {
                    found << QStringLiteral("%1:%2: \"%3\"")
                                 .arg(QDir(sourceRoot).relativeFilePath(file))
                                 .arg(literal.line)
                                 .arg(literal.text);
                }
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(SourceRulesTest)

#include "tst_SourceRules.moc"
