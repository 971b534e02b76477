/*
 * Holds the exclusion list in memory and mirrors it as JSON text under one settings key.
 * addFolders and addPattern follow the same path: validate the input, add it to list_, emit
 * listChanged, then save. setList stops after the signal, so its caller decides when to write. The
 * rule lists and the summary are worked out from list_ at each call, so no second copy has to be
 * kept in step.
 */
#include "core/ExclusionStore.h"

#include "core/ApplicationShared.h"
#include "core/FolderChooser.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"

#include <QLocale>

namespace dustmere::app {

QString exclusionMessage(ExclusionValidationError::Reason reason) {
    using Reason = ExclusionValidationError::Reason;
    // There is no default case, so a compiler that checks enum switches can point at a newly added
    // reason. A value outside the enum falls through to an empty message.
    switch (reason) {
    case Reason::empty: return ExclusionStore::tr("Type a file or folder name, e.g. node_modules or *.iso.");
    case Reason::containsSlash:
        return ExclusionStore::tr(
            "Patterns match a single name, so they can't contain “/”. Use Add Folder… for a specific folder.");
    case Reason::dotsOnly: return ExclusionStore::tr("“.” and “..” aren't names.");
    case Reason::wildcardOnly: return ExclusionStore::tr("That pattern would exclude everything.");
    case Reason::notAbsolute: return ExclusionStore::tr("Folder paths must start with / or ~.");
    case Reason::rootFolder: return ExclusionStore::tr("The whole disk can't be excluded.");
    case Reason::duplicate: return ExclusionStore::tr("That's already in the list.");
    }
    return {};
}

// list_ is decoded from the member defaults_, not from the parameter, which has been moved from by
// then. This relies on defaults_ being declared before list_ in the class.
ExclusionStore::ExclusionStore(std::optional<Defaults> defaults, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)),
      list_(ExclusionList::decode(defaults_ ? defaults_->jsonText(key) : std::nullopt)) {}

ExclusionStore& ExclusionStore::shared() {
    return applicationShared<ExclusionStore>(
        [](QObject* parent) { return new ExclusionStore(Defaults::standard(), parent); });
}

ExclusionStore* ExclusionStore::create(QQmlEngine*, QJSEngine*) { return keptByCpp(shared()); }

void ExclusionStore::setList(ExclusionList list) {
    // An equal list emits nothing, so handing the same list back cannot set off a round of
    // updates.
    if (list == list_) {
        return;
    }
    list_ = std::move(list);
    emit listChanged();
}

void ExclusionStore::save() {
    if (!defaults_) {
        return;
    }
    // When encoding yields no text, the stored value stays as it was.
    if (std::optional<std::string> json = ExclusionList::encode(list_)) {
        defaults_->setJsonText(key, *json);
    }
}

void ExclusionStore::addFolders(const std::vector<std::string>& paths) {
    bool changed = false;
    for (const std::string& path : paths) {
        std::string folder;
        try {
            folder = ExclusionList::validateFolder(path, std::nullopt);
        } catch (const ExclusionValidationError&) {
            continue;
        }
        const ExclusionRule rule = ExclusionRule::folder(folder, true);
        // add stands to the left of || so that it runs for every folder; with changed first,
        // nothing after the first successful add would be added.
        changed = list_.add(rule.kind, rule.value, true) || changed;
    }
    if (changed) {
        emit listChanged();
        save();
    }
}

std::optional<QString> ExclusionStore::addPattern(const QString& text) {
    std::string pattern;
    try {
        pattern = ExclusionList::validateName(text.toStdString());
    } catch (const ExclusionValidationError& error) {
        return exclusionMessage(error.reason());
    }
    // add answers false when it changed nothing, which is reported as a duplicate, without a
    // signal or a save.
    if (!list_.add(ExclusionRule::Kind::name, pattern, true)) {
        return tr("“%1” is already in the list.").arg(displayString(pattern));
    }
    emit listChanged();
    save();
    return std::nullopt;
}

void ExclusionStore::chooseFolders(QWindow* parent) { chooseFolders(FolderChooser::shared(), parent); }

void ExclusionStore::chooseFolders(FolderChooser& chooser, QWindow* parent) {
    // Passing this as the receiver keeps the callback from running after the store is gone, which
    // its captured pointer needs.
    chooser.choose({.prompt = tr("Exclude"),
                    .message = tr("Choose folders that scans and searches should skip"),
                    .multiple = true,
                    .parent = parent},
                   this, [this](const std::vector<std::string>& folders) { addFolders(folders); });
}

// Uses the same test as customRules, negated there, so a rule lands in exactly one of the two
// lists. Disabled rules are included, and list order is kept.
std::vector<ExclusionRule> ExclusionStore::commonRules() const {
    std::vector<ExclusionRule> rules;
    for (const ExclusionRule& rule : list_.rules) {
        if (ExclusionList::isSuggestedRule(rule.kind, rule.value)) {
            rules.push_back(rule);
        }
    }
    return rules;
}

std::vector<ExclusionRule> ExclusionStore::customRules() const {
    std::vector<ExclusionRule> rules;
    for (const ExclusionRule& rule : list_.rules) {
        if (!ExclusionList::isSuggestedRule(rule.kind, rule.value)) {
            rules.push_back(rule);
        }
    }
    return rules;
}

// Names are listed one by one, while folders are only counted and come last wherever they stand in
// the list. Enabled rules for node_modules, two folders and *.iso give three parts: node_modules,
// *.iso and the text for 2 folders.
std::optional<QString> ExclusionStore::summaryText() const {
    const std::vector<ExclusionRule> enabled = list_.enabledRules();
    if (enabled.empty()) {
        return std::nullopt;
    }
    QStringList parts;
    int folders = 0;
    for (const ExclusionRule& rule : enabled) {
        if (rule.kind == ExclusionRule::Kind::name) {
            parts.append(displayString(rule.value));
        } else {
            ++folders;
        }
    }
    if (folders > 0) {
        parts.append(localizedText("%lld folders", {int64_t{folders}}));
    }
    return QLocale().createSeparatedList(parts);
}

} // namespace dustmere::app
