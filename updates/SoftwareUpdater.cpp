/*
 * Runs update sessions: fetch the feed, pick the newest release, offer it, download it, check
 * length and signature, and keep the file in the downloads folder. A phase moves from idle through
 * checking, offering and downloading to finished, and finishSession returns it to idle from
 * wherever it stands. Feed and download share reply_ and abortReason_, so one transfer runs at a
 * time. userInitiated_ decides whether a session speaks through the window or ends quietly. start
 * has to succeed before a check can run, and each recorded check sets the timer for the next.
 */
#include "SoftwareUpdater.h"

#include "UpdateSignature.h"
#include "UpdateUserDriver.h"
#include "UpdateVersion.h"
#include "UpdaterDelegates.h"

#include "base/ByteSize.h"
#include "base/UserDirectories.h"
#include "locations/UserFolders.h"

#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

namespace korvel {
namespace {

Q_LOGGING_CATEGORY(machineryLog, "app.korvel.updates.machinery")

// The user's Downloads folder as user-dirs.dirs names it, else ~/Downloads.
std::filesystem::path defaultDownloadsFolder() {
    return dustmere::UserFolders::forHome(dustmere::homeDirectory()).downloads;
}

} // namespace

SoftwareUpdater::SoftwareUpdater(Options options, FeedURLDelegate& feed, GentleReminderDelegate& reminders,
                                 UpdateUserDriver& window, QObject* parent)
    : UpdateFramework(parent), options_(std::move(options)), feed_(feed), reminders_(reminders), window_(window) {
    // If either accessor is missing, both are replaced, so that reads and writes meet in the same
    // map. The two lambdas share its ownership, and the values last as long as they do.
    if (!options_.readSetting || !options_.writeSetting) {
        auto memory = std::make_shared<QVariantMap>();
        options_.readSetting = [memory](const QString& key) { return memory->value(key); };
        options_.writeSetting = [memory](const QString& key, const QVariant& value) { memory->insert(key, value); };
    }
    if (!options_.downloadsFolder) {
        options_.downloadsFolder = defaultDownloadsFolder;
    }
    if (options_.displayVersion.isEmpty()) {
        options_.displayVersion = options_.version;
    }
    window_.setAppName(options_.appName);
    // A redirect from https to http then ends in InsecureRedirectError, which replyFailure reports
    // as a refusal.
    network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    network_.setTransferTimeout(int(options_.transferTimeout.count()));
    schedule_.setSingleShot(true);
    connect(&schedule_, &QTimer::timeout, this, &SoftwareUpdater::checkInBackground);
    connect(&window_, &UpdateUserDriver::downloadRequested, this, &SoftwareUpdater::download);
    connect(&window_, &UpdateUserDriver::stopRequested, this, &SoftwareUpdater::finishSession);
    connect(&window_, &UpdateUserDriver::dismissRequested, this, &SoftwareUpdater::finishSession);
    connect(&window_, &UpdateUserDriver::showInFilesRequested, this, [this] {
        if (!window_.revealedFile().empty() && options_.reveal) {
            options_.reveal(window_.revealedFile());
        }
    });
}

SoftwareUpdater::~SoftwareUpdater() {
    if (reply_) {
        // abort() emits finished at once; without the disconnect it would run a handler on an
        // object being destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

std::optional<QString> SoftwareUpdater::start() {
    if (started_) {
        return std::nullopt;
    }
    if (!QSslSocket::supportsSsl()) {
        return tr("secure connections (TLS) are not available on this system.");
    }
    if (options_.publicKey.size() != 32) {
        return tr("the public key is not a 32-byte Ed25519 key.");
    }
    // A version that does not even equal itself has no order, and newestAfter would have nothing
    // to compare releases with.
    if (compareVersions(options_.version, options_.version) != 0) {
        return tr("the program's version \"%1\" is not made of dotted numbers.").arg(options_.version);
    }
    // Set first: listeners read it through canCheckForUpdates, and scheduleNextCheck arms nothing
    // without it.
    started_ = true;
    emit canCheckForUpdatesChanged();
    scheduleNextCheck();
    return std::nullopt;
}

bool SoftwareUpdater::canCheckForUpdates() const { return started_ && phase_ == Phase::idle; }

std::optional<QDateTime> SoftwareUpdater::lastUpdateCheckDate() const {
    const QDateTime date =
        QDateTime::fromString(options_.readSetting(QLatin1String(lastCheckDateKey)).toString(), Qt::ISODate);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

bool SoftwareUpdater::automaticallyChecksForUpdates() const {
    const QVariant stored = options_.readSetting(QLatin1String(automaticChecksKey));
    const QString text = stored.toString();
    // Checks are on unless the store holds a boolean false or the exact text "false", the form a
    // text-based settings store may hand back. A missing entry gives empty text and so means on.
    return !(stored.typeId() == QMetaType::Bool ? !stored.toBool() : text == QLatin1String("false"));
}

void SoftwareUpdater::setAutomaticallyChecksForUpdates(bool enabled) {
    options_.writeSetting(QLatin1String(automaticChecksKey), enabled);
    scheduleNextCheck();
}

void SoftwareUpdater::checkForUpdates() {
    if (!started_) {
        return;
    }
    switch (phase_) {
    case Phase::idle:
        beginCheck(true);
        return;
    case Phase::offering:
        // An offer held back by a background check is shown now without a new fetch. Marking the
        // session as the user's makes later failures visible.
        if (waitingForAttention_ && offered_) {
            waitingForAttention_ = false;
            userInitiated_ = true;
            reminders_.didReceiveUserAttention();
            window_.showAvailable(offered_->displayVersion(), options_.displayVersion, offered_->notes);
        }
        break;
    case Phase::checking:
        // A background check already under way is taken over: its result will be shown as if the
        // user had started it.
        if (!userInitiated_) {
            userInitiated_ = true;
            window_.showChecking();
        }
        break;
    case Phase::downloading:
    case Phase::finished:
        break;
    }
    window_.present();
}

void SoftwareUpdater::checkInBackground() {
    if (!started_ || phase_ != Phase::idle) {
        // The timer is single-shot, so a tick that falls into an open session has to arm it again
        // or the schedule would stop.
        scheduleNextCheck();
        return;
    }
    beginCheck(false);
}

void SoftwareUpdater::beginCheck(bool userInitiated) {
    userInitiated_ = userInitiated;
    offered_.reset();
    waitingForAttention_ = false;
    setPhase(Phase::checking);
    if (userInitiated_) {
        window_.showChecking();
        window_.present();
    }
    feedBytes_.clear();
    abortReason_.reset();
    reply_ = get(QUrl(feed_.feedURLString()), "application/rss+xml, application/xml;q=0.9, */*;q=0.1");
    QNetworkReply* reply = reply_;
    const auto tooLarge = [this, reply] {
        // The reason is stored before abort(), which emits finished at once and so runs
        // feedArrived, where replyFailure reads it.
        abortReason_ = {tr("The update feed is larger than %1.")
                            .arg(QString::fromStdString(dustmere::ByteSize::string(Appcast::maximumBytes))),
                        true};
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > Appcast::maximumBytes) {
            tooLarge();
        }
    });
    // The length header may be absent or too small, so the received bytes are counted as well.
    // 1048576 bytes pass and 1048577 abort.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, tooLarge] {
        feedBytes_ += reply->readAll();
        if (feedBytes_.size() > Appcast::maximumBytes) {
            tooLarge();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &SoftwareUpdater::feedArrived);
}

void SoftwareUpdater::feedArrived() {
    QNetworkReply* reply = reply_;
    // Cleared first, so a finishSession further down does not abort a reply that has already
    // ended.
    reply_.clear();
    if (!reply) {
        return;
    }
    reply->deleteLater();
    if (!abortReason_ && reply->error() == QNetworkReply::NoError) {
        feedBytes_ += reply->readAll();
    }
    // Failed checks are recorded too, so a feed that is down is asked again after the usual
    // interval, not at once.
    recordCheck();
    if (const auto failure = replyFailure(*reply, tr("update feed"))) {
        failure->second ? refuse(failure->first) : fail(failure->first);
        return;
    }
    const auto parsed = Appcast::parse(feedBytes_);
    feedBytes_.clear();
    if (const QString* error = std::get_if<QString>(&parsed)) {
        refuse(*error);
        return;
    }
    const std::optional<AppcastItem> newest = Appcast::newestAfter(std::get<QList<AppcastItem>>(parsed), options_.version);
    if (!newest) {
        if (userInitiated_) {
            setPhase(Phase::finished);
            window_.showUpToDate(options_.displayVersion);
        } else {
            finishSession();
        }
        return;
    }
    // What the download relies on is settled before the user sees an offer: https, a well-formed
    // signature, and a length, which download and downloadArrived dereference without asking. Only
    // the newest release is looked at; if it fails a test, no older one is offered in its place.
    if (newest->url.scheme() != QLatin1String("https") || newest->url.host().isEmpty()) {
        refuse(tr("The update's address is not https: %1").arg(newest->url.toString()));
    } else if (newest->signature.isEmpty()) {
        refuse(tr("%1 %2 is not signed, so it is not offered.").arg(options_.appName, newest->displayVersion()));
    } else if (!UpdateSignature::isWellFormed(newest->signature)) {
        refuse(tr("The signature of %1 %2 is malformed, so it is not offered.")
                   .arg(options_.appName, newest->displayVersion()));
    } else if (!newest->length) {
        refuse(tr("The update feed does not give the length of %1 %2.").arg(options_.appName, newest->displayVersion()));
    } else if (*newest->length > options_.maximumDownloadBytes) {
        refuse(tr("%1 %2 is larger than %3, so it is not offered.")
                   .arg(options_.appName, newest->displayVersion(),
                        QString::fromStdString(dustmere::ByteSize::string(options_.maximumDownloadBytes))));
    } else {
        offer(*newest);
    }
}

void SoftwareUpdater::offer(const AppcastItem& item) {
    offered_ = item;
    setPhase(Phase::offering);
    bool show = userInitiated_;
    if (!userInitiated_) {
        // An unset hasFocus counts as no focus. The delegate first decides and is then told the
        // outcome, which is how a held-back version reaches the menus.
        show = reminders_.shouldHandleShowingScheduledUpdate(options_.hasFocus && options_.hasFocus());
        reminders_.willHandleShowingUpdate(show, item.displayVersion());
    }
    if (!show) {
        // The phase stays at offering, so no new check begins until this session ends;
        // checkForUpdates shows the waiting offer instead.
        waitingForAttention_ = true;
        return;
    }
    // From here the user sees the session, so endWith reports failures in the window even if a
    // background check found the update.
    userInitiated_ = true;
    window_.showAvailable(item.displayVersion(), options_.displayVersion, item.notes);
    window_.present();
}

void SoftwareUpdater::download() {
    if (phase_ != Phase::offering || !offered_ || waitingForAttention_) {
        return;
    }
    auto created = UpdateDownloadFile::create(options_.downloadsFolder());
    if (const QString* error = std::get_if<QString>(&created)) {
        fail(*error);
        return;
    }
    file_.emplace(std::move(std::get<UpdateDownloadFile>(created)));
    abortReason_.reset();
    setPhase(Phase::downloading);
    const qint64 expected = *offered_->length;
    window_.showDownloading(0, expected);
    reply_ = get(offered_->url, "*/*");
    QNetworkReply* reply = reply_;
    const auto tooLarge = [this, reply, expected] {
        abortReason_ = {tr("The download is larger than the %1 the update feed gives, so it was removed.")
                            .arg(QString::fromStdString(dustmere::ByteSize::string(expected))),
                        true};
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, expected, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > expected) {
            tooLarge();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, expected, tooLarge] {
        if (!file_ || abortReason_) {
            return;
        }
        const QByteArray bytes = reply->readAll();
        // Tested before writing, so the file never grows past the promised length: with 123456
        // promised and 120000 stored, a block of 4000 would make 124000 and is dropped.
        if (file_->size() + bytes.size() > expected) {
            tooLarge();
            return;
        }
        if (const std::optional<QString> error = file_->append(bytes.constData(), bytes.size())) {
            abortReason_ = {*error, false};
            reply->abort();
            return;
        }
        window_.showDownloading(file_->size(), expected);
    });
    connect(reply, &QNetworkReply::finished, this, &SoftwareUpdater::downloadArrived);
}

void SoftwareUpdater::downloadArrived() {
    QNetworkReply* reply = reply_;
    reply_.clear();
    if (!reply || !file_ || !offered_) {
        return;
    }
    reply->deleteLater();
    if (const auto failure = replyFailure(*reply, tr("update"))) {
        failure->second ? refuse(failure->first) : fail(failure->first);
        return;
    }
    const qint64 expected = *offered_->length;
    // Too many bytes were stopped on arrival, so this catches a body that ended short.
    if (file_->size() != expected) {
        refuse(tr("The download has %1 bytes where the update feed gives %2, so it was removed.")
                   .arg(file_->size())
                   .arg(expected));
        return;
    }
    // Nothing is done with the bytes before they are known to be the maker's.
    if (!file_->verify(options_.publicKey, offered_->signature)) {
        refuse(tr("The download does not match the maker's signature, so it was removed."));
        return;
    }
    const QString fallback = options_.appName + QLatin1Char('-') + offered_->displayVersion();
    auto kept = file_->keepAs(UpdateDownloadFile::safeFileName(offered_->url, fallback));
    if (const QString* error = std::get_if<QString>(&kept)) {
        fail(*error);
        return;
    }
    file_.reset();
    const std::filesystem::path path = std::get<std::filesystem::path>(kept);
    setPhase(Phase::finished);
    window_.showRevealed(path);
    window_.present();
    if (options_.reveal) {
        options_.reveal(path);
    }
}

void SoftwareUpdater::finishSession() {
    if (reply_) {
        // Disconnecting first keeps abort() from running the finished handler, which would report
        // a cancelled session as a failure. That handler would also have deleted the reply, so it
        // is done here.
        QNetworkReply* reply = reply_;
        reply_.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    file_.reset();
    offered_.reset();
    waitingForAttention_ = false;
    window_.close();
    // Stop and dismiss can arrive with no session open; the reminders then hear nothing.
    if (phase_ == Phase::idle) {
        return;
    }
    setPhase(Phase::idle);
    reminders_.willFinishUpdateSession();
}

void SoftwareUpdater::refuse(const QString& reason) { endWith(reason, true); }

void SoftwareUpdater::fail(const QString& reason) { endWith(reason, false); }

// Common ending of a session that went wrong. Refused stands for a feed, release or connection
// that broke a rule, failed for a mishap such as a network or disk error.
void SoftwareUpdater::endWith(const QString& reason, bool refused) {
    qCWarning(machineryLog).noquote() << (refused ? "Update refused:" : "Update failed:") << reason;
    file_.reset();
    // A check the user does not see ends quietly.
    if (!userInitiated_) {
        finishSession();
        return;
    }
    // Stays at finished, which bars further checks, until the user closes the message.
    setPhase(Phase::finished);
    refused ? window_.showRefused(reason) : window_.showFailed(reason);
    window_.present();
}

void SoftwareUpdater::recordCheck() {
    // Stored in UTC before scheduling, because scheduleNextCheck reads the date back.
    options_.writeSetting(QLatin1String(lastCheckDateKey), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    emit lastUpdateCheckDateChanged();
    scheduleNextCheck();
}

void SoftwareUpdater::scheduleNextCheck() {
    schedule_.stop();
    if (!started_ || !automaticallyChecksForUpdates()) {
        return;
    }
    std::chrono::milliseconds wait = options_.firstCheckDelay;
    if (const std::optional<QDateTime> last = lastUpdateCheckDate()) {
        const auto since = std::chrono::milliseconds(last->msecsTo(QDateTime::currentDateTimeUtc()));
        // With a 24-hour interval and a one-minute first delay, a check 20 hours ago leaves 4
        // hours, and one 30 hours ago gives −6 hours, raised to the minute.
        wait = std::max(wait, options_.checkInterval - since);
    }
    // A clock set back can put the last check in the future: 48 hours ahead would make a 72-hour
    // wait, cut here to 24.
    schedule_.start(std::min(wait, std::chrono::milliseconds(options_.checkInterval)));
}

void SoftwareUpdater::setPhase(Phase phase) {
    // Compared before and after, so listeners hear of it when a session begins or ends, not at
    // each step between.
    const bool could = canCheckForUpdates();
    phase_ = phase;
    if (could != canCheckForUpdates()) {
        emit canCheckForUpdatesChanged();
    }
}

QNetworkReply* SoftwareUpdater::get(const QUrl& url, const QByteArray& accept) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString(options_.appName + QLatin1Char('/') + options_.displayVersion));
    request.setRawHeader("Accept", accept);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!options_.extraCertificateAuthorities.isEmpty()) {
        tls.addCaCertificates(options_.extraCertificateAuthorities);
    }
    request.setSslConfiguration(tls);
    return network_.get(request);
}

