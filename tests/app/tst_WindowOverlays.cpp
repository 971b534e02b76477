// The window's one-shot overlays on a clock the test steps: a celebration is
// drawn from its start and cleared 3.6 s after it appeared unless a newer one
// replaced it; fly-ins are drawn until their last dot lands and the list is
// emptied 1.3 s after it last changed. Frames are asked for only while
// something moves.
#include "AppTestSupport.h"
#include "TestHome.h"

#include "core/AnimationClock.h"
#include "core/AppColors.h"
#include "core/AppModel.h"
#include "core/CelebrationAnimation.h"
#include "core/Defaults.h"
#include "core/ExclusionStore.h"
#include "core/FlyInAnimation.h"
#include "history/ScanHistoryModel.h"

#include "base/SmartScanPlan.h"

#include "KorvelEnvironment.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// A QML plugin linked in statically is registered only when something refers to it. These macros
// make that reference, and without it the imports in make() could not be resolved.
Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;

// Runs the overlays and the Smart Scan button against one model, one QML engine and one
// hand-driven clock, which all test functions share. Each function makes its own item, changes the
// model, steps the clock and reads back both the item and the model. The event loop is not run
// between a change and its check, so items have to react within the call itself. The clock is not
// set back between functions, so the times below count from the moment a celebration or fly-in was
// set.
class WindowOverlaysTest : public QObject {
    Q_OBJECT

    test::TestHome home_;
    QTemporaryDir settings_;
    ExclusionStore exclusions_{std::nullopt};
    ScanHistoryModel history_{std::nullopt};
    // Built from the four members above, so they must stay declared before it: members are
    // initialised in the order of declaration.
    AppModel model_{&history_, test::servicesWithoutScans(
                                   Defaults::atFile(settings_.filePath(QStringLiteral("settings.ini"))), exclusions_,
                                   home_.home().string())};
    // Declared after the model so that it is destroyed first, while the model its items may point
    // to still exists.
    QQmlEngine engine_;
    ManualAnimationClock clock_;

