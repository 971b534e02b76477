// The window's one-shot overlays give their requests back: a celebration is
// ended after its time unless a newer one replaced it, and queued fly-ins are
// emptied once taken.
#include "AppTestSupport.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/Defaults.h"
#include "core/ExclusionStore.h"
#include "history/ScanHistoryModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;

class WindowOverlaysTest : public QObject {
    Q_OBJECT

    test::TestHome home_;
    QTemporaryDir settings_;
    ExclusionStore exclusions_{std::nullopt};
    ScanHistoryModel history_{std::nullopt};
    AppModel model_{&history_, test::servicesWithoutScans(
                                   Defaults::atFile(settings_.filePath(QStringLiteral("settings.ini"))), exclusions_,
                                   home_.home().string())};
    QQmlEngine engine_;

    std::unique_ptr<QObject> make(const char* type, int lifetime) {
        engine_.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine_);
        component.setData(QByteArray("import QtQuick\nimport Dustmere\n") + type + " {}",
                          QUrl(QStringLiteral("qrc:/test/View.qml")));
        if (component.isLoading() || !component.isReady()) {
            qWarning() << component.errorString();
            return nullptr;
        }
        return std::unique_ptr<QObject>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue(&model_)}, {QStringLiteral("lifetime"), lifetime}}));
    }

private slots:
    void aCelebrationEndsAfterItsTimeUnlessReplaced() {
        auto overlay = make("CelebrationOverlay", 1000);
        QVERIFY(overlay);
        Celebration first{.freed = 5'000'000, .count = 2};
        model_.setCelebration(first);
        QVERIFY(overlay->property("shown").toBool());
        QTest::qWait(500);
        Celebration second{.freed = 7'000'000, .count = 3};
        model_.setCelebration(second);
        // The first one's time passes (with room to spare before the second's): the newer one stays.
        QTest::qWait(700);
        QCOMPARE(model_.celebration(), std::optional(second));
        model_.endCelebration(first.idText());
        QCOMPARE(model_.celebration(), std::optional(second));
        QTRY_VERIFY(!model_.celebration());
        QVERIFY(!overlay->property("shown").toBool());
    }

    void queuedFlyInsAreEmptiedOnceTaken() {
        auto overlay = make("FlyInOverlay", 100);
        QVERIFY(overlay);
        FlyIn flyIn;
        flyIn.start = QPointF(300, 200);
        flyIn.count = 6;
        flyIn.color = FlyIn::collectColor();
        model_.appendFlyIn(flyIn);
        QCOMPARE(model_.flyIns().size(), size_t(1));
        QTRY_VERIFY(model_.flyIns().empty());
    }
};

QTEST_MAIN(WindowOverlaysTest)
#include "tst_WindowOverlays.moc"
