/*
 * Turns the stages of an update into the texts and progress that the window binds to. The show
 * methods compose their texts and pass them to set, which replaces all the shown fields before it
 * emits changed once, so a listener does not see two steps mixed. showAvailable also stores the
 * version that showDownloading puts in its title, so it has to come first. The user's choices do
 * not pass through here: they leave as signals from the header.
 */
#include "UpdateUserDriver.h"

#include "base/ByteSize.h"

#include <QFile>

namespace korvel {

UpdateUserDriver::UpdateUserDriver(QObject* parent) : QObject(parent) {}

void UpdateUserDriver::set(Step step, QString title, QString message, QString notes, double progress,
                           QString progressText) {
    // Arguments a caller leaves out arrive as empty or 0, so notes and progress of the step before
    // do not linger.
    step_ = step;
    title_ = std::move(title);
    message_ = std::move(message);
    notes_ = std::move(notes);
    progress_ = progress;
    progressText_ = std::move(progressText);
    emit changed();
}

void UpdateUserDriver::showChecking() {
    // close leaves the path in place, so a new check is what forgets the file of an earlier
    // download.
    revealedFile_.clear();
    set(Step::Checking, tr("Checking for Updates…"), tr("Asking the update server for the newest version of %1.").arg(appName_), {}, -1);
}

void UpdateUserDriver::showUpToDate(const QString& currentVersion) {
    set(Step::UpToDate, tr("You're up to date"),
        tr("%1 %2 is the newest version available.").arg(appName_, currentVersion));
}

void UpdateUserDriver::showAvailable(const QString& version, const QString& currentVersion, const QString& notes) {
    version_ = version;
    set(Step::Available, tr("%1 %2 is available").arg(appName_, version),
        tr("You have %1. Download saves it in your Downloads folder and checks it against the maker's signature; "
           "you install it from there.")
            .arg(currentVersion),
        notes);
}

void UpdateUserDriver::showDownloading(qint64 received, qint64 total) {
    // A total of 0 or less means the size is unknown and gives -1. Otherwise 50 of 200 gives 0.25,
    // and receiving more than announced stays at 1.
    const double progress = total > 0 ? std::clamp(double(received) / double(total), 0.0, 1.0) : -1;
    const QString amount = total > 0 ? tr("%1 of %2").arg(QString::fromStdString(dustmere::ByteSize::string(received)),
                                                          QString::fromStdString(dustmere::ByteSize::string(total)))
                                     : QString::fromStdString(dustmere::ByteSize::string(received));
    set(Step::Downloading, tr("Downloading %1 %2…").arg(appName_, version_),
        tr("It is checked against the maker's signature as soon as it has arrived."), {}, progress, amount);
}

void UpdateUserDriver::showRevealed(const std::filesystem::path& file) {
    // Stored before set emits changed, so a listener already finds the new path.
    revealedFile_ = file;
    const QString name = QFile::decodeName(file.filename().c_str());
    set(Step::Revealed, tr("Update downloaded"),
        tr("“%1” matches the maker's signature and is in your Downloads folder. %2 doesn't install updates "
           "itself: install it from there when you're ready.")
            .arg(name, appName_),
        {}, 1);
}

void UpdateUserDriver::showRefused(const QString& reason) {
    set(Step::Refused, tr("Update refused"), reason);
}

void UpdateUserDriver::showFailed(const QString& reason) {
    set(Step::Failed, tr("The update didn't go through"), reason);
}

void UpdateUserDriver::close() {
    // Closing twice emits changed only once. The empty arguments also clear the texts and put
    // progress back to 0.
    if (step_ != Step::Idle) {
        set(Step::Idle, {}, {});
    }
}

void UpdateUserDriver::present() {
    // While idle there is no window to bring forward, so the request is dropped.
    if (shown()) {
        emit presentRequested();
    }
}

} // namespace korvel