    // Compiles a one-element QML document from memory and creates its root, 1000 by 700, with the
    // given properties set at creation. Returns null after printing the errors if the text does
    // not compile, and also if the root is not a QQuickItem, so callers check the result before
    // using it.
    std::unique_ptr<QQuickItem> make(const char* type, QVariantMap properties = {}) {
        engine_.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine_);
        component.setData(QByteArray("import QtQuick\nimport Dustmere\n") + type + " { width: 1000; height: 700 }",
                          QUrl(QStringLiteral("qrc:/test/View.qml")));
        // Nothing here waits for a component, so one that is still loading counts as a failure
        // too.
        if (component.isLoading() || !component.isReady()) {
            qWarning() << component.errorString();
            return nullptr;
        }
        properties.insert(QStringLiteral("model"), QVariant::fromValue(&model_));
        // Only the overlays are given the test's clock; SmartScanButton is created without one.
        // The cast makes the variant hold a pointer to the base class AnimationClock and not to
        // the manual one.
        if (QByteArray(type).endsWith("Overlay")) {
            properties.insert(QStringLiteral("clock"), QVariant::fromValue(static_cast<AnimationClock*>(&clock_)));
        }
        // The created object has no parent and belongs to the caller, so the unique_ptr deletes it
        // at the end of the test or on reset().
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    }
    // Reads the animation through the item's QML property. The result is null if the property is
    // absent or holds another type.
    static CelebrationAnimation* celebrationOf(QQuickItem* overlay) {
        return overlay->property("animation").value<CelebrationAnimation*>();
    }
    static FlyInAnimation* flyInOf(QQuickItem* overlay) {
        return overlay->property("animation").value<FlyInAnimation*>();
    }
    // A missing item gives a marker text, so the comparison fails with a readable message where a
    // null pointer would crash.
    static QString textOf(QQuickItem* overlay, const char* name) {
        auto* item = overlay->findChild<QQuickItem*>(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    FlyIn flyIn(int count) {
        FlyIn value;
        value.start = QPointF(300, 600);
        value.count = count;
        return value;
    }

private slots:
    // Qt Test calls this before each test function. The model outlives them all, so whatever an
    // earlier one left in it must go first.
    void init() {
        model_.setCelebration(std::nullopt);
        model_.clearFlyIns();
        model_.setProperty("collectorFrame", QRectF(800, 100, 180, 300));
    }

    // Follows one celebration through its life: the amount starts at 0, is still being swept at
    // 1.0 s, is complete and at rest by 1.6 s, is half faded at 3.35 s and leaves the model at 3.6
    // s.
    void aCelebrationPlaysThenClearsItself() {
        auto overlay = make("CelebrationOverlay");
        QVERIFY(overlay);
        CelebrationAnimation* animation = celebrationOf(overlay.get());
        QVERIFY(animation);
        QVERIFY(!overlay->isVisible());
        Celebration shown{.freed = 3'200'000'000, .count = 14};
        model_.setCelebration(shown);
        QVERIFY(overlay->isVisible());
        QVERIFY(animation->needsFrames());
        QCOMPARE(animation->amount(), 0);
        QCOMPARE(textOf(overlay.get(), "celebrationCaption"), QStringLiteral("swept to the Trash · 14 items"));
        QCOMPARE(textOf(overlay.get(), "celebrationHint"), QStringLiteral("Empty the Trash to get the space back"));
        QCOMPARE(overlay->property("accessibleLabel").toString(), QStringLiteral("Swept 3.2 GB to the Trash"));

        clock_.advance(1.0);
        QVERIFY(animation->needsFrames());
        QVERIFY(animation->sweeping());
        // Nothing moves while the card rests: no frames asked for.
        clock_.advance(0.6);
        QCOMPARE(animation->amount(), shown.freed);
        // With no frames asked for during the rest, the later fade has to be started by the clock
        // and not by a redraw.
        QVERIFY(!animation->needsFrames());
        QVERIFY(!animation->sweeping());
        clock_.advance(1.4); // 3.0 s
        QVERIFY(!animation->needsFrames());
        QCOMPARE(animation->fade(), 1.0);
        clock_.advance(0.35); // 3.35 s: fading
        QVERIFY(animation->needsFrames());
        // Compared with a tolerance because the sum of the steps, 1.0 + 0.6 + 1.4 + 0.35, is not
        // exact in binary floating point.
        QVERIFY(std::abs(animation->fade() - 0.5) < 1e-6);
        // Fading alone does not touch the model; the celebration stays there until the full 3.6 s
        // are over.
        QCOMPARE(model_.celebration(), std::optional(shown));
        clock_.advance(0.25); // 3.6 s
        QVERIFY(!model_.celebration());
        QVERIFY(!overlay->isVisible());
        QVERIFY(!animation->needsFrames());
    }

    // A caption of its own takes the place of the "swept to the Trash" line, hides the hint and
    // turns the spoken label from "Swept" to "Freed".
    void aCaptionReplacesTheLineAndTheHint() {
        auto overlay = make("CelebrationOverlay");
        QVERIFY(overlay);
        Celebration emptied{.freed = 5'000'000, .count = 3, .caption = QStringLiteral("freed on disk <b>")};
        model_.setCelebration(emptied);
        QCOMPARE(textOf(overlay.get(), "celebrationCaption"), QStringLiteral("freed on disk <b>"));
        // The text property returns the source string however it is drawn, so only the format
        // shows that the tag appears as typed and is not read as markup.
        QCOMPARE(overlay->findChild<QQuickItem*>(QStringLiteral("celebrationCaption"))->property("textFormat").toInt(),
                 int(Qt::PlainText));
        QVERIFY(!overlay->findChild<QQuickItem*>(QStringLiteral("celebrationHint"))->isVisible());
        QCOMPARE(overlay->property("accessibleLabel").toString(), QStringLiteral("Freed 5 MB"));
    }

    // The second celebration comes 1.0 s after the first, so its own 3.6 s end at 4.6 s. At 3.7 s
    // the first one's time is over, yet the second must still be there.
    void aNewerCelebrationRestartsAndTheOlderClearsNothing() {
        auto overlay = make("CelebrationOverlay");
        QVERIFY(overlay);
        CelebrationAnimation* animation = celebrationOf(overlay.get());
        Celebration first{.freed = 5'000'000, .count = 2};
        model_.setCelebration(first);
        clock_.advance(1.0);
        Celebration second{.freed = 7'000'000, .count = 3};
        model_.setCelebration(second);
        QCOMPARE(animation->t(), 0.0);
        QCOMPARE(animation->amount(), 0);
        clock_.advance(2.7); // 3.7 s after the first
        QCOMPARE(model_.celebration(), std::optional(second));
        // Ending by the id of a celebration that has been replaced must leave the current one
        // alone.
        model_.endCelebration(first.idText());
        QCOMPARE(model_.celebration(), std::optional(second));
        clock_.advance(0.95); // 3.6 s after the second (and a little)
        QVERIFY(!model_.celebration());
    }

    // A hundred celebrations arrive 0.01 s apart. The last is already 0.01 s old after the loop,
    // so the next steps bring it to 3.59 s, still shown, and then to 3.61 s, cleared.
    void onlyTheNewestOfManyIsDrawnAndCleared() {
        auto overlay = make("CelebrationOverlay");
        QVERIFY(overlay);
        CelebrationAnimation* animation = celebrationOf(overlay.get());
        Celebration last;
        for (int i = 0; i < 100; ++i) {
            last = Celebration{.freed = 1000 + i, .count = 1};
            model_.setCelebration(last);
            clock_.advance(0.01);
        }
        QCOMPARE(animation->freed(), last.freed);
        clock_.advance(3.58);
        QCOMPARE(model_.celebration(), std::optional(last));
        clock_.advance(0.02);
        QVERIFY(!model_.celebration());
    }

    // With reduced motion the full amount stands at once and the card does not fade: at 3.4 s it
    // is still opaque, where the moving one is half gone at 3.35 s. It is cleared all the same,
    // without a frame having been asked for.
    void reduceMotionShowsTheSettledCard() {
        auto overlay = make("CelebrationOverlay");
        QVERIFY(overlay);
        korvel::KorvelEnvironment::of(overlay.get())->setReduceMotion(true);
        CelebrationAnimation* animation = celebrationOf(overlay.get());
        QVERIFY(animation->reduceMotion());
        Celebration shown{.freed = 3'200'000'000, .count = 4};
        model_.setCelebration(shown);
        QCOMPARE(animation->amount(), shown.freed);
        QVERIFY(!animation->needsFrames());
        QVERIFY(!animation->sweeping());
        QCOMPARE(animation->cardScale(), 1.0);
        clock_.advance(3.4);
        QCOMPARE(animation->fade(), 1.0);
        QVERIFY(!animation->needsFrames());
        clock_.advance(0.25);
        QVERIFY(!model_.celebration());
    }

    // A fixed progress holds the card still and also switches off the clearing: 10 s later the
    // celebration is still in the model.
    void aFrozenFrameIsNeverCleared() {
        auto overlay = make("CelebrationOverlay", {{QStringLiteral("frozenProgress"), 0.5}});
        QVERIFY(overlay);
        CelebrationAnimation* animation = celebrationOf(overlay.get());
        Celebration shown{.freed = 3'200'000'000, .count = 4};
        model_.setCelebration(shown);
        QVERIFY(!animation->sweeping());
        QCOMPARE(animation->cardScale(), 1.0);
        QVERIFY(!animation->needsFrames());
        clock_.advance(10);
        QCOMPARE(model_.celebration(), std::optional(shown));
    }

    void anOverlayThatGoesAwayClearsItsCelebration() {
        auto overlay = make("CelebrationOverlay");
        QVERIFY(overlay);
        model_.setCelebration(Celebration{.freed = 10, .count = 1});
        // The clock does not move here, so it is the destruction of the overlay that clears the
        // model and not the 3.6 s running out.
        overlay.reset();
        QVERIFY(!model_.celebration());
    }

    // Drawing and emptying end at different times: the dots are gone at 1.0 s, but the entry stays
    // in the list until 1.3 s. No frames are asked for in between, so the emptying cannot depend
    // on them.
    void flyInsAreDrawnUntilTheyLandThenEmptied() {
        auto overlay = make("FlyInOverlay");
        QVERIFY(overlay);
        FlyInAnimation* animation = flyInOf(overlay.get());
        model_.appendFlyIn(flyIn(6));
        QVERIFY(overlay->isVisible());
        QVERIFY(animation->needsFrames());
        clock_.advance(0.4);
        QCOMPARE(animation->dots().size(), size_t(6));
        clock_.advance(0.6); // 1.0 s: the last dot has landed
        QVERIFY(animation->dots().empty());
        QVERIFY(!animation->needsFrames());
        QCOMPARE(model_.flyIns().size(), size_t(1));
        clock_.advance(0.3);
        QVERIFY(model_.flyIns().empty());
        QVERIFY(!overlay->isVisible());
    }

    // A second fly-in at 0.5 s, while the first is still in the air, drops both: neither the old
    // dots nor the new ones are drawn any further.
    void aFlyInAppendedWhileShownEmptiesTheListAtOnce() {
        auto overlay = make("FlyInOverlay");
        QVERIFY(overlay);
        model_.appendFlyIn(flyIn(12));
        clock_.advance(0.5);
        model_.appendFlyIn(flyIn(12));
        QVERIFY(model_.flyIns().empty());
        QVERIFY(flyInOf(overlay.get())->dots().empty());
        QVERIFY(!flyInOf(overlay.get())->needsFrames());
    }

    // Under reduced motion the entries are neither drawn nor emptied, so both are still listed
    // after 5 s.
    void reduceMotionKeepsTheFlyInsUndrawn() {
        auto overlay = make("FlyInOverlay");
        QVERIFY(overlay);
        FlyInAnimation* animation = flyInOf(overlay.get());
        korvel::KorvelEnvironment::of(overlay.get())->setReduceMotion(true);
        model_.appendFlyIn(flyIn(6));
        model_.appendFlyIn(flyIn(3));
        clock_.advance(5);
        QCOMPARE(model_.flyIns().size(), size_t(2));
        QVERIFY(!overlay->isVisible());
        QVERIFY(animation->dots().empty());
        QVERIFY(!animation->needsFrames());
        // Motion allowed again: drawn on a fresh clock, emptied 1.3 s later.
        korvel::KorvelEnvironment::of(overlay.get())->setReduceMotion(false);
        QVERIFY(overlay->isVisible());
        // Dots set off one after another, so 0.07 s in, two of the six and two of the three are
        // out. Had the 5 s counted, all would have landed by now.
        clock_.advance(0.07);
        QCOMPARE(animation->dots().size(), size_t(4)); // two dots of each
        clock_.advance(1.25);
        QVERIFY(model_.flyIns().empty());
    }

    void theSmartScanButtonShowsWhatSmartScanQueued() {
        auto button = make("SmartScanButton");
        QVERIFY(button);
        // The lambdas look the child items up on each call, so every check sees the current state.
        const auto title = [&] { return textOf(button.get(), "smartScanTitle"); };
        const auto sizeShown = [&] { return button->findChild<QQuickItem*>(QStringLiteral("smartScanSize"))->isVisible(); };
        const auto fill = [&] {
            return button->findChild<QQuickItem*>(QStringLiteral("smartScanFill"))->property("color").value<QColor>();
        };
        QCOMPARE(title(), QStringLiteral("Smart Scan"));
        QVERIFY(button->isEnabled());
        QVERIFY(!sizeShown()); // nothing queued: the title row stands alone
        QCOMPARE(fill(), AppColors::deepGreen());
        QCOMPARE(AppColors::sweepButtonFill(false, true), AppColors::brightGreen());
        // Increased contrast always takes the darkest green, hovered or not.
        QCOMPARE(AppColors::sweepButtonFill(true, true), AppColors::darkGreen());
        QCOMPARE(AppColors::sweepButtonFill(true, false), AppColors::darkGreen());
        korvel::KorvelEnvironment::of(button.get())->setIncreasedContrast(true);
        QCOMPARE(fill(), AppColors::darkGreen());

        // Smart Scan's entries in the Collector show their size; others do not count.
        CollectorBin bin;
        bin.add((home_.home() / ".cache" / "pip").string(), 412'000'000, std::string(SmartScanPlan::origin));
        // Added without an origin, so it does not count: smartScanBytes() gives 412,000,000 and
        // not 7,412,000,000.
        bin.add((home_.home() / "big.iso").string(), 7'000'000'000);
        model_.setCollector(bin);
        QCOMPARE(model_.smartScanBytes(), 412'000'000);
        QVERIFY(sizeShown());
        QCOMPARE(textOf(button.get(), "smartScanSize"), QStringLiteral("412 MB"));
        button->setProperty("compact", true);
        QVERIFY(!sizeShown());
        QCOMPARE(button->property("topPadding").toDouble(), 6.0);
        // Compact mode hides the size by itself, so it must be off again before the next check can
        // show that removing the items hides it.
        button->setProperty("compact", false);
        model_.removeSmartScanItems();
        QVERIFY(!sizeShown());
        model_.setCollector({});

        button->setProperty("measuring", true);
        QCOMPARE(title(), QStringLiteral("Measuring…"));
        QVERIFY(!button->isEnabled());
        // The spinner's ring takes its whole square, not a speck inside the style's padding.
        auto* spinner = button->findChild<QQuickItem*>(QStringLiteral("smartScanSpinner"));
        QVERIFY(spinner->isVisible());
        // availableWidth is the width less the padding at both sides, so the two are equal only
        // when that padding is zero.
        QCOMPARE(spinner->property("availableWidth").toDouble(), spinner->width());
    }

    // A start that is not a number on one axis is enough to keep a fly-in from being drawn. Its
    // entry still leaves the list after the usual 1.3 s, here 0.5 + 0.8.
    void badFlyInsAreEmptiedWithoutDrawing() {
        auto overlay = make("FlyInOverlay");
        QVERIFY(overlay);
        FlyIn nowhere = flyIn(6);
        nowhere.start = QPointF(qQNaN(), 10);
        model_.appendFlyIn(nowhere);
        QVERIFY(!flyInOf(overlay.get())->needsFrames());
        clock_.advance(0.5);
        QVERIFY(flyInOf(overlay.get())->dots().empty());
        clock_.advance(0.8);
        QVERIFY(model_.flyIns().empty());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the output of moc has to be included below
// it.
QTEST_MAIN(WindowOverlaysTest)
#include "tst_WindowOverlays.moc"
