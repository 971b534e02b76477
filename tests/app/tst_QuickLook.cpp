// The in-app preview: what it shows of each kind of item, that it never
// blocks on or reads from anything but a regular file, and that the window
// follows the model's URL both ways.
#include "AppTestSupport.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/Defaults.h"
#include "core/ExclusionStore.h"
#include "history/ScanHistoryModel.h"

#include "core/PathUrl.h"
#include "platform/QuickLookPreview.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <filesystem>
#include <string>
#include <sys/stat.h>

// Feeds file URLs to a preview object and checks the kind, text, name and cut flag it derives from
// each. The first two tests work on the C++ class alone, with files written into a fresh scratch
// folder. The last loads the QML window over a real model and drives it from both ends: setting
// the model's URL must show the window, and closing the window must clear the URL. The static QML
// plugins are imported here so that the window's own import can resolve without plugin libraries
// on disk.
Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;
using Kind = QuickLookPreview::Kind;

class QuickLookTest : public QObject {
    Q_OBJECT

private slots:
    void eachKindOfItem() {
        test::TestHome home;
        const fs::path folder = home.scratch();
        test::writeFile(folder / "notes.txt", "Shopping: flour, eggs.\n");
        // The explicit length keeps the zero byte and what follows it; built from the bare
        // literal, the string would end after two bytes.
        test::writeFile(folder / "data.bin", std::string("\x01\x02\0\x03", 4));
        // A lone 0xE9 before a newline is not valid UTF-8, so this file must fall back to facts
        // despite its .txt name.
        test::writeFile(folder / "latin1.txt", "caf\xe9\n");
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(QString::fromStdString((folder / "photo.png").string())));
        // A picture whose name is not UTF-8 cannot be reached by its URL from QML.
        fs::copy_file(folder / "photo.png", folder / "ph\xffto.png");
        fs::create_directory(folder / "Albums");
        QCOMPARE(::mkfifo((folder / "pipe").c_str(), 0600), 0);
        // The link itself is not a pipe, so a check that looks only at the link would miss what
        // opening it leads to.
        fs::create_symlink(folder / "pipe", folder / "link-to-pipe");
        test::writeFile(folder / "long.txt", std::string(QuickLookPreview::textLimit + 10, 'a'));

        struct Row {
            const char* name;
            Kind kind;
            QString text;
        };
        const Row rows[] = {
            {"notes.txt", Kind::text, QStringLiteral("Shopping: flour, eggs.\n")},
            {"data.bin", Kind::facts, {}},
            {"latin1.txt", Kind::facts, {}},
            {"photo.png", Kind::image, {}},
            {"ph\xffto.png", Kind::facts, {}},
            {"Albums", Kind::facts, {}},
            {"pipe", Kind::facts, {}},          // never opened for reading: it would block
            {"link-to-pipe", Kind::facts, {}},
            {"gone.txt", Kind::missing, {}},
        };
        // Each row gets a new preview, so no result can be left over from the row before.
        for (const Row& row : rows) {
            QuickLookPreview preview;
            preview.setUrl(fileUrl((folder / row.name).string()));
            QVERIFY2(preview.kind() == row.kind, row.name);
            QCOMPARE(preview.text(), row.text);
            QCOMPARE(preview.name(), displayString(row.name));
        }

        // One preview is reused from here on: the cut flag set by the long file must clear for the
        // short one, and an empty URL must bring the kind back to none.
        QuickLookPreview preview;
        preview.setUrl(fileUrl((folder / "long.txt").string()));
        QCOMPARE(preview.kind(), Kind::text);
        QCOMPARE(preview.text().size(), QuickLookPreview::textLimit);
        QVERIFY(preview.textCut());
        preview.setUrl(fileUrl((folder / "notes.txt").string()));
        QVERIFY(!preview.textCut());
        QVERIFY(!preview.sizeText().isEmpty());
        preview.setUrl(QUrl());
        QCOMPARE(preview.kind(), Kind::none);
    }

    // A character cut in two at the limit is still text.
    void textCutInsideACharacter() {
        test::TestHome home;
        // With one byte left below the limit, the two-byte é puts 0xC3 inside and 0xA9 outside. A
        // strict UTF-8 check of the cut bytes would take the file for binary.
        std::string text(QuickLookPreview::textLimit - 1, 'a');
        text += "\xc3\xa9 more";
        test::writeFile(home.scratch() / "accents.txt", text);
        QuickLookPreview preview;
        preview.setUrl(fileUrl((home.scratch() / "accents.txt").string()));
        QCOMPARE(preview.kind(), Kind::text);
        QVERIFY(preview.textCut());
    }

    void theWindowFollowsTheUrlBothWays() {
        test::TestHome home;
        test::writeFile(home.scratch() / "notes.txt", "hello");
        QTemporaryDir settings;
        ExclusionStore exclusions{std::nullopt};
        // Declared before the model, which holds a pointer to it, and so destroyed after it.
        ScanHistoryModel history{std::nullopt};
        AppModel model{&history, test::servicesWithoutScans(
                                     Defaults::atFile(settings.filePath(QStringLiteral("settings.ini"))), exclusions,
                                     home.home().string())};
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dustmere\nQuickLookWindow {}",
                          QUrl(QStringLiteral("qrc:/test/View.qml")));
        QTRY_VERIFY(!component.isLoading());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The model is handed over as an initial property, so the window's bindings have it from
        // their first evaluation. Being declared last of these objects, the window is destroyed
        // before the engine and the model it uses.
        std::unique_ptr<QObject> made(
            component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}}));
        auto* window = qobject_cast<QQuickWindow*>(made.get());
        QVERIFY(window);
        QVERIFY(!window->isVisible());

        model.setQuickLookURL((home.scratch() / "notes.txt").string());
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->title(), QStringLiteral("notes.txt"));
        auto* text = window->findChild<QObject*>(QStringLiteral("previewText"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QStringLiteral("hello"));

        window->close(); // the window's own close button
        QTRY_VERIFY(!model.quickLookURL());
        // The same path again: the window reopens only if closing it really cleared the model's
        // URL, since an unchanged value would signal nothing.
        model.setQuickLookURL((home.scratch() / "notes.txt").string());
        QTRY_VERIFY(window->isVisible());
        model.setQuickLookURL(std::nullopt);
        QTRY_VERIFY(!window->isVisible());
    }
};

QTEST_MAIN(QuickLookTest)
#include "tst_QuickLook.moc"