// In the result, true marks a refusal and false a failure.
std::optional<std::pair<QString, bool>> SoftwareUpdater::replyFailure(QNetworkReply& reply, const QString& what) const {
    // Our own abort shows up as OperationCanceledError, which would read as a timeout below.
    if (abortReason_) {
        return abortReason_;
    }
    const QString host = reply.url().host();
    switch (reply.error()) {
    case QNetworkReply::NoError: {
        // A reply without a status gives 0 and fails as well.
        const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299) {
            return std::pair{tr("The server %1 answered %2 for the %3.").arg(host).arg(status).arg(what), false};
        }
        return std::nullopt;
    }
    case QNetworkReply::InsecureRedirectError:
        return std::pair{tr("The server sent the %1 to an address that is not https.").arg(what), true};
    case QNetworkReply::SslHandshakeFailedError:
        return std::pair{tr("The secure connection to %1 could not be trusted: %2").arg(host, reply.errorString()), true};
    // Qt's transfer timeout also ends as a cancelled operation. A stop by the user does not get
    // here, since finishSession disconnects first.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return std::pair{tr("The server %1 did not answer in time.").arg(host), false};
    default:
        return std::pair{tr("The %1 could not be loaded: %2").arg(what, reply.errorString()), false};
    }
}

} // namespace korvel
