/*
 * Turns the state of the model, its history and the navigator into what the Go and Map menus show,
 * and carries out their commands. Signals from those three objects lead to refresh(), which
 * compares a fresh snapshot with told_ and lets changed() out only on a difference. The rules
 * build on goCommandsEnabled(), and commands test a rule or a pointer before they hand the work to
 * the model or the navigator.
 */
#include "map/MapMenuCommands.h"

#include "core/AppModel.h"
#include "core/FocusedText.h"
#include "core/Follow.h"
#include "core/MenuShortcuts.h"
#include "map/MapNavigator.h"

#include <QMetaMethod>

namespace dustmere::app {

MapMenuCommands::MapMenuCommands(QObject* parent) : QObject(parent) {}

MapMenuCommands::MapMenuCommands(AppModel* model, MapNavigator* navigator, QObject* parent) : QObject(parent) {
    setAppModel(model);
    setNavigator(navigator);
}

void MapMenuCommands::observe(QObject* source) {
    if (!source) {
        return;
    }
    // Every change of the observed object may change a title or a rule: the
    // signals of its own class and of every class between it and QObject.
    const QMetaObject* type = source->metaObject();
    // The lookup is by signature text, so refresh() must stay a slot without parameters: renamed,
    // it would still compile and connect nothing. Taking no arguments also lets it receive signals
    // of any signature.
    const QMetaMethod update = staticMetaObject.method(staticMetaObject.indexOfSlot("refresh()"));
    // Method indices count inherited methods first, so starting at QObject's own count leaves out
    // destroyed and objectNameChanged.
    for (int i = QObject::staticMetaObject.methodCount(); i < type->methodCount(); ++i) {
        if (type->method(i).methodType() == QMetaMethod::Signal) {
            connect(source, type->method(i), this, update);
        }
    }
}

MapMenuCommands::Shown MapMenuCommands::shown() const {
    // Filled by position in the order of Shown's fields; neighbouring bools swapped here would
    // still compile.
    return {goCommandsEnabled(), mapCommandsEnabled(), canGoBack(),   canGoForward(),
            infoTitle(),         alwaysExpandChecked(), mapModeTitle(), canShowHeat(),
            heatEnabled(),       showsList(),          canGoToEnclosingFolder()};
}

void MapMenuCommands::tell() {
    // Stored before the signal, so a refresh() set off by a listener compares with the new state
    // and does not tell again.
    told_ = shown();
    emit changed();
}

void MapMenuCommands::refresh() {
    if (shown() != told_) {
        tell();
    }
}

void MapMenuCommands::setAppModel(AppModel* model) {
    if (model_ == model) {
        return;
    }
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
        // The history is a sender of its own: disconnecting the model alone would leave its
        // signals arriving.
        disconnect(model_->history(), nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        observe(model_);
        observe(model_->history());
    }
    // Not refresh(): appModel is announced by changed() too but is not part of Shown, so a new
    // model with the same titles and states would go untold.
    tell();
}

void MapMenuCommands::setNavigator(MapNavigator* navigator) {
    if (!follow(navigator_, navigator, this, [this] { observe(navigator_); })) {
        return;
    }
    tell();
}

// --- Rules ---

bool MapMenuCommands::goCommandsEnabled() const {
    // True means both pointers are set, which canGoBack(), mapCommandsEnabled() and the commands
    // behind them rely on when they dereference without a test.
    return model_ && navigator_ && model_->section() == AppModel::Section::diskMap &&
           model_->phase() == AppModel::Phase::results;
}

bool MapMenuCommands::mapCommandsEnabled() const { return goCommandsEnabled() && model_->current(); }

bool MapMenuCommands::canGoBack() const { return goCommandsEnabled() && navigator_->canGoBack(); }

bool MapMenuCommands::canGoForward() const { return goCommandsEnabled() && navigator_->canGoForward(); }

QString MapMenuCommands::infoTitle() const {
    return navigator_ && navigator_->showsInfo() ? tr("Hide Info") : tr("Show Info");
}

bool MapMenuCommands::alwaysExpandChecked() const {
    const FileNode::Ptr folder = model_ ? model_->current() : nullptr;
    return navigator_ && folder && !folder->isVirtual() && navigator_->isAlwaysExpanded(folder);
}

QString MapMenuCommands::mapModeTitle() const {
    return model_ && model_->mapMode() == MapMode::treemap ? tr("Show as Sunburst") : tr("Show as Treemap");
}

bool MapMenuCommands::canShowHeat() const { return model_ && model_->history()->hasComparison(); }

bool MapMenuCommands::heatEnabled() const { return model_ && model_->heatEnabled(); }

bool MapMenuCommands::showsList() const { return model_ && model_->showsList(); }

bool MapMenuCommands::canGoToEnclosingFolder() const {
    const FileNode::Ptr folder = model_ ? model_->current() : nullptr;
    return folder && folder->parent();
}

QStringList MapMenuCommands::sectionTitles() {
    QStringList titles;
    for (AppModel::Section section : AppModel::allSections) {
        titles << AppModel::title(section);
    }
    return titles;
}

// --- Go menu ---

void MapMenuCommands::showSection(int index) {
    // Positions are those of sectionTitles(), which walks the same array; an index outside it,
    // such as -1, is ignored.
    if (model_ && index >= 0 && index < int(std::size(AppModel::allSections))) {
        model_->setSection(AppModel::allSections[index]);
    }
}

void MapMenuCommands::goBack() {
    if (canGoBack()) {
        navigator_->goBack(model_);
    }
}

void MapMenuCommands::goForward() {
    if (canGoForward()) {
        navigator_->goForward(model_);
    }
}

// --- Map menu ---

void MapMenuCommands::switchMapMode() {
    if (model_) {
        model_->setMapMode(model_->mapMode() == MapMode::treemap ? MapMode::sunburst : MapMode::treemap);
    }
}

void MapMenuCommands::setHeatEnabled(bool on) {
    if (canShowHeat()) {
        model_->setHeatEnabled(on);
    }
}

void MapMenuCommands::setShowsList(bool shows) {
    if (model_) {
        model_->setShowsList(shows);
    }
}

void MapMenuCommands::goToEnclosingFolder() {
    if (!canGoToEnclosingFolder()) {
        return;
    }
    const FileNode::Ptr folder = model_->current();
    // Set before the model moves, because the navigator's folderChanged() uses this folder up on
    // arrival; set later, it could miss that arrival.
    if (navigator_) {
        navigator_->setFocusAfterNavigation(folder);
    }
    model_->setCurrent(folder->parent());
}

void MapMenuCommands::addToCollector() {
    if (mapCommandsEnabled() && !passKeyToFocusedText()) {
        navigator_->collectPointedItem(model_);
    }
}

void MapMenuCommands::moveToTrash() {
    if (mapCommandsEnabled()) {
        // Unlike collecting, this takes the list's selection while the list has the keys, not the
        // pointed item.
        navigator_->trashSelectedItem(model_);
    }
}

void MapMenuCommands::toggleInfo() {
    if (mapCommandsEnabled()) {
        navigator_->setShowsInfo(!navigator_->showsInfo());
    }
}

void MapMenuCommands::setAlwaysExpand(bool on) {
    if (mapCommandsEnabled()) {
        navigator_->setAlwaysExpand(model_->current(), on);
    }
}

bool MapMenuCommands::passKeyToFocusedText() { return sendKeyToFocusedText(MenuShortcuts::addToCollector()); }

} // namespace dustmere::app
