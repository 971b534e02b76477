// Rules about the app's own sources that no compiler checks: which folder may
// include which.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString sourceRoot = QStringLiteral(DUSTMERE_SOURCE_ROOT);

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
};

QTEST_GUILESS_MAIN(SourceRulesTest)

#include "tst_SourceRules.moc"
