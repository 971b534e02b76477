/*
 * Turns the exclusion store's rules into rows for QML and turns the user's edits back into store
 * changes. The rows are built afresh on each read, and the store's listChanged is passed on as
 * rulesChanged so that the view reads them again. Only the pattern text and its last error are
 * kept here. Edits to an existing rule take a copy of the list, change it, hand it back and then
 * save, in that order.
 */
#include "settings/ExclusionsSettingsModel.h"

#include "core/ExclusionStore.h"
#include "core/FolderChooser.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"

#include <filesystem>
#include <system_error>

namespace dustmere::app {

ExclusionsSettingsModel::ExclusionsSettingsModel(QObject* parent)
    : ExclusionsSettingsModel(ExclusionStore::shared(), FolderChooser::shared(), parent) {}

ExclusionsSettingsModel::ExclusionsSettingsModel(ExclusionStore& store, FolderChooser& chooser, QObject* parent)
    : QObject(parent), store_(store), chooser_(chooser) {
    connect(&store_, &ExclusionStore::listChanged, this, &ExclusionsSettingsModel::rulesChanged);
}

QVariantList ExclusionsSettingsModel::commonRules() const {
    QVariantList rows;
    for (const ExclusionRule& rule : store_.commonRules()) {
        // Rules without a note still get a row, with an empty description.
        const std::optional<std::string_view> note = ExclusionList::suggestionNote(rule.value);
        rows.append(QVariantMap{
            {"key", byteKey(rule.id())},
            {"value", displayString(rule.value)},
            {"description", note ? localizedKitText(*note) : QString()},
            {"enabled", rule.enabled},
        });
    }
    return rows;
}

QVariantList ExclusionsSettingsModel::customRules() const {
    QVariantList rows;
    for (const ExclusionRule& rule : store_.customRules()) {
        const bool isFolder = rule.kind == ExclusionRule::Kind::folder;
        const QString value = displayString(rule.value);
        // The key and the shown value are separate on purpose: setRuleEnabled and removeRule turn
        // the key back into the rule's identity with keyBytes, so the display text must not be
        // passed in its place.
        rows.append(QVariantMap{
            {"key", byteKey(rule.id())},
            {"value", value},
            {"isFolder", isFolder},
            {"kindText", isFolder ? tr("Folder") : tr("Pattern")},
            {"enabled", rule.enabled},
            {"toggleHelp", rule.enabled ? tr("Excluded") : tr("Not excluded (kept in the list)")},
            {"accessibleName", tr("Exclude %1").arg(value)},
            {"removeName", tr("Remove %1").arg(value)},
        });
    }
    return rows;
}

void ExclusionsSettingsModel::setNewPattern(const QString& text) {
    // Signalling only real changes keeps a two-way binding with the text field from going round in
    // circles.
    if (text != newPattern_) {
        newPattern_ = text;
        emit newPatternChanged();
    }
}

void ExclusionsSettingsModel::addPattern() {
    // No value from the store means the pattern was taken, which becomes an empty error here. A
    // second failure with the same words emits nothing, and a success after a failure clears the
    // old message before the field is emptied.
    const QString error = store_.addPattern(newPattern_).value_or(QString());
    if (error != patternError_) {
        patternError_ = error;
        emit patternErrorChanged();
    }
    if (error.isEmpty()) {
        setNewPattern(QString());
    }
}

void ExclusionsSettingsModel::setRuleEnabled(const QString& key, bool enabled) {
    ExclusionList list = store_.list();
    list.setEnabled(enabled, keyBytes(key));
    store_.setList(std::move(list));
    store_.save();
}

void ExclusionsSettingsModel::removeRule(const QString& key) {
    ExclusionList list = store_.list();
    // A key that matches no rule leaves the store untouched and writes nothing.
    if (list.remove(keyBytes(key))) {
        store_.setList(std::move(list));
        store_.save();
    }
}

bool ExclusionsSettingsModel::addDroppedFolders(const QList<QUrl>& urls) {
    std::vector<std::string> folders;
    for (const QUrl& url : urls) {
        std::optional<std::string> path = localPath(url);
        std::error_code error;
        // The error_code overload makes a missing or unreadable path count as "not a folder"
        // instead of throwing in the middle of a drop; the remaining items are still looked at.
        if (path && std::filesystem::is_directory(*path, error)) {
            folders.push_back(std::move(*path));
        }
    }
    store_.addFolders(folders);
    return !folders.empty();
}

void ExclusionsSettingsModel::chooseFolders(QWindow* parent) { store_.chooseFolders(chooser_, parent); }

} // namespace dustmere::app
