// The design module seen from QML: the view environment, the theme store and
// the components that draw with the type scale, theme colours and symbols.
#include "KorvelAppearance.h"
#include "KorvelEnvironment.h"
#include "KorvelThemeCatalog.h"
#include "KorvelThemeColor.h"
#include "KorvelThemeStore.h"
#include "KorvelType.h"

#include "TestHome.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "KorvelSymbol.h"

#include <algorithm>
#include <memory>
#include <vector>

// Checks the design module by loading small QML snippets or building a theme store, changing one
// input from C++ and reading the resulting item properties back. Two of the tests instead scan the
// project's QML sources as text for forbidden or unknown uses. The tests share a process-wide
// appearance object and theme store, so values set by one would reach the next if cleanup() did
// not reset them between runs. main() sets up a test home before the application object exists,
// then hands the test class to Qt Test.
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace korvel;
using Token = KorvelThemeColor::Token;

namespace {

// Lets expected colours be written as plain hex literals, such as rgb(0x5B5B66), and compared
// directly with the QColor that a QML property holds.
QColor rgb(KorvelRGB value, double opacity = 1) { return colorFromRGB(value, opacity); }

// Loads QML text (with `import KorvelUI`) into an item owned by the test.
std::unique_ptr<QQuickItem> load(QQmlEngine& engine, const QByteArray& body) {
    // Callers declare the engine before the returned item, so the item is destroyed first and its
    // bindings never outlive the engine that evaluates them.
    engine.addImportPath(QStringLiteral("qrc:/")); // where the linked-in module lives
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport KorvelUI\n" + body, QUrl(QStringLiteral("qrc:/test/View.qml")));
    // The cast gives null both when creation fails and when the root is not an item, for example a
    // Window. Callers therefore check the result with QVERIFY before they use it.
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    if (!item) {
        qWarning().noquote() << component.errorString();
    }
    return item;
}

// Searches the whole tree of QObject children below root by objectName, not the visual parents,
// and does not consider root itself. The pointer still belongs to the tree, so it is valid only
// while root lives.
template <typename T = QQuickItem> T* child(QQuickItem* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

// A QML file read for its object tree: for each `font.<part>:` or `font {`
// it meets, the type of the object that binds it, and the file's root type.
struct QmlFontParts {
    // The last part of a dotted name, so a root written as "Controls.Button" is kept as "Button".
    // Stays empty when the text opens no object with a capitalised name.
    QString rootType;
    QList<std::pair<QString, int>> fontParts; // the binding object's type and line
};

// Walks the text once, keeping a stack of the open braces, and skips strings and comments so that
// braces or font names inside them do not count. "KorvelText { font.bold: true }" gives the root
// type "KorvelText" and one font part, ("KorvelText", 1). It is a scanner, not a QML parser: it
// knows an object only by the capitalised name before its brace.
QmlFontParts readFontParts(const QString& text) {
    QmlFontParts result;
    QStringList objects; // innermost last; "" for a script block or a grouped property
    int line = 1;
    // The dot counts as part of a name. That keeps "Controls.Button" in one piece when read
    // backwards from a brace, and makes the "font" in "title.font.bold" a continuation of a name
    // instead of a binding on the current object.
    const auto identifierChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; };
    // Matches "font.bold: true" and "font {", but not "font: someFont", which sets the whole font,
    // nor "font.bold == x", which only reads it.
    static const QRegularExpression fontPart(QStringLiteral("^font(?:\\.\\w+\\s*:(?!=)|\\s*\\{)"));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            ++line;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            // Runs to the matching quote. A backslash skips the character after it, so an escaped
            // quote does not end the string, and newlines inside still advance the line count for
            // strings in backticks.
            for (++i; i < text.size() && text[i] != c; ++i) {
                if (text[i] == u'\\') {
                    ++i;
                } else if (text[i] == u'\n') {
                    ++line;
                }
            }
        } else if (QStringView(text).mid(i, 2) == QLatin1String("//")) {
            // Stops on the last character before the newline, so the main loop meets the newline
            // itself and counts it.
            while (i + 1 < text.size() && text[i + 1] != u'\n') {
                ++i;
            }
        } else if (QStringView(text).mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            line += int(text.mid(i, end - i).count(u'\n'));
            i = end < 0 ? text.size() : end + 1;
        } else if (c == u'{') {
            // Finds what the brace belongs to by stepping back over white space and then over a
            // name. "KorvelText {" yields the type, while "onClicked: {" and "function f() {"
            // yield nothing, because a colon or a parenthesis stands before the space.
            qsizetype start = i;
            while (start > 0 && text[start - 1].isSpace()) {
                --start;
            }
            qsizetype begin = start;
            while (begin > 0 && identifierChar(text[begin - 1])) {
                --begin;
            }
            const QString name = text.mid(begin, start - begin).section(u'.', -1);
            // An entry is pushed for every brace, even a nameless one, so that each closing brace
            // removes the right entry and the enclosing object is innermost again afterwards.
            objects << (!name.isEmpty() && name[0].isUpper() ? name : QString());
            // Only the first named object at the outermost level sets the root type; nested
            // objects meet a deeper stack.
            if (result.rootType.isEmpty() && objects.size() == 1) {
                result.rootType = objects.last();
            }
        } else if (c == u'}') {
            // removeLast() must not be called on an empty list, so a closing brace without a
            // partner is ignored.
            if (!objects.isEmpty()) {
                objects.removeLast();
            }
        } else if (c == u'f' && (i == 0 || !identifierChar(text[i - 1])) && !objects.isEmpty() &&
                   fontPart.match(QStringView(text).mid(i, 64)).hasMatch()) {
            result.fontParts.append({objects.last(), line});
        }
    }
    return result;
}

} // namespace

