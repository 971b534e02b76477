/*
 * Holds the one folder request open at a time: ask() stores it and announces it, and choose() or
 * cancel() ends it through close().
 */
#include "core/FolderPanel.h"

#include "core/ApplicationShared.h"
#include "core/PathUrl.h"

#include "base/UserDirectories.h"

namespace dustmere::app {

FolderPanel& FolderPanel::shared() { return applicationShared<FolderPanel>(); }

FolderPanel* FolderPanel::create(QQmlEngine*, QJSEngine*) { return keptByCpp(shared()); }

QUrl FolderPanel::startFolder() const { return fileUrl(homeDirectory()); }

void FolderPanel::ask(Request request, QObject* receiver, Completion completion) {
    request_ = std::move(request);
    receiver_ = receiver;
    completion_ = std::move(completion);
    active_ = true;
    emit requestChanged();
}

void FolderPanel::choose(const QList<QUrl>& folders) {
    // A late or repeated answer finds no open request and is ignored.
    if (!active_) {
        return;
    }
    QList<QUrl> chosen = folders;
    if (!request_.allowsMultipleSelection && chosen.size() > 1) {
        chosen.resize(1);
    }
    // close() clears the completion and the receiver, so both are taken beforehand. Calling the
    // completion last lets it ask() again without close() wiping the new request.
    Completion completion = std::move(completion_);
    const bool receiverAlive = !receiver_.isNull();
    close();
    if (receiverAlive && completion && !chosen.isEmpty()) {
        completion(chosen);
    }
}

void FolderPanel::cancel() {
    if (active_) {
        close();
    }
}

void FolderPanel::close() {
    active_ = false;
    completion_ = nullptr;
    receiver_ = nullptr;
    emit requestChanged();
}

} // namespace dustmere::app
