// Renders the app's components, one scene per file in scenes/, to PNG files in
// the light and the dark scheme so they can be looked at:
//   dustmere-snapshots --out <folder> [--theme <id> …] [Name …]
// A scene is a QML file named <Name>Scene.qml whose root item gives its size
// as implicitWidth and implicitHeight.
// oneTBB first: Qt defines `emit` as a macro, which TBB uses as a name.
#include <oneapi/tbb/global_control.h>

#include "CollectorFixture.h"
#include "DeveloperJunkFixture.h"
#include "LargeFilesFixture.h"
#include "MapCanvasFixture.h"
#include "MapFixture.h"
#include "WhatGrewFixture.h"
#include "MenuFixture.h"
#include "OverlayFixture.h"
#include "SettingsFixture.h"
#include "OnboardingFixture.h"
#include "StartScreenFixture.h"
#include "UpdatesFixture.h"

#include "KorvelAppearance.h"
#include "KorvelSnapshot.h"

#include "base/ByteSize.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqml.h>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)
Q_IMPORT_QML_PLUGIN(KorvelUpdatesPlugin)

namespace {

const QString sceneFolder = QStringLiteral(":/dustmere-snapshots/scenes");
const QString sceneSuffix = QStringLiteral("Scene.qml");

// The size a scene asks for, read from an instance made for that purpose.
QSize sceneSize(QQmlComponent& component) {
    std::unique_ptr<QObject> object(component.create());
    const auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        return {};
    }
    return QSize(qRound(item->implicitWidth()), qRound(item->implicitHeight()));
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    // The map's worker threads draw text and so keep Qt's per-thread font
    // data: they end before the application does.
    tbb::task_scheduler_handle workers{tbb::attach{}};
    application.setOrganizationName(QStringLiteral("Korvel"));
    application.setApplicationName(QStringLiteral("dustmere-snapshots"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the Dustmere components to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outOption({QStringLiteral("o"), QStringLiteral("out")},
                                       QStringLiteral("Folder for the PNG files (else the KorvelSnapshots setting)."),
                                       QStringLiteral("folder"));
    const QCommandLineOption themeOption(QStringLiteral("theme"),
                                         QStringLiteral("Also render every scene in this theme, as <Name>-<theme>.png."),
                                         QStringLiteral("id"));
    parser.addOption(outOption);
    parser.addOption(themeOption);
    parser.addPositionalArgument(QStringLiteral("names"), QStringLiteral("Scenes to render (all when none)."),
                                 QStringLiteral("[Name …]"));
    parser.process(application);

    const QString folder = parser.isSet(outOption) ? parser.value(outOption)
                                                   : korvel::KorvelSnapshot::outputDirectory().value_or(QString());
    if (folder.isEmpty()) {
        std::fputs("dustmere-snapshots: give --out <folder> or set KorvelSnapshots\n", stderr);
        return 2;
    }
    QDir().mkpath(folder);
    // Sizes read the same on every machine.
    dustmere::ByteSize::setLocale(dustmere::FormatLocale::named("en_US"));
    korvel::KorvelAppearance::shared().setSystemDarkOverride(false);

    // Scenes of the map take their tree from a fixed fixture.
    qmlRegisterType<MapFixture>("DustmereSnapshots", 1, 0, "MapFixture");
    // What Grew's scenes take an application model in a chosen state.
    qmlRegisterType<WhatGrewFixture>("DustmereSnapshots", 1, 0, "WhatGrewFixture");
    // Scenes of the Collector and the cleanup log take their models from one.
    qmlRegisterType<CollectorFixture>("DustmereSnapshots", 1, 0, "CollectorFixture");
    // Scenes of the menus take the application's model from a fixture.
    qmlRegisterType<MenuFixture>("DustmereSnapshots", 1, 0, "MenuFixture");
    qmlRegisterType<MapCanvasFixture>("DustmereSnapshots", 1, 0, "MapCanvasFixture");
    // The start and scanning screens take their models in a chosen state.
    qmlRegisterType<StartScreenFixture>("DustmereSnapshots", 1, 0, "StartScreenFixture");
    // The Updates section and the update window take updaters in chosen states.
    qmlRegisterType<UpdatesFixture>("DustmereSnapshots", 1, 0, "UpdatesFixture");
    // Large & Old Files' scenes take both models in a chosen state.
    qmlRegisterType<LargeFilesFixture>("DustmereSnapshots", 1, 0, "LargeFilesFixture");
    // The Developer Junk spectrum takes sections of chosen sizes.
    qmlRegisterType<DeveloperJunkFixture>("DustmereSnapshots", 1, 0, "DeveloperJunkFixture");
    // The first-run pages take Dustmere's content and fixed models.
    qmlRegisterType<OnboardingFixture>("DustmereSnapshots", 1, 0, "OnboardingFixture");
    // The window's overlays take a model and a clock that moves only when told.
    qmlRegisterType<OverlayFixture>("DustmereSnapshots", 1, 0, "OverlayFixture");
    // The Exclusions tab takes its models over stores of the fixture's own.
    qmlRegisterType<SettingsFixture>("DustmereSnapshots", 1, 0, "SettingsFixture");

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The snapshot frame needs the design module's types even for a scene
    // that does not import it.
    QQmlComponent designModule(&engine);
    designModule.setData("import QtQml\nimport KorvelUI\nQtObject {}", QUrl());
    std::unique_ptr<QObject>(designModule.create());
    const QStringList wanted = parser.positionalArguments();
    int failures = 0;
    for (const QString& file : QDir(sceneFolder).entryList({QLatin1Char('*') + sceneSuffix}, QDir::Files, QDir::Name)) {
        const QString name = file.chopped(sceneSuffix.size());
        if (!wanted.isEmpty() && !wanted.contains(name)) {
            continue;
        }
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + sceneFolder + QLatin1Char('/') + file));
        const QSize size = sceneSize(component);
        if (component.isError() || size.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file),
                         component.isError() ? qPrintable(component.errorString()) : "no implicit size");
            ++failures;
            continue;
        }
        korvel::KorvelSnapshot::renderLightAndDark(component, name, folder, name, size.width(), size.height());
        for (const QString& theme : parser.values(themeOption)) {
            korvel::KorvelSnapshot::renderThemed(component, name + QLatin1Char('-') + theme, theme, folder, name,
                                                 size.width(), size.height());
        }
    }
    for (const QString& file : QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        std::printf("%s\n", qPrintable(QDir(folder).filePath(file)));
    }
    tbb::finalize(workers, std::nothrow);
    return failures == 0 ? 0 : 1;
}
