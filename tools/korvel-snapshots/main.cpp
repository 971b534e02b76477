// Renders the KorvelUI components through the snapshot tool, so they can be
// looked at: korvel-snapshots --out <folder> (or the "KorvelSnapshots" setting).
#include "KorvelAppearance.h"
#include "KorvelSnapshot.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

// Brings the statically linked QML module into the program; without this line `import KorvelUI` in
// a scene would find no plugin.
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

namespace {

// One row of the table in main. `name` is the stem of the PNG names, `file` is looked up under
// qrc:/snapshots/, and the size is stated here instead of being read from the scene's root item.
struct Scene {
    const char* name;
    const char* file;
    int width;
    int height;
    QStringList themes; // rendered themed too, as <name>-<theme>.png
};

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    application.setOrganizationName(QStringLiteral("Korvel"));
    application.setApplicationName(QStringLiteral("korvel-snapshots"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the KorvelUI components to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outOption({QStringLiteral("o"), QStringLiteral("out")},
                                       QStringLiteral("Folder for the PNG files (else the KorvelSnapshots setting)."),
                                       QStringLiteral("folder"));
    const QCommandLineOption motionOption(QStringLiteral("reduce-motion"), QStringLiteral("Render with Reduce Motion."));
    const QCommandLineOption contrastOption(QStringLiteral("increased-contrast"),
                                            QStringLiteral("Render with increased contrast."));
    const QCommandLineOption transparencyOption(QStringLiteral("reduce-transparency"),
                                                QStringLiteral("Render with Reduce Transparency."));
    parser.addOptions({outOption, motionOption, contrastOption, transparencyOption});
    parser.process(application);

    const QString folder = parser.isSet(outOption) ? parser.value(outOption)
                                                   : korvel::KorvelSnapshot::outputDirectory().value_or(QString());
    // A missing setting has become an empty string through value_or, so this one test covers both
    // that case and an empty --out.
    if (folder.isEmpty()) {
        std::fputs("korvel-snapshots: give --out <folder> or set KorvelSnapshots\n", stderr);
        return 2;
    }
    auto& appearance = korvel::KorvelAppearance::shared();
    // The overrides are set before the engine and the first component exist, so they hold for the
    // whole run. An option that is not given passes an explicit false.
    appearance.setSystemDarkOverride(false);
    appearance.setReduceMotionOverride(parser.isSet(motionOption));
    appearance.setIncreasedContrastOverride(parser.isSet(contrastOption));
    appearance.setReduceTransparencyOverride(parser.isSet(transparencyOption));

    const QList<Scene> scenes{
        {"SoftGlassSurfaces", "SurfacesScene.qml", 720, 330, {"graphite", "nord"}},
        {"SoftSegmented", "SegmentedScene.qml", 360, 242, {}},
        {"AppearanceSettings", "AppearanceScene.qml", 620, 300, {"paper", "nord"}},
        {"SoftGlassCatalog", "CatalogScene.qml", 720, 902, {}},
        {"KorvelBrand", "BrandScene.qml", 720, 420, {}},
    };

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    int failures = 0;
    for (const Scene& scene : scenes) {
        // A qrc URL loads synchronously, so isError() already tells the outcome on the next line.
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/snapshots/") + QLatin1String(scene.file)));
        if (component.isError()) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            // A scene that does not load is reported and counted, and the remaining scenes still
            // render; the count only decides the exit code.
            ++failures;
            continue;
        }
        const QString name = QString::fromLatin1(scene.name);
        korvel::KorvelSnapshot::renderLightAndDark(component, name, folder, name, scene.width, scene.height);
        // The theme goes into the file name: SoftGlassSurfaces with "nord" is rendered as
        // SoftGlassSurfaces-nord. An empty list skips the loop.
        for (const QString& theme : scene.themes) {
            korvel::KorvelSnapshot::renderThemed(component, name + QLatin1Char('-') + theme, theme, folder, name,
                                                 scene.width, scene.height);
        }
    }
    // Prints the PNG files the folder holds by now, sorted by name, including those an earlier run
    // left there.
    for (const QString& file : QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        std::printf("%s\n", qPrintable(QDir(folder).filePath(file)));
    }
    // 1 means at least one scene failed to load; 2 is kept for the missing folder above.
    return failures == 0 ? 0 : 1;
}
