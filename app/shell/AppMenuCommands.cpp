/*
 * Turns the state of the followed application model into enabled states and titles for the menus,
 * and their commands into calls on that model. Three of the model's signals are passed on as the
 * single changed signal, on which each bound property is read again. Without a model the states
 * are false and the model's commands do nothing.
 */
#include "shell/AppMenuCommands.h"

#include "core/FocusedText.h"
#include "core/Follow.h"
#include "core/MenuShortcuts.h"
#include "core/SharedModels.h"
#include "KorvelOnboardingPresenter.h"

namespace dustmere::app {
AppMenuCommands::AppMenuCommands(QObject* parent) : QObject(parent) {}

void AppMenuCommands::setAppModel(AppModel* model) {
    if (!follow(model_, model, this, [this] {
            // Trash progress, scan root and sweeps are what the getters below depend on.
            for (auto signal : {&AppModel::trashProgressChanged, &AppModel::scanRootChanged, &AppModel::sweepsChanged}) {
                connect(model_, signal, this, &AppMenuCommands::changed);
            }
        })) {
        return;
    }
    emit changed();
}

bool AppMenuCommands::canStartNewScan() const { return model_ && !model_->isTrashRunning(); }

bool AppMenuCommands::canRescan() const { return model_ && model_->scanRoot().has_value(); }

bool AppMenuCommands::canEmptyTrash() const { return model_ && !model_->isTrashRunning(); }

bool AppMenuCommands::undoesSweep() const { return model_ && model_->canUndoSweep() && !model_->isTrashRunning(); }

QString AppMenuCommands::undoTitle() const { return undoesSweep() ? tr("Undo Sweep") : tr("Undo"); }

void AppMenuCommands::newScan() {
    if (canStartNewScan()) {
        model_->newScan();
    }
}

void AppMenuCommands::chooseFolder() {
    // Needs a model but, unlike newScan, goes ahead during a Trash run.
    if (model_) {
        model_->chooseFolder();
    }
}

void AppMenuCommands::rescan() {
    if (canRescan()) {
        model_->rescan();
    }
}

void AppMenuCommands::emptyTrash() {
    if (canEmptyTrash()) {
        model_->requestEmptyTrash();
    }
}

void AppMenuCommands::undo() {
    // The focused text has first claim; returning here keeps one key press from undoing both an
    // edit and a sweep.
    if (sendKeyToFocusedText(MenuShortcuts::undo())) {
        return;
    }
    if (undoesSweep()) {
        model_->undoLastSweep();
    }
}

void AppMenuCommands::redo() { sendKeyToFocusedText(MenuShortcuts::redo()); }

void AppMenuCommands::showWelcome() {
    if (auto* presenter = SharedModels::find<korvel::KorvelOnboardingPresenter>()) {
        presenter->show();
    }
}

} // namespace dustmere::app