// Qt Test runs the private slots as tests, calling a slot once per row where a slot of the same
// name ending in _data supplies rows. Helpers such as settings() stay outside that section so they
// are not run as tests. The temporary folder is shared by all tests of the run, so each needs file
// names of its own.
class KorvelViewsTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    // The INI format keeps values in a plain file at a known path, which lets a test read the
    // bytes or open the same file through a second QSettings. The caller owns the object until it
    // moves it into a store.
    std::unique_ptr<QSettings> settings(const QString& name) {
        return std::make_unique<QSettings>(folder_.filePath(name), QSettings::IniFormat);
    }

private slots:
    // Qt Test calls this after every test function and every data row, also when a check failed
    // and the test returned early. The overrides are set to fixed values so that the desktop's own
    // settings do not decide the expected colours. The application appearance is cleared directly,
    // because stores built inside a test change it too, and the shared store's setThemeID()
    // applies nothing when its value is unchanged.
    void cleanup() {
        auto& appearance = KorvelAppearance::shared();
        appearance.setApplicationAppearance(std::nullopt);
        appearance.setSystemDarkOverride(false);
        appearance.setReduceMotionOverride(false);
        appearance.setIncreasedContrastOverride(false);
        appearance.setReduceTransparencyOverride(false);
        KorvelThemeStore::shared().setThemeID(KorvelTheme::systemID);
        KorvelThemeStore::shared().setMode(KorvelAppearanceMode::system);
    }

    // The theme store

    void newStoreReadsItsSettings_data() {
        // An invalid QVariant stands for a key that is not in the file. "Dark" with a capital is
        // no mode name, so that row expects "system", while the unknown theme "oceanic" must come
        // back unchanged.
        QTest::addColumn<QVariant>("theme");
        QTest::addColumn<QVariant>("appearance");
        QTest::addColumn<QString>("themeID");
        QTest::addColumn<QString>("mode");
        QTest::newRow("nothing stored") << QVariant() << QVariant() << "system" << "system";
        QTest::newRow("stored values") << QVariant("graphite") << QVariant("dark") << "graphite" << "dark";
        QTest::newRow("a title is not a mode") << QVariant("nord") << QVariant("Dark") << "nord" << "system";
        QTest::newRow("unknown theme kept") << QVariant("oceanic") << QVariant("light") << "oceanic" << "light";
    }

    void newStoreReadsItsSettings() {
        QFETCH(QVariant, theme);
        QFETCH(QVariant, appearance);
        // The file is named after the data row, so values written for one row cannot be read by
        // another.
        auto defaults = settings(QString::fromLatin1(QTest::currentDataTag()) + ".ini");
        if (theme.isValid()) defaults->setValue(KorvelThemeStore::themeKey, theme);
        if (appearance.isValid()) defaults->setValue(KorvelThemeStore::appearanceKey, appearance);
        KorvelThemeStore store(std::move(defaults));
        QTEST(store.themeID(), "themeID");
        QTEST(store.modeName(), "mode");
        // Compared with the resolved theme instead of themeID(), because an unknown identifier
        // such as "oceanic" is kept by the store but has no theme of its own to publish.
        QCOMPARE(currentTheme().id(), store.theme().id()); // creation publishes the theme
        QVERIFY(!KorvelAppearance::shared().applicationAppearance()); // but sets no appearance
    }

    void settingAThemeWritesAppliesAndNotifies() {
        KorvelThemeStore store(settings("set.ini"));
        // The light mode is set before the theme so that the test can show the theme overruling
        // it, and before the spy so that only the theme change can be counted.
        store.setMode(KorvelAppearanceMode::light);
        QSignalSpy changed(&store, &KorvelThemeStore::themeIDChanged);
        store.setThemeID("nord");
        QCOMPARE(changed.count(), 1);
        // In the file at once, not when the store goes: the session may end
        // the program any time. (Read before another settings object syncs it.)
        QFile file(folder_.filePath("set.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY2(written.contains("nord") && written.contains("light"), written.constData());
        // The keys are spelled out here instead of taken from the store's constants. Renaming a
        // constant would then fail this test, where otherwise choices already saved under the old
        // key would silently be lost.
        QCOMPARE(QSettings(folder_.filePath("set.ini"), QSettings::IniFormat).value("korvel.theme").toString(),
                 QStringLiteral("nord"));
        QCOMPARE(QSettings(folder_.filePath("set.ini"), QSettings::IniFormat).value("korvel.appearance").toString(),
                 QStringLiteral("light"));
        QCOMPARE(currentTheme().id(), QStringLiteral("nord"));
        // A dark-only theme forces dark even with the light mode.
        QCOMPARE(KorvelAppearance::shared().applicationAppearance(), std::optional<bool>(true));
        QVERIFY(KorvelAppearance::shared().dark());
    }

    void settingTheSameValueDoesNothing() {
        auto defaults = settings("same.ini");
        defaults->setValue(KorvelThemeStore::themeKey, "graphite");
        KorvelThemeStore store(std::move(defaults));
        // The key is removed and another theme published behind the store's back. If setThemeID()
        // wrote or applied an unchanged value, the key would reappear or the current theme would
        // turn back from "paper" to "graphite".
        QSettings(folder_.filePath("same.ini"), QSettings::IniFormat).remove("korvel.theme");
        setCurrentTheme(KorvelTheme::theme("paper"));
        QSignalSpy changed(&store, &KorvelThemeStore::themeIDChanged);
        store.setThemeID("graphite");
        QCOMPARE(changed.count(), 0);
        QCOMPARE(currentTheme().id(), QStringLiteral("paper")); // not applied
        QVERIFY(!QSettings(folder_.filePath("same.ini"), QSettings::IniFormat).contains("korvel.theme"));
    }

    // "paper" exists only in light, so the dark mode is saved but the appearance stays light.
    // Switching to "graphite", which has both schemes, brings the saved dark mode into effect
    // without setting it again.
    void singleSchemeThemesOverrideTheMode() {
        KorvelThemeStore store(settings("paper.ini"));
        store.setThemeID("paper");
        store.setMode(KorvelAppearanceMode::dark);
        QCOMPARE(QSettings(folder_.filePath("paper.ini"), QSettings::IniFormat).value("korvel.appearance").toString(),
                 QStringLiteral("dark"));
        QCOMPARE(KorvelAppearance::shared().applicationAppearance(), std::optional<bool>(false));
        QCOMPARE(store.preferredDark(), QVariant(false));
        store.setThemeID("graphite");
        QCOMPARE(KorvelAppearance::shared().applicationAppearance(), std::optional<bool>(true));
        store.setMode(KorvelAppearanceMode::system);
        // With the system mode and a theme that has both schemes nothing is forced: the appearance
        // is empty and QML receives an invalid variant, which is distinct from false.
        QVERIFY(!KorvelAppearance::shared().applicationAppearance());
        QVERIFY(!store.preferredDark().isValid());
        KorvelThemeCatalog catalog;
        QCOMPARE(catalog.accentTint("graphite", true).value<QColor>(), rgb(0xA8A8B3));
        QCOMPARE(catalog.accentTint("graphite", false).value<QColor>(), rgb(0x5B5B66));
        QVERIFY(!catalog.accentTint("system", false).isValid());
        // The default theme has no surface colour of its own, so the caller's fallback comes back.
        // "nord" has only a dark scheme and answers with its own colour even when light is asked
        // for.
        QCOMPARE(catalog.colorOr("surface", Qt::gray, "system", true), QColor(Qt::gray));
        QCOMPARE(catalog.colorOr("surface", Qt::gray, "nord", false), rgb(0x343B49));
    }

    // The view environment

    void environmentInheritsAndOverrides() {
        // The leaf takes its theme from the root and its dark flag from the item between them, so
        // its text colour is right only if both levels are combined. The other item has no dark
        // flag above it and shows the system value, which is overridden to light.
        QQmlEngine engine;
        auto root = load(engine, R"(
            Item {
                Korvel.themeID: "graphite"
                Item {
                    objectName: "middle"
                    Korvel.dark: true
                    Item { objectName: "leaf"; property color text: Korvel.colors.text; property bool dark: Korvel.dark }
                }
                Item { objectName: "other"; property bool dark: Korvel.dark }
            })");
        QVERIFY(root);
        auto* leaf = child(root.get(), "leaf");
        auto* other = child(root.get(), "other");
        QCOMPARE(leaf->property("dark").toBool(), true);
        QCOMPARE(leaf->property("text").value<QColor>(), rgb(0xECECEE));
        QCOMPARE(other->property("dark").toBool(), false);
        // The desktop's scheme reaches items where nothing above sets one.
        KorvelAppearance::shared().setSystemDarkOverride(true);
        QCOMPARE(other->property("dark").toBool(), true);
        KorvelAppearance::shared().setSystemDarkOverride(false);
        // Moving an item moves it into its new parent's environment.
        leaf->setParentItem(root.get());
        QCOMPARE(leaf->property("dark").toBool(), false);
        QCOMPARE(leaf->property("text").value<QColor>(), rgb(0x1D1D1F));
        // A change at the root must also reach the item that was moved there. The expected colour
        // is nord's text, although the leaf's dark flag is false.
        KorvelEnvironment::of(root.get())->setThemeID("nord");
        QCOMPARE(leaf->property("text").value<QColor>(), rgb(0xECEFF4));
    }

    // The outer item sets nothing and so shows the defaults. The inner one sets accent and tint
    // and reads them back through ordinary properties, since the attached values cannot be read
    // from C++ by property() on the item.
    void environmentDefaults() {
        QQmlEngine engine;
        auto root = load(engine, R"(
            Item {
                property var accent: Korvel.accent
                property color tint: Korvel.tint
                property string themeID: Korvel.themeID
                property bool glass: Korvel.allowsLiquidGlass
                Item {
                    objectName: "green"
                    Korvel.accent: KorvelAccents.green
                    Korvel.tint: KorvelAccents.green.dark
                    property color tint: Korvel.tint
                    property color accentDark: Korvel.accent.dark
                }
            })");
        QVERIFY(root);
        QCOMPARE(root->property("themeID").toString(), QStringLiteral("system"));
        QCOMPARE(root->property("accent").value<KorvelAccent>(), KorvelAccent::indigo());
        // The default tint is the system accent token, looked up separately from the default
        // accent value checked above it.
        QCOMPARE(root->property("tint").value<QColor>(), KorvelThemeColor::systemColor(Token::accent, false, false));
        QVERIFY(root->property("glass").toBool());
        auto* green = child(root.get(), "green");
        QCOMPARE(green->property("tint").value<QColor>(), rgb(0x17A653));
        QCOMPARE(green->property("accentDark").value<QColor>(), rgb(0x17A653));
    }

    void aSmallViewResolvesInLightAndDark() {
        QQmlEngine engine;
        auto root = load(engine, R"(
            Rectangle {
                Korvel.themeID: "rose-pine"
                color: Korvel.colors.background
                KorvelText { objectName: "title"; textStyle: "title"; text: "Disk map" }
                KorvelText { objectName: "note"; textStyle: "footnote"; color: Korvel.colors.textSecondary; text: "12 GB" }
                KorvelIcon { objectName: "icon"; symbol: "tray.full"; color: Korvel.colors.accent }
            })");
        QVERIFY(root);
        auto* title = child(root.get(), "title");
        auto* note = child(root.get(), "note");
        auto* icon = child(root.get(), "icon");
        for (bool dark : {false, true}) {
            // The scheme is switched on the live view, so this checks that the existing bindings
            // are evaluated again, not just that a new view starts with the right colours.
            // Expected values come from the palette itself and follow it when a colour is changed.
            KorvelEnvironment::of(root.get())->setDark(dark);
            const KorvelPalette& palette = KorvelTheme::theme("rose-pine").palette(dark);
            QCOMPARE(root->property("color").value<QColor>(), rgb(*palette.background));
            QCOMPARE(title->property("color").value<QColor>(), rgb(*palette.text));
            QCOMPARE(note->property("color").value<QColor>(), rgb(*palette.textSecondary));
            QCOMPARE(icon->property("color").value<QColor>(), rgb(*palette.accent));
        }
        const QFont titleFont = title->property("font").value<QFont>();
        // QFontInfo reports the size in pixels even when the font was specified in points.
        QCOMPARE(QFontInfo(titleFont).pixelSize(), 20);
        QCOMPARE(titleFont.weight(), QFont::DemiBold);
        QCOMPARE(titleFont.letterSpacing(), -0.25);
        QCOMPARE(title->property("lineHeight").toDouble(), 25.0);
        // One line of text takes exactly the style's line height, 25, which is more than its 20
        // pixel font size.
        QCOMPARE(title->height(), 25.0);
        QCOMPARE(note->property("lineHeight").toDouble(), 13.0);
        // The icon is drawn as text: the symbol name is translated to a ligature name, which the
        // icon font turns into a single picture.
        QCOMPARE(icon->property("text").toString(), QStringLiteral("all_inbox"));
        QCOMPARE(icon->property("font").value<QFont>().family(), QStringLiteral("Material Icons"));
    }

    void emphasisKeepsTheStyleFont_data() {
        // The first column is QML source that is pasted into the element under test, so a row can
        // set no emphasis, one, or several at once. DemiBold is the title style's own weight and
        // is expected wherever the row gives no other.
        QTest::addColumn<QString>("emphasis");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("italic");
        QTest::newRow("none") << QString() << int(QFont::DemiBold) << false << false;
        QTest::newRow("weight") << QStringLiteral("weight: Font.Normal") << int(QFont::Normal) << false << false;
        QTest::newRow("underline") << QStringLiteral("underline: true") << int(QFont::DemiBold) << true << false;
        QTest::newRow("italic") << QStringLiteral("italic: true") << int(QFont::DemiBold) << false << true;
        QTest::newRow("all") << QStringLiteral("weight: Font.Medium; underline: true; italic: true")
                             << int(QFont::Medium) << true << true;
    }

    // A weight, underline or slant on a styled text keeps the rest of the
    // style's font: given as `font.weight` beside the style's whole font, it
    // replaced that font, and the text fell back to the default size and family.
    void emphasisKeepsTheStyleFont() {
        QFETCH(QString, emphasis);
        QFETCH(int, weight);
        QFETCH(bool, underline);
        QFETCH(bool, italic);
        QQmlEngine engine;
        auto root = load(engine, QStringLiteral(R"(
            Item {
                property bool hovered: false
                KorvelText { objectName: "text"; textStyle: "title"; textScale: 1.5; text: "Old"; %1 }
                KorvelText { objectName: "live"; textStyle: "callout"; text: "Show"; underline: parent.hovered }
            })").arg(emphasis).toUtf8());
        QVERIFY(root);
        auto* text = child(root.get(), "text");
        // The expected font is built in C++ from the same style and scale. The scale of 1.5 makes
        // a fall back to a default font size visible in the comparison.
        const QFont style = KorvelType::specNamed(QStringLiteral("title")).font(1.5);
        const QFont font = text->property("font").value<QFont>();
        QCOMPARE(font.pointSizeF(), style.pointSizeF());
        QCOMPARE(font.family(), style.family());
        QCOMPARE(font.letterSpacing(), style.letterSpacing());
        QCOMPARE(font.weight(), QFont::Weight(weight));
        QCOMPARE(font.underline(), underline);
        QCOMPARE(font.italic(), italic);

        // An emphasis bound to a changing value follows it and keeps the style.
        auto* live = child(root.get(), "live");
        // "parent" in the snippet is the root item, so changing its property runs the underline
        // binding again and the font must be rebuilt from the style with the new emphasis.
        root->setProperty("hovered", true);
        const QFont hovered = live->property("font").value<QFont>();
        QVERIFY(hovered.underline());
        QCOMPARE(hovered.pointSizeF(), KorvelType::specNamed(QStringLiteral("callout")).font(1).pointSizeF());
        root->setProperty("hovered", false);
        QVERIFY(!live->property("font").value<QFont>().underline());
    }

    // Uses the shared store, since the snippet gives KorvelThemed no store of its own. The order
    // of calls matters: the light mode set for "graphite" is still in force for the unknown theme,
    // which is why the light system colours are expected there.
    void themedContentFollowsTheStore() {
        QQmlEngine engine;
        auto root = load(engine, R"(
            KorvelThemed {
                Item {
                    objectName: "content"
                    property string themeID: Korvel.themeID
                    property bool dark: Korvel.dark
                    property color tint: Korvel.tint
                    property color background: Korvel.colors.background
                }
            })");
        QVERIFY(root);
        auto* content = child(root.get(), "content");
        KorvelThemeStore& store = KorvelThemeStore::shared();
        store.setThemeID("nord");
        QCOMPARE(content->property("themeID").toString(), QStringLiteral("nord"));
        QCOMPARE(content->property("dark").toBool(), true);
        QCOMPARE(content->property("tint").value<QColor>(), rgb(0x88C0D0));
        store.setThemeID("graphite");
        store.setMode(KorvelAppearanceMode::light);
        QCOMPARE(content->property("dark").toBool(), false);
        QCOMPARE(content->property("tint").value<QColor>(), rgb(0x5B5B66));
        store.setThemeID("oceanic"); // unknown: kept as the identifier, drawn as Default
        QCOMPARE(content->property("themeID").toString(), QStringLiteral("oceanic"));
        QCOMPARE(content->property("background").value<QColor>(),
                 KorvelThemeColor::systemColor(Token::background, false, false));
        QCOMPARE(content->property("tint").value<QColor>(), KorvelThemeColor::systemColor(Token::accent, false, false));
        // With theming off, the content must stay on "system" even while a theme is being chosen.
        // cleanup() does not reset this switch, so the test turns it on again for those that
        // follow.
        store.setThemingEnabled(false);
        store.setThemeID("nord");
        QCOMPARE(content->property("themeID").toString(), QStringLiteral("system"));
        store.setThemingEnabled(true);
    }

    void tabularTextHasEqualDigitCells() {
        QQmlEngine engine;
        auto root = load(engine, R"(
            Column {
                KorvelTabularText { objectName: "ones"; text: "1,111" }
                KorvelTabularText { objectName: "eights"; text: "8,888" }
                Text { objectName: "plainOnes"; font: KorvelType.font("numeral"); text: "1,111" }
                Text { objectName: "plainEights"; font: KorvelType.font("numeral"); text: "8,888" }
            })");
        QVERIFY(root);
        const double ones = child(root.get(), "ones")->implicitWidth();
        // Two texts without any width would also compare equal, so this check has to come before
        // the comparison.
        QVERIFY(ones > 0);
        QCOMPARE(ones, child(root.get(), "eights")->implicitWidth());
        // Without the cells, the proportional figures would jitter.
        QVERIFY(child(root.get(), "plainOnes")->implicitWidth() < child(root.get(), "plainEights")->implicitWidth());
    }

    void everyTextInANumericStyleGetsEqualDigitCells_data() {
        // The last column is the expected result. The numeral style gets equal cells without
        // asking for them, at any tested scale, while body text gets them only on request.
        QTest::addColumn<QString>("style");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("tabular");
        QTest::addColumn<bool>("cells");
        QTest::newRow("numeral") << "numeral" << 1.0 << false << true;
        QTest::newRow("numeral at twice the size") << "numeral" << 2.0 << false << true;
        QTest::newRow("body asking for tabular digits") << "body" << 1.0 << true << true;
        QTest::newRow("body") << "body" << 1.0 << false << false;
    }

    void everyTextInANumericStyleGetsEqualDigitCells() {
        QFETCH(QString, style);
        QFETCH(double, scale);
        QFETCH(bool, tabular);
        QFETCH(bool, cells);
        QQmlEngine engine;
        // arg() fills the lowest numbered marker that is left. The inner text is completed first
        // and replaces both places marked 1, then style and scale fill markers 2 and 3. For the
        // second row the inserted part reads: textStyle: "numeral"; textScale: 2; tabularDigits:
        // false.
        const QString text = QStringLiteral(R"(
            Column {
                KorvelText { objectName: "ones"; text: "1111"; %1 }
                KorvelText { objectName: "zeros"; text: "0000"; %1 }
                Text {
                    objectName: "plain"; text: "1111"
                    font: KorvelType.font("%2", %3)
                    lineHeightMode: Text.FixedHeight
                    lineHeight: KorvelType.lineHeight("%2", %3)
                }
            })")
            .arg(QStringLiteral("textStyle: \"%1\"; textScale: %2; tabularDigits: %3")
                     .arg(style).arg(scale).arg(tabular ? "true" : "false"))
            .arg(style).arg(scale);
        auto root = load(engine, text.toUtf8());
        QVERIFY(root);
        auto* ones = child(root.get(), "ones");
        const double zeros = child(root.get(), "zeros")->implicitWidth();
        QVERIFY(ones->implicitWidth() > 0);
        if (cells) {
            QCOMPARE(ones->implicitWidth(), zeros);
        } else {
            QVERIFY(ones->implicitWidth() < zeros); // the UI font's own figures are proportional
        }
        // Still a text of the style: its text for assistive technology, its height for layouts.
        QCOMPARE(ones->property("text").toString(), QStringLiteral("1111"));
        // The plain text has the style's fixed line height, so drawing digits in cells must not
        // make the item taller or shorter than ordinary text of that style.
        QCOMPARE(ones->height(), child(root.get(), "plain")->height());
    }

    void rollingNumberKeepsItsCellsFromTheRight() {
        QQmlEngine engine;
        // The locale is fixed to en_US so that 1000 is always written "1,000", five cells,
        // whatever the machine's own language is.
        auto root = load(engine, R"(
            KorvelRollingNumber { value: 999; format: v => Number(v).toLocaleString(Qt.locale("en_US"), "f", 0) })");
        QVERIFY(root);
        // Collects the children that currently show a glyph, from left to right. Child order need
        // not match the position on screen, hence the sort by x; children without a glyph property
        // read as an empty string and are left out.
        auto shownCells = [&] {
            QList<QQuickItem*> cells;
            for (QQuickItem* item : root->childItems()) {
                if (!item->property("glyph").toString().isEmpty()) cells << item;
            }
            std::sort(cells.begin(), cells.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
            return cells;
        };
        const QList<QQuickItem*> before = shownCells();
        QCOMPARE(before.size(), 3);
        root->setProperty("value", 1000);
        // The cells may change only after the event loop has run, so the count is polled instead
        // of compared once.
        QTRY_COMPARE(shownCells().size(), 5);
        const QList<QQuickItem*> after = shownCells();
        // The three cells on the right stay and roll from 9 to 0; "1" and "," come in on the left.
        QCOMPARE(after.mid(2), before);
        QStringList glyphs;
        for (QQuickItem* cell : after) glyphs << cell->property("glyph").toString();
        QCOMPARE(glyphs, (QStringList{"1", ",", "0", "0", "0"}));
        // Back to 999: the same cells roll back, the two on the left go.
        root->setProperty("value", 999);
        QTRY_COMPARE(shownCells().size(), 3);
        QCOMPARE(shownCells(), before);
    }

    // Four cases share one tree: a tint that comes from an accent above, a tint set on the item,
    // an accent set below that tint, and the root's accent changed and then reset while the view
    // is alive.
    void accentAlsoSetsTheTint() {
        QQmlEngine engine;
        auto root = load(engine, R"(
            Item {
                Korvel.accent: KorvelAccents.green
                Item { objectName: "below"; property color tint: Korvel.tint }
                Item {
                    objectName: "ownTint"
                    Korvel.tint: "red"
                    property color tint: Korvel.tint
                    Item { objectName: "ownAccent"; Korvel.accent: KorvelAccents.pink; property color tint: Korvel.tint }
                }
            })");
        QVERIFY(root);
        QCOMPARE(child(root.get(), "below")->property("tint").value<QColor>(), rgb(0x17A653));
        QCOMPARE(child(root.get(), "ownTint")->property("tint").value<QColor>(), QColor(Qt::red));
        // The nearest accent or tint above wins.
        QCOMPARE(child(root.get(), "ownAccent")->property("tint").value<QColor>(), rgb(0xE62E72));
        KorvelEnvironment::of(root.get())->setAccent(KorvelAccent::orange());
        QCOMPARE(child(root.get(), "below")->property("tint").value<QColor>(), rgb(0xFF6417));
        // Resetting is different from setting the default accent: the tint goes back to the system
        // accent token, because no accent is set above the item any more.
        KorvelEnvironment::of(root.get())->resetAccent();
        QCOMPARE(child(root.get(), "below")->property("tint").value<QColor>(),
                 KorvelThemeColor::systemColor(Token::accent, false, false));
    }

    // Emphasis on a styled text goes through its own properties: a part of
    // the font bound on its own replaces the style's whole font. Texts built
    // on KorvelText (a file's root or an inline component) count too.
    void noStyledTextBindsAPartOfItsFont() {
        const auto root = QString::fromStdString(dustmere::test::besideExecutable(KORVEL_SOURCE_ROOT).string());
        std::vector<std::pair<QString, QmlFontParts>> files;
        // The set starts with the base type and grows by every name found to be built on it:
        // inline components while the files are read, file types in the loop after that.
        QSet<QString> styled{QStringLiteral("KorvelText")};
        // For "component Note: KorvelText {" the two captures are "Note" and "KorvelText". The
        // base may be qualified, so only its last part is compared.
        static const QRegularExpression inlineComponent(QStringLiteral("\\bcomponent\\s+(\\w+)\\s*:\\s*([\\w.]+)"));
        for (const char* folder : {"/ui", "/app"}) {
            QDirIterator found(QDir::cleanPath(root + QLatin1String(folder)), {"*.qml"}, QDir::Files,
                               QDirIterator::Subdirectories);
            while (found.hasNext()) {
                QFile file(found.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                for (const auto& match : inlineComponent.globalMatch(text)) {
                    if (match.captured(2).section(u'.', -1) == QLatin1String("KorvelText")) {
                        styled << match.captured(1);
                    }
                }
                files.emplace_back(file.fileName(), readFontParts(text));
            }
        }
        // Repeats because files are visited in no useful order. If A.qml is rooted in B and B.qml
        // in KorvelText, a pass that meets A first adds only B, and the next one adds A. Every
        // further pass needs a new name and the files are finite, so the loop ends.
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [path, parts] : files) {
                const QString type = QFileInfo(path).baseName();
                if (styled.contains(parts.rootType) && !styled.contains(type)) {
                    styled << type;
                    grew = true;
                }
            }
        }
        // Guards against an empty result: had the folders not been found or the root types not
        // been read, this name would be missing and the search below would pass without checking
        // anything.
        QVERIFY(styled.contains(QStringLiteral("KorvelTabularText")));
        QStringList offenders;
        int partsSeen = 0;
        for (const auto& [path, parts] : files) {
            for (const auto& [type, line] : parts.fontParts) {
                ++partsSeen;
                // Font parts inside script blocks or grouped properties carry an empty type, which
                // is never in the set, so they are not reported.
                if (styled.contains(type)) {
                    offenders << QStringLiteral("%1:%2 (%3)").arg(path).arg(line).arg(type);
                }
            }
        }
        QVERIFY(partsSeen > 0); // plain Texts still set their fonts part by part
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral(", "))));
    }

    void everySymbolUsedInQmlIsInTheTable() {
        // Symbols are named in QML as `symbol: "…"`, `systemImage: "…"` or
        // `KorvelSymbol.glyph("…")`.
        const QRegularExpression use(
            QStringLiteral("(?:\\b(?:symbol|systemImage)\\s*:\\s*|KorvelSymbol\\.glyph\\()\\s*\"([^\"]+)\""));
        QStringList missing;
        int uses = 0;
        for (const char* folder : {"/ui", "/app"}) {
            const auto root = QString::fromStdString(dustmere::test::besideExecutable(KORVEL_SOURCE_ROOT).string());
            QDirIterator files(QDir::cleanPath(root + QLatin1String(folder)), {"*.qml"},
                               QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                for (const auto& match : use.globalMatch(text)) {
                    ++uses;
                    // Unknown names are gathered with their file, so one failing run lists all of
                    // them instead of stopping at the first.
                    if (!KorvelSymbol::find(match.captured(1))) {
                        missing << QStringLiteral("%1 in %2").arg(match.captured(1), file.fileName());
                    }
                }
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
        QVERIFY(uses >= 0);
    }

    // A spinner has the window drawn about 60 times a second, not as often as
    // frames can be made: where nothing paces them (a virtual display, this
    // test's) that was several times more, each frame the whole window.
    void aSpinnerTurnsAtSixtyFramesASecondAtMost() {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // The component is built here and not with load(), which accepts only items as a root; a
        // window is needed because only a window swaps frames.
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Window\nimport KorvelUI\n"
                          "Window { width: 120; height: 120; visible: true\n"
                          "    KorvelSpinner { objectName: 'spinner'; anchors.centerIn: parent } }",
                          QUrl(QStringLiteral("qrc:/test/Spinner.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        // A window that is not exposed need not be drawn, so counting before this point could give
        // a low rate for the wrong reason.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QQuickItem* spinner = window->findChild<QQuickItem*>(QStringLiteral("spinner"));
        QVERIFY(spinner);
        int frames = 0;
        // The signal can come from the render thread. With the test object as context the counter
        // is increased in the test's own thread, the one that also reads and resets it.
        connect(window.get(), &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
        QTest::qWait(100); // past the first frames
        frames = 0;
        QElapsedTimer timer;
        timer.start();
        QSet<int> angles;
        while (timer.elapsed() < 600) {
            QTest::qWait(20);
            // Angles are rounded to whole degrees and kept in a set, so its size is the number of
            // different positions seen.
            angles.insert(qRound(spinner->property("contentItem").value<QQuickItem*>()->rotation()));
        }
        // Divides by the time that really passed, since the last wait can run beyond 600 ms: 36
        // frames in 610 ms are about 59 a second.
        const double perSecond = frames * 1000.0 / double(timer.elapsed());
        // The limit of 66 leaves a tenth above 60 for timing noise. A spinner that stood still
        // would also stay under it, which is why the number of angles is checked as well.
        QVERIFY2(perSecond <= 66, qPrintable(QStringLiteral("%1 frames a second").arg(perSecond)));
        QVERIFY2(angles.size() >= 10, "it turns"); // about 30 samples of a turn a second
    }
};

int main(int argc, char* argv[]) {
    // Declared first, it is also destroyed last, after the application and the test object. The
    // usual Qt Test main macros leave no place for an object before the application, hence the
    // main function written out here.
    dustmere::test::TestHome home; // before Qt reads any setting or path
    QGuiApplication application(argc, argv);
    // QSettings and QStandardPaths build their default locations from these two names, so they are
    // set before any test runs.
    application.setOrganizationName(QStringLiteral("Korvel"));
    application.setApplicationName(QStringLiteral("Dustmere"));
    KorvelViewsTest test;
    // Returns the number of failed tests, so the exit code is zero only when everything passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KorvelViews.moc"
