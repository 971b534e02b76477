/*
 * Switches opening at login on and off by writing or unlinking one autostart entry. The entry on
 * disk is the only record of the setting: setEnabled changes it and then goes through
 * refreshStatus, so status_ follows what readStatus finds there, after a failed change too, while
 * error_ holds the reason. Apart from that, detectLoginLaunch notes from the program's arguments
 * whether this is a start at login, and must run before takeMainWindowClose can answer true.
 */
#include "integration/DustmereLoginItem.h"

#include "core/ApplicationShared.h"
#include "core/PathUrl.h"
#include "integration/AutostartEntry.h"

#include "base/FileIO.h"
#include "base/UserDirectories.h"
#include "base/Paths.h"
#include "locations/UserFolders.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dustmere::app {
namespace {

// Entries are UTF-8; a path of other bytes cannot be written into one.
bool isValidUtf8(const std::string& bytes) {
    // Decoding turns a bad byte into U+FFFD, which encodes differently: a lone 0xFF comes back as
    // EF BF BD, so the comparison fails.
    const QByteArray data = QByteArray::fromStdString(bytes);
    return QString::fromUtf8(data).toUtf8() == data;
}

QString errorText(const std::error_code& error) { return QString::fromStdString(error.message()); }

} // namespace

DustmereLoginItem::DustmereLoginItem(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {
    status_ = readStatus();
}

DustmereLoginItem& DustmereLoginItem::shared() {
    return applicationShared<DustmereLoginItem>([](QObject* parent) { return new DustmereLoginItem(Options{}, parent); });
}

DustmereLoginItem* DustmereLoginItem::create(QQmlEngine*, QJSEngine*) { return keptByCpp(shared()); }

std::string DustmereLoginItem::program() const {
    if (!options_.program.empty()) {
        return options_.program;
    }
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

std::string DustmereLoginItem::autostartFolder() const {
    if (!options_.autostartFolder.empty()) {
        return options_.autostartFolder;
    }
    return appendingPathComponent(UserFolders::forHome(homeDirectory()).configHome, "autostart");
}

std::string DustmereLoginItem::entryPath() const {
    return appendingPathComponent(autostartFolder(), entryName.toStdString());
}

void DustmereLoginItem::setEnabled(bool enabled) {
    // Cleared first, so a success leaves no old error, and the same failure twice in a row is
    // signalled again.
    setError({});
    const std::string path = entryPath();
    // Each condition below performs its step and is true when that step failed. The entry is thus
    // written only once the path has passed and the folder is there.
    if (enabled) {
        const std::string target = program();
        if (!target.starts_with('/') || !isValidUtf8(target)) {
            setError(tr("Dustmere's location can't be written into a login entry: %1").arg(displayString(target)));
        } else if (std::error_code error = createPrivateFolders(autostartFolder())) {
            setError(tr("Couldn't create the autostart folder: %1").arg(errorText(error)));
        } else if (std::error_code written = writeFileAtomically(path, autostartEntryText(target))) {
            // The rename replaces whatever stood there, a link too: nothing is written through one.
            setError(tr("Couldn't write the login entry: %1").arg(errorText(written)));
        }
    } else if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        // ENOENT does not lead here: switching off an entry that is already gone counts as done.
        setError(tr("Couldn't remove the login entry: %1").arg(errorText(std::error_code(errno, std::generic_category()))));
    }
    refreshStatus();
}

void DustmereLoginItem::refreshStatus() {
    const Status status = readStatus();
    if (status != status_) {
        status_ = status;
        emit statusChanged();
    }
}

DustmereLoginItem::Status DustmereLoginItem::readStatus() const {
    const std::optional<std::string> text = readStoredFile(entryPath());
    if (!text) {
        return Status::notRegistered;
    }
    const AutostartEntryKeys keys = readAutostartEntry(*text);
    // A user or desktop may switch an entry off without deleting it; such an entry reads the same
    // as a missing one.
    if (keys.hidden || keys.gnomeDisabled || !keys.exec) {
        return Status::notRegistered;
    }
    const std::optional<std::vector<std::string>> arguments = desktopExecArguments(*keys.exec);
    // Only the first argument, the program, is checked. An enabled entry whose program was moved
    // away gives notFound, not notRegistered.
    if (!arguments || arguments->empty() || ::access(arguments->front().c_str(), X_OK) != 0) {
        return Status::notFound;
    }
    return Status::enabled;
}

void DustmereLoginItem::setError(const QString& error) {
    if (error != error_) {
        error_ = error;
        emit errorChanged();
    }
}

void DustmereLoginItem::detectLoginLaunch(const QStringList& arguments) {
    // The first argument is the program's own name, so it is left out of the search.
    launchedAtLogin_ = arguments.mid(1).contains(argument);
    closePending_ = launchedAtLogin_;
}

// Reading clears the flag: after a start at login the first call gives true and the next one
// false.
bool DustmereLoginItem::takeMainWindowClose() { return std::exchange(closePending_, false); }

} // namespace dustmere::app
