/*
 * Shows the ignore store's rules as groups of rows and removes one or all of them. Rows are read
 * from the store each time, and its listChanged is passed on to make the view read again. Both
 * removals replace the store's list and then save it.
 */
#include "settings/IgnoreSettingsModel.h"

#include "core/IgnoreStore.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"

#include "base/Paths.h"
#include "base/UserDirectories.h"

namespace dustmere::app {

IgnoreSettingsModel::IgnoreSettingsModel(QObject* parent)
    : IgnoreSettingsModel(IgnoreStore::shared(), homeDirectory(), parent) {}

IgnoreSettingsModel::IgnoreSettingsModel(IgnoreStore& store, std::string home, QObject* parent)
    : QObject(parent), store_(store), home_(std::move(home)) {
    connect(&store_, &IgnoreStore::listChanged, this, &IgnoreSettingsModel::listChanged);
}

QVariantList IgnoreSettingsModel::groups() const {
    QVariantList groups;
    for (const IgnoreList::Group& group : store_.list().groups()) {
        QVariantList rules;
        for (const IgnoreRule& rule : group.rules) {
            const bool isApp = rule.target.kind == IgnoreRule::Target::Kind::bundleID;
            // Only paths are shortened; an app's bundle ID is shown as it is. With the home
            // "/home/user", the path "/home/user/Big" is shown as "~/Big", while fullText keeps
            // the long form.
            const QString shown = displayString(isApp ? rule.value() : abbreviatedPath(rule.value(), home_));
            rules.append(QVariantMap{
                {"key", byteKey(rule.id())},
                {"symbol", isApp ? QStringLiteral("app") : QStringLiteral("doc")},
                {"shownText", shown},
                {"fullText", displayString(rule.value())},
                {"accessibleName", tr("Suggest %1 again").arg(shown)},
            });
        }
        groups.append(QVariantMap{{"title", localizedKitText(title(group.scope))}, {"rules", rules}});
    }
    return groups;
}

bool IgnoreSettingsModel::isEmpty() const { return store_.list().rules.empty(); }

void IgnoreSettingsModel::setConfirmReset(bool asking) {
    // The guard avoids a signal when the view writes back the value it has just read.
    if (asking != confirmReset_) {
        confirmReset_ = asking;
        emit confirmResetChanged();
    }
}

void IgnoreSettingsModel::suggestAgain(const QString& key) {
    // Works on a copy, so the store changes once, through setList, after the removal is complete.
    IgnoreList list = store_.list();
    list.removeID(keyBytes(key));
    store_.setList(std::move(list));
    store_.save();
}

void IgnoreSettingsModel::resetAll() {
    // Doesn't look at confirmReset_ or change it: asking first, and ending the question
    // afterwards, is up to the caller.
    store_.setList(IgnoreList{});
    store_.save();
}

} // namespace dustmere::app
