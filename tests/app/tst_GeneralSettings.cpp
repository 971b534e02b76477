// The General tab's settings read from a settings file as a person might
// have left it: written by the app, edited by hand, or damaged.
#include "settings/GeneralSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace dustmere;
using namespace dustmere::app;

class GeneralSettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    int files_ = 0;

    // A settings file holding exactly `line` under [General].
    Defaults fileHolding(const QByteArray& line) {
        const QString path = folder_.filePath(QStringLiteral("settings-%1.ini").arg(++files_));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write the settings file");
        }
        file.write("[General]\n" + line + "\n");
        file.close();
        return Defaults::atFile(path);
    }

    struct Read {
        bool menuBar;
        bool alerts;
        int64_t threshold;
        bool installers;
        bool operator==(const Read&) const = default;
    };

    static Read readAll(const Defaults& defaults) {
        return {readShowMenuBarFreeSpace(defaults), readFreeSpaceAlertsEnabled(defaults),
                readFreeSpaceAlertThreshold(defaults), readIncludeUnusedInstallers(defaults)};
    }

private slots:
    void freshInstallationGivesTheDefaults() {
        QCOMPARE(readAll(fileHolding({})), (Read{false, true, 20'000'000'000, false}));
    }

    // Each stored text under each key: only the canonical forms count, the
    // rest reads as the default.
    void storedTextsReadAsCanonicalOrDefault() {
        const int64_t max = std::numeric_limits<int64_t>::max();
        const int64_t min = std::numeric_limits<int64_t>::min();
        struct Case {
            const char* value;
            std::optional<bool> boolean; // nothing: the key's default
            std::optional<int64_t> number;
        } cases[] = {
            {"true", true, {}},
            {"false", false, {}},
            {"yes", {}, {}},
            {"1", {}, 1},
            {"0", {}, 0},
            {"TRUE", {}, {}},
            {"\"true\"", true, {}}, // QSettings unquotes
            {"", {}, {}},
            {"30000000000", {}, 30'000'000'000},
            {"-5", {}, -5},
            {"20000000000.9", {}, 20'000'000'000},
            {"-0.9", {}, 0},
            {"9223372036854775807", {}, max},
            {"-9223372036854775808", {}, min},
            {"9223372036854775808", {}, {}},
            {"99999999999999999999999", {}, {}},
            {"2e10", {}, {}},
            {"+5", {}, {}},
            {"5 GB", {}, {}},
            {"5.", {}, {}},
            {"0x10", {}, {}},
            {"5, 6", {}, {}},          // a list in the INI form
            {"@Variant(\\0)", {}, {}}, // damaged serialised value
            {"nan", {}, {}},
        };
        for (const Case& c : cases) {
            const QByteArray value(c.value);
            const QByteArray label = "stored " + value;
            const char* name = label.constData();
            QVERIFY2(readShowMenuBarFreeSpace(fileHolding("dustmere.showMenuBarFreeSpace=" + value)) ==
                         c.boolean.value_or(false), name);
            QVERIFY2(readFreeSpaceAlertsEnabled(fileHolding("dustmere.freeSpaceAlerts=" + value)) ==
                         c.boolean.value_or(true),
                     name);
            QVERIFY2(readIncludeUnusedInstallers(fileHolding("dustmere.smartScan.installers=" + value)) ==
                         c.boolean.value_or(false),
                     name);
            QVERIFY2(readFreeSpaceAlertThreshold(fileHolding("dustmere.freeSpaceAlertThreshold=" + value)) ==
                         c.number.value_or(20'000'000'000),
                     name);
        }
    }

    // What the app writes reads back, in the same process and after a restart.
    void writtenValuesReadBack() {
        const QString path = folder_.filePath(QStringLiteral("written.ini"));
        Defaults defaults = Defaults::atFile(path);
        defaults.setBoolean(showMenuBarFreeSpaceKey, true);
        defaults.setBoolean(freeSpaceAlertsKey, false);
        defaults.setInteger(freeSpaceAlertThresholdKey, -1);
        defaults.setBoolean(includeUnusedInstallersKey, true);
        const Read written{true, false, -1, true};
        QCOMPARE(readAll(defaults), written);
        QCOMPARE(readAll(Defaults::atFile(path)), written);
        // A number kept in memory as a fraction or beyond 64 bits.
        defaults.setValue(freeSpaceAlertThresholdKey, 1.5e10);
        QCOMPARE(readFreeSpaceAlertThreshold(defaults), int64_t{15'000'000'000});
        defaults.setValue(freeSpaceAlertThresholdKey, 1e300);
        QCOMPARE(readFreeSpaceAlertThreshold(defaults), int64_t{20'000'000'000});
        defaults.setValue(freeSpaceAlertThresholdKey, true);
        QCOMPARE(readFreeSpaceAlertThreshold(defaults), int64_t{20'000'000'000});
        // A string stored where a Boolean belongs.
        defaults.setString(freeSpaceAlertsKey, QStringLiteral("off"));
        QVERIFY(readFreeSpaceAlertsEnabled(defaults));
    }
};

QTEST_GUILESS_MAIN(GeneralSettingsTest)
#include "tst_GeneralSettings.moc"
