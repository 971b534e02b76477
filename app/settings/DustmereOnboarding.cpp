/*
 * Builds the first-run window from the inside out: fixed texts, a permission row worked out from
 * the alert threshold and the notification service, a model that re-reads that row, and a QML view
 * that takes over the model. Control enters through makeOnboardingPresenter, whose last callback
 * fetches the engine and calls makeOnboardingView when a view is wanted.
 * NotificationAuthorization::shared() is the common state: the row reads its last answer, its
 * change signal refreshes the model, and activating the application makes it read again.
 */
#include "settings/DustmereOnboarding.h"

#include "core/ApplicationShared.h"
#include "settings/GeneralSettings.h"
#include "settings/NotificationAuthorization.h"

#include "base/ByteSize.h"

#include "KorvelAccent.h"
#include "KorvelEnvironment.h"
#include "KorvelOnboarding.h"
#include "KorvelOnboardingContent.h"
#include "KorvelOnboardingModel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace dustmere::app {

using korvel::KorvelOnboardingPermission;
using korvel::KorvelOnboardingPermissionState;

namespace {

// The context is fixed here because these free functions have no tr() of their own; it has to
// match the context in the translation files. The lookup happens at the call, so the translator
// must be installed before then.
QString onboardingText(const char* text) { return QCoreApplication::translate("DustmereOnboarding", text); }

} // namespace

korvel::KorvelOnboardingContent& onboardingContent() {
    // The lambda runs for the first caller only, so these texts keep the language of that moment;
    // a translator installed later does not change them.
    return applicationShared<korvel::KorvelOnboardingContent>([](QObject* parent) {
        return new korvel::KorvelOnboardingContent(
            onboardingText("Dustmere"), onboardingText("See what fills your disk and clean it up safely."),
            {
                {QStringLiteral("square.grid.3x3.fill"),
                 onboardingText("Map any disk or folder and spot the big stuff at a glance.")},
                {QStringLiteral("sparkles"),
                 onboardingText("Quick Clean caches, duplicates, large old files and app leftovers.")},
                {QStringLiteral("trash"),
                 onboardingText("Files go to the Trash, so you can put them back until you empty it.")},
            },
            // Linux has no per-application disk access to ask for: the
            // account's own rights are all there is.
            onboardingText("Dustmere reads what your account can read. Folders it can't open are skipped and "
                           "counted, never forced."),
            QString(), parent);
    });
}

KorvelOnboardingPermission lowSpaceAlertsPermission(const Defaults& defaults, std::optional<bool> service) {
    // Read again on each call, so a refreshed row names the current threshold; with nothing usable
    // stored, the text is made from 20'000'000'000 bytes.
    const QString threshold = QString::fromStdString(ByteSize::string(readFreeSpaceAlertThreshold(defaults)));
    QString detail = onboardingText("A notification when less than %1 is free. Turn it off in Settings ▸ General.")
                         .arg(threshold);
    // An empty optional equals neither false nor true. So no answer yet gives notYet without this
    // sentence, false gives notYet with it, and true gives granted.
    if (service == false) {
        detail += QLatin1Char(' ') + onboardingText("No notification service is running on this desktop.");
    }
    // A menu path never breaks across lines.
    detail.replace(QStringLiteral(" ▸ "), QStringLiteral("\u00A0▸\u00A0"));
    // Nothing here can ask the desktop for more: without a service there is
    // no button, and a service that starts later shows at the next re-read.
    return {QStringLiteral("notifications"), onboardingText("Low-Space Alerts"), detail, QStringLiteral("bell.badge"),
            service == true ? KorvelOnboardingPermissionState::granted : KorvelOnboardingPermissionState::notYet,
            std::nullopt, {}};
}

std::vector<KorvelOnboardingPermission> onboardingPermissions(const Defaults& defaults) {
    // The optional goes through unchanged, because flattening it to a bool would turn "not known
    // yet" into "no service" and show the wrong sentence.
    return {lowSpaceAlertsPermission(defaults, NotificationAuthorization::shared().authorized())};
}

QQuickItem* makeOnboardingView(QQmlEngine& engine, const Defaults& defaults,
                               korvel::KorvelOnboardingPresenter::CloseAction close) {
    // The probe holds its own Defaults, since it runs long after the caller's reference may be
    // gone. The unique_ptr owns the model until there is a view to take it.
    auto model = std::make_unique<korvel::KorvelOnboardingModel>([defaults] { return onboardingPermissions(defaults); });
    // Each activation re-reads the permissions at once from what is known,
    // asks the session bus again, and re-reads once more when its answer
    // changes what is known.
    auto& authorization = NotificationAuthorization::shared();
    // The model is the receiver, so Qt drops this connection when the model dies, although the
    // authorization object lives on.
    QObject::connect(&authorization, &NotificationAuthorization::authorizedChanged, model.get(),
                     &korvel::KorvelOnboardingModel::scheduleRefresh);
    // The model serves here only as the context object: the lambda doesn't use it, but stops being
    // called once it is destroyed. Without it, each view built would leave a handler behind on the
    // application.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, model.get(), [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            NotificationAuthorization::shared().read();
        }
    });

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/KorvelUI/KorvelOnboardingView.qml")));
    // Model and content go in as initial properties, so they are set before the view's creation
    // completes. The content is shared by the whole process, hence keptByCpp around it, while the
    // model is still owned by the unique_ptr.
    QQuickItem* view = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(model.get())},
         {QStringLiteral("content"), QVariant::fromValue(keptByCpp(onboardingContent()))}}));
    // Returning here destroys the model and with it both connections; the close action is dropped
    // without being called.
    if (!view) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    // Keeps the QML engine's garbage collector from deleting an item that C++ code still holds.
    QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
    // Ownership moves only now that the view exists: as its child, the model is deleted together
    // with it.
    model.release()->setParent(view);
    korvel::KorvelEnvironment::of(view)->setAccent(korvel::KorvelAccent::green());
    // The signal is named as a string because QQuickItem has no C++ member called finished to
    // point to.
    korvel::KorvelOnboardingPresenter::closeOnSignal(view, SIGNAL(finished()), std::move(close));
    return view;
}

std::unique_ptr<korvel::KorvelOnboardingPresenter> makeOnboardingPresenter(Defaults defaults,
                                                                           std::function<QQmlEngine*()> engine) {
    // Reader and writer each carry their own Defaults, so the flag doesn't depend on this
    // function's parameter; mutable gives setBoolean a non-const one to work on.
    korvel::KorvelOnboardingPresenter::Flag flag{
        [defaults](const QString& key) { return defaults.boolean(key); },
        [defaults](const QString& key, bool value) mutable { defaults.setBoolean(key, value); },
    };
    return std::make_unique<korvel::KorvelOnboardingPresenter>(
        onboardingShownKey, QCoreApplication::translate("DustmereOnboarding", "Welcome to Dustmere"),
        korvel::KorvelOnboarding::preferredSize(), std::move(flag),
        [defaults, engine = std::move(engine)](korvel::KorvelOnboardingPresenter::CloseAction close) -> QQuickItem* {
            // The engine is asked for at each build, not when the presenter is made, so the
            // presenter can exist before the engine does. No engine gives a null view, the same
            // answer as a view that failed to load.
            QQmlEngine* qml = engine();
            return qml ? makeOnboardingView(*qml, defaults, std::move(close)) : nullptr;
        });
}

} // namespace dustmere::app
