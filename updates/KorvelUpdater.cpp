/*
 * Guards one update framework and republishes its state through a single change signal. configure
 * resolves the build info and feed address, makes the delegates, has the factory build the
 * framework and starts it; from then on mirrorFramework copies its values when it reports a
 * change. The reminder delegate works the other way, storing or clearing the pending version as a
 * background find is held back, noticed or finished. setEnvironment has to come before the
 * configure call that makes the framework.
 */
#include "KorvelUpdater.h"

#include "UpdaterSetup.h"

#include "base/LocalizedFormat.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

namespace korvel {
namespace {

Q_LOGGING_CATEGORY(updaterLog, "app.korvel.updates.updater")

} // namespace

KorvelUpdater::KorvelUpdater(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {}

// Members go in reverse order of declaration, so the framework is destroyed before the delegates
// and the window it was given by reference.
KorvelUpdater::~KorvelUpdater() = default;

KorvelUpdater& KorvelUpdater::shared() {
    // Owned by the application object, so it lives exactly as long as that.
    static QPointer<KorvelUpdater> instance;
    if (!instance) {
        instance = new KorvelUpdater({}, QCoreApplication::instance());
    }
    return *instance;
}

KorvelUpdater& KorvelUpdater::start(const std::optional<QUrl>& feedURL) {
    KorvelUpdater& updater = shared();
    updater.configure(feedURL);
    return updater;
}

void KorvelUpdater::setEnvironment(Environment environment) {
    if (!framework_) {
        environment_ = std::move(environment);
    }
}

void KorvelUpdater::configure(const std::optional<QUrl>& feedURL) {
    // A framework that refused to start is kept as well, so this return also makes that failure
    // final. A configuration refused below leaves framework_ empty and can be tried again.
    if (framework_) {
        return;
    }
    const UpdaterSetup setup = UpdaterSetup::resolve(environment_.info, feedURL);
    if (const std::optional<QString> reason = setup.reason()) {
        disabledReason_ = *reason;
        qCInfo(updaterLog).noquote() << "Auto-updates disabled:" << *reason;
        emit changed();
        return;
    }
    // Both delegates have to exist before the factory runs, as it receives references to them.
    feedDelegate_ = std::make_unique<FeedURLDelegate>(setup.feedURL()->toString(QUrl::FullyEncoded));
    reminderDelegate_ = std::make_unique<GentleReminderDelegate>(this);
    if (environment_.makeFramework) {
        framework_ = environment_.makeFramework(environment_.info, *feedDelegate_, *reminderDelegate_, window_);
    }
    const std::optional<QString> failure =
        framework_ ? framework_->start() : std::optional<QString>(QStringLiteral("no update machinery in this build"));
    if (failure) {
        disabledReason_ = UpdateFramework::name() + QStringLiteral(" failed to start: ") + *failure;
        qCWarning(updaterLog).noquote() << *disabledReason_;
        emit changed();
        return;
    }
    isRunning_ = true;
    disabledReason_.reset();
    // start() may already have changed the state, and the connections are only made below, so the
    // first copy is taken by hand.
    mirrorFramework();
    // The machinery's changes reach the published state through the event
    // loop, as they would from another thread.
    connect(framework_.get(), &UpdateFramework::canCheckForUpdatesChanged, this, &KorvelUpdater::mirrorFramework,
            Qt::QueuedConnection);
    connect(framework_.get(), &UpdateFramework::lastUpdateCheckDateChanged, this, &KorvelUpdater::mirrorFramework,
            Qt::QueuedConnection);
}

void KorvelUpdater::mirrorFramework() {
    if (!framework_) {
        return;
    }
    canCheckForUpdates_ = framework_->canCheckForUpdates();
    lastUpdateCheckDate_ = framework_->lastUpdateCheckDate();
    emit changed();
}

void KorvelUpdater::checkForUpdates() {
    if (!framework_) {
        return;
    }
    // Asks the framework itself, since the mirrored flag lags until the queued call runs. A
    // held-back update can keep the framework from accepting new checks, yet this call is what
    // brings that update to the user.
    if (!framework_->canCheckForUpdates() && !pendingUpdateVersion_) {
        return;
    }
    // The machinery's window comes forward by itself as the check starts.
    framework_->checkForUpdates();
}

bool KorvelUpdater::automaticChecksEnabled() const {
    return framework_ && framework_->automaticallyChecksForUpdates();
}

void KorvelUpdater::setAutomaticChecksEnabled(bool enabled) {
    if (!framework_ || framework_->automaticallyChecksForUpdates() == enabled) {
        return;
    }
    framework_->setAutomaticallyChecksForUpdates(enabled);
    // Neither connected signal covers this setting, so the notification is sent from here.
    emit changed();
}

std::optional<QString> KorvelUpdater::pendingUpdateTitle() const {
    if (!pendingUpdateVersion_) {
        return std::nullopt;
    }
    return updateAvailableTitle(*pendingUpdateVersion_);
}

QString KorvelUpdater::updateAvailableTitle(const QString& version) {
    // " 1.4.2 " gives "Update Available (1.4.2)…".
    const QString trimmed = version.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("Update Available…");
    }
    return QStringLiteral("Update Available (") + trimmed + QStringLiteral(")…");
}

QString KorvelUpdater::lastCheckedText(const std::optional<QDateTime>& date) {
    if (!date || !date->isValid()) {
        return tr("Last checked: never");
    }
    const auto time = std::chrono::system_clock::time_point(std::chrono::milliseconds(date->toMSecsSinceEpoch()));
    return tr("Last checked: ") + QString::fromStdString(dustmere::mediumDateTimeText(time));
}

void KorvelUpdater::setPendingUpdateVersion(std::optional<QString> version) {
    // Attention and the end of the session both clear the version; the second clearing stays
    // silent.
    if (pendingUpdateVersion_ == version) {
        return;
    }
    pendingUpdateVersion_ = std::move(version);
    emit changed();
}

GentleReminderDelegate::GentleReminderDelegate(KorvelUpdater* owner) : owner_(owner) {}

bool GentleReminderDelegate::shouldHandleShowingScheduledUpdate(bool immediateFocus) const {
    // An unset owner or callback counts as no main window, leaving the decision to immediateFocus.
    const bool regular = owner_ && owner_->environment_.showsMainWindow && owner_->environment_.showsMainWindow();
    return regular || immediateFocus;
}

void GentleReminderDelegate::willHandleShowingUpdate(bool handleShowing, const QString& displayVersion) {
    if (!handleShowing && owner_) {
        owner_->setPendingUpdateVersion(displayVersion);
    }
}

void GentleReminderDelegate::didReceiveUserAttention() {
    if (owner_) {
        owner_->setPendingUpdateVersion(std::nullopt);
    }
}

void GentleReminderDelegate::willFinishUpdateSession() {
    if (owner_) {
        owner_->setPendingUpdateVersion(std::nullopt);
    }
}

} // namespace korvel
