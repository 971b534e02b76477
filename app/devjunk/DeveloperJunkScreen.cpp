/*
 * Turns the state of the junk model and the application model into the screen's texts and button
 * states, and passes the buttons' calls on to the junk model. Either model may be absent: without
 * a junk model the sums and counts read zero and the buttons do nothing. The texts are not stored;
 * each getter works its text out when read, and the one changed signal tells QML to read them
 * again.
 */
#include "devjunk/DeveloperJunkScreen.h"

#include "core/AppEvents.h"
#include "core/TextTables.h"
#include "devjunk/JunkRows.h"

#include "base/ByteSize.h"

#include <QStringList>

namespace dustmere::app {

DeveloperJunkScreen::DeveloperJunkScreen(QObject* parent) : QObject(parent) {
    connect(&AppEvents::shared(), &AppEvents::itemsPutBack, this, [this] {
        // What an Undo put back is listed again, as after a sweep; a load
        // under way began before it and is replaced.
        if (junk_) {
            junk_->reload();
        }
    });
}

void DeveloperJunkScreen::setJunk(DeveloperJunkModel* junk) {
    if (junk_ == junk) {
        return;
    }
    if (junk_) {
        // Cuts every connection from the old model to this screen, so its later changes no longer
        // show. The put-back connection has another sender and stays.
        disconnect(junk_, nullptr, this, nullptr);
    }
    junk_ = junk;
    rows_.setJunk(junk);
    if (junk_) {
        connect(junk_, &DeveloperJunkModel::sectionsChanged, this, &DeveloperJunkScreen::sectionsChanged);
        // These need only a new reading of the getters, while sectionsChanged takes the longer way
        // because the spectrum must be refilled first.
        for (auto signal : {&DeveloperJunkModel::loadingChanged, &DeveloperJunkModel::selectedChanged,
                            &DeveloperJunkModel::runningIDsChanged}) {
            connect(junk_, signal, this, &DeveloperJunkScreen::changed);
        }
    }
    // Fills the spectrum from the new model, or clears it when there is none, and emits changed
    // for the junk property too.
    sectionsChanged();
}

void DeveloperJunkScreen::setApp(AppModel* app) {
    if (app_ == app) {
        return;
    }
    if (app_) {
        disconnect(app_, nullptr, this, nullptr);
    }
    app_ = app;
    rows_.setApp(app);
    if (app_) {
        connect(app_, &AppModel::trashProgressChanged, this, &DeveloperJunkScreen::changed);
    }
    emit changed();
}

void DeveloperJunkScreen::sectionsChanged() {
    spectrum_.setSections(junk_ ? junk_->sections() : std::vector<DeveloperJunkSection>());
    emit changed();
}

QString DeveloperJunkScreen::totalText() const {
    return QString::fromStdString(ByteSize::string(junk_ ? junk_->totalSize() : 0));
}

QString DeveloperJunkScreen::sweepableText() const {
    return localizedText("%@ can be swept · the rest is report-only",
                         {ByteSize::string(junk_ ? junk_->sweepableSize() : 0)});
}

QString DeveloperJunkScreen::emptyText() const {
    if (!junk_ || junk_->loading()) {
        return {};
    }
    return JunkRows::emptySectionsText(JunkRows::emptySections(junk_->sections()).size());
}

QString DeveloperJunkScreen::emptyTitles() const {
    QStringList titles;
    if (junk_) {
        for (const DeveloperJunkSection* section : JunkRows::emptySections(junk_->sections())) {
            titles << localizedKitText(section->title);
        }
    }
    return titles.join(QStringLiteral(", "));
}

QString DeveloperJunkScreen::selectedText() const {
    return localizedText("%lld selected", {int64_t(junk_ ? junk_->selectedCount() : 0)});
}

QString DeveloperJunkScreen::sweepLabel() const {
    return localizedText("Sweep %@", {ByteSize::string(junk_ ? junk_->selectedSize() : 0)});
}

// Can be false while canSweep() is true: a selection of Ollama models alone can be swept but not
// collected.
bool DeveloperJunkScreen::canCollect() const { return junk_ && !junk_->collectableItems().empty(); }

bool DeveloperJunkScreen::canSweep() const {
    return junk_ && junk_->selectedCount() > 0 && !(app_ && app_->isTrashRunning());
}

void DeveloperJunkScreen::appear() {
    if (junk_ && junk_->needsLoad()) {
        junk_->reload();
    }
}

// Ignored during a load, since reload() would cancel the running measurement and start over. The
// put-back handler leaves this check out on purpose, because there the running load is already out
// of date.
void DeveloperJunkScreen::refresh() {
    if (junk_ && !junk_->loading()) {
        junk_->reload();
    }
}

void DeveloperJunkScreen::collect() {
    if (junk_) {
        junk_->collectSelection();
    }
}

// Asks canSweep() again, as a call may arrive after the button's state has changed; the check also
// covers a missing junk model.
void DeveloperJunkScreen::sweep() {
    if (canSweep()) {
        junk_->sweep();
    }
}

} // namespace dustmere::app
