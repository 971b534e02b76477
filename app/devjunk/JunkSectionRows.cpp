/*
 * Turns the state of the junk model into rows for QML and passes the user's actions back to it.
 * Selection and expansion live in DeveloperJunkModel: an action changes the model, its signal
 * raises rowsChanged, and publish rebuilds the rows. The nested lists go out as KeyedRows models,
 * kept per group and per section, so that a rebuild hands new rows to the same objects. Without a
 * junk model the row lists are empty and the actions that need it do nothing.
 */
#include "devjunk/JunkSectionRows.h"

#include "collector/RowItemActions.h"
#include "core/PathUrl.h"
#include "core/SafetyBadge.h"
#include "core/TextTables.h"
#include "devjunk/JunkRows.h"
#include "platform/FileTypeIcon.h"

#include "base/ByteSize.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace dustmere::app {

namespace {

// These names must match the keys that sectionRow fills in; a field added there needs its role
// here as well.
const QList<QByteArray> junkSectionRoles{
    "id",        "title",       "symbol",        "levelColor", "levelTitle",         "levelSymbol",
    "reason",    "selectable",  "checked",       "selectLabel", "showsReportOnlyTag", "gaugeFraction",
    "sizeText",  "expandable",  "expanded",      "expandLabel", "entries"};

// One list serves all kinds of entry. Item rows leave "text" unset, while header and "more" rows
// fill in just "kind", "key" and "text".
const QList<QByteArray> junkEntryRoles{
    "kind",      "key",         "text",          "url",        "name",        "path",      "size",
    "sizeText",  "checkable",   "checked",       "checkEnabled", "selectLabel", "statusKind", "status",
    "statusHelp", "note",       "noteIsWarning", "command",    "canCollect",  "showsPruningGuide", "revealLabel",
    "ownerName", "ownerIcon", "typeIcon"};

} // namespace

JunkSectionRows::JunkSectionRows(QObject* parent)
    : QObject(parent), groupRows_(new KeyedRows("id", {"id", "title", "sections"}, this)) {
    // Publishing hangs on rowsChanged, so anything that emits the signal also refreshes the keyed
    // models. As the first connection made, it runs ahead of direct connections added later.
    connect(this, &JunkSectionRows::rowsChanged, this, &JunkSectionRows::publish);
}

KeyedRows* JunkSectionRows::sectionsOf(const QString& groupID) {
    // The reference points at the map's own slot, which starts out null for a new id; assigning
    // through it stores the new model for later calls.
    KeyedRows*& rows = sectionsByGroup_[groupID];
    if (!rows) {
        rows = new KeyedRows("id", junkSectionRoles, this);
    }
    return rows;
}

// Kept by section id alone, so section ids must differ across groups or two sections would share
// one entry list.
KeyedRows* JunkSectionRows::entriesOf(const QString& sectionID) {
    KeyedRows*& rows = entriesBySection_[sectionID];
    if (!rows) {
        rows = new KeyedRows("key", junkEntryRoles, this);
    }
    return rows;
}

// Takes the plain nested lists from groups() and swaps each inner list for its keyed model,
// working from the inside out.
void JunkSectionRows::publish() {
    std::vector<QVariantMap> groupRows;
    for (const QVariant& groupValue : groups()) {
        QVariantMap group = groupValue.toMap();
        const QString groupID = group.value(QStringLiteral("id")).toString();
        std::vector<QVariantMap> sectionRows;
        for (const QVariant& sectionValue : group.value(QStringLiteral("sections")).toList()) {
            QVariantMap section = sectionValue.toMap();
            KeyedRows* entries = entriesOf(section.value(QStringLiteral("id")).toString());
            std::vector<QVariantMap> entryRows;
            for (const QVariant& entry : section.value(QStringLiteral("entries")).toList()) {
                entryRows.push_back(entry.toMap());
            }
            // The entries are filled before the section row that refers to them is handed over, so
            // a view that reacts to the new row finds its contents ready. The sections and groups
            // below follow the same order.
            entries->setRows(std::move(entryRows));
            section.insert(QStringLiteral("entries"), QVariant::fromValue<QObject*>(entries));
            sectionRows.push_back(std::move(section));
        }
        KeyedRows* sections = sectionsOf(groupID);
        sections->setRows(std::move(sectionRows));
        group.insert(QStringLiteral("sections"), QVariant::fromValue<QObject*>(sections));
        groupRows.push_back(std::move(group));
    }
    groupRows_->setRows(std::move(groupRows));
}

void JunkSectionRows::setJunk(DeveloperJunkModel* junk) {
    if (junk_ == junk) {
        return;
    }
    if (junk_) {
        // Drops all connections from the old model to this object; otherwise its changes would go
        // on refreshing rows that now come from another model.
        disconnect(junk_, nullptr, this, nullptr);
    }
    junk_ = junk;
    if (junk_) {
        // The braced list works because these signals share one member pointer type; a signal with
        // parameters would need its own connect.
        for (auto signal : {&DeveloperJunkModel::sectionsChanged, &DeveloperJunkModel::selectedChanged,
                            &DeveloperJunkModel::expandedChanged, &DeveloperJunkModel::runningIDsChanged,
                            &DeveloperJunkModel::ownersChanged}) {
            connect(junk_, signal, this, &JunkSectionRows::rowsChanged);
        }
    }
    // Emitted for a null model too, so that the rows of the previous one are cleared.
    emit rowsChanged();
}

void JunkSectionRows::setApp(AppModel* app) {
    if (app_ != app) {
        app_ = app;
        emit appChanged();
    }
}

QVariantList JunkSectionRows::rows() const {
    QVariantList rows;
    if (!junk_) {
        return rows;
    }
    // The scale is the largest section of the whole list, not of one group, so gauges can be
    // compared across groups.
    const int64_t largest = JunkRows::largestSectionSize(junk_->sections());
    for (const DeveloperJunkSection& section : junk_->sections()) {
        rows.append(sectionRow(section, largest));
    }
    return rows;
}

// Builds the same section rows as rows(), but nested under their groups and in display order.
// Sections without items do not appear here, while rows() includes them.
QVariantList JunkSectionRows::groups() const {
    QVariantList groups;
    if (!junk_) {
        return groups;
    }
    const std::vector<DeveloperJunkSection>& sections = junk_->sections();
    const int64_t largest = JunkRows::largestSectionSize(sections);
    for (DeveloperJunkLocation::Group group : JunkRows::orderedGroups(sections)) {
        QVariantList rows;
        for (const DeveloperJunkSection* section : JunkRows::sectionsIn(group, sections)) {
            rows.append(sectionRow(*section, largest));
        }
        groups.append(QVariantMap{{QStringLiteral("id"), QString::fromUtf8(toString(group))},
                                  {QStringLiteral("title"), localizedKitText(title(group))},
                                  {QStringLiteral("sections"), rows}});
    }
    return groups;
}

// Reads junk_ without a check, so callers must have made sure that it is set, as rows() and
// groups() do.
QVariantMap JunkSectionRows::sectionRow(const DeveloperJunkSection& section, int64_t largest) const {
    const std::set<std::string>& running = junk_->runningIDs();
    const std::vector<DeveloperJunkItem> selectable = JunkRows::selectableItems(section, running);
    // all_of is true for an empty list, so the first test keeps a section with nothing to select
    // from looking checked. With two selectable items, both must be selected.
    const bool checked = !selectable.empty() && std::all_of(selectable.begin(), selectable.end(), [&](const auto& item) {
        return junk_->selected().contains(item.url);
    });
    const bool hasReportOnly =
        std::any_of(section.items.begin(), section.items.end(), [](const auto& item) { return item.reportOnly; });
    const bool expanded = junk_->expanded().contains(section.id);
    const SafetyBadge badge = SafetyBadge::of(section.level);
    const QString title = localizedKitText(section.title);

    QVariantList entries;
    // Item rows are built for open sections only; a closed one publishes an empty list and skips
    // the owner and date lookups.
    if (expanded) {
        // Read once, so that all dates in the section are measured from the same moment.
        const DayClock clock = clock_();
        if (JunkRows::hasFamilies(section.items)) {
            for (const JunkFamily& family : JunkRows::families(section.items)) {
                if (family.name) {
                    // The "family:" prefix keeps a header's key apart from the item keys, which
                    // are paths.
                    entries.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("header")},
                                               {QStringLiteral("key"), QString::fromStdString("family:" + family.id())},
                                               {QStringLiteral("text"), JunkRows::familyHeader(family)}});
                }
                for (const DeveloperJunkItem& item : family.items) {
                    entries.append(itemRow(item, clock));
                }
            }
        } else {
            // A section of 250 items without families lists the first 200 and then one "50 more"
            // row.
            const size_t shown = std::min(section.items.size(), JunkRows::maximumItemRows);
            for (size_t i = 0; i < shown; ++i) {
                entries.append(itemRow(section.items[i], clock));
            }
            if (section.items.size() > shown) {
                entries.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("more")},
                                           {QStringLiteral("key"), QStringLiteral("more")},
                                           {QStringLiteral("text"), JunkRows::moreText(section.items.size() - shown)}});
            }
        }
    }
    // The report-only tag needs both a report-only item and nothing left to select. The size reads
    // "—" for a place that does not exist, which sets it apart from one that exists and holds
    // nothing.
    return QVariantMap{
        {QStringLiteral("id"), QString::fromStdString(section.id)},
        {QStringLiteral("title"), title},
        {QStringLiteral("symbol"), QString::fromStdString(section.symbol)},
        {QStringLiteral("levelColor"), badge.color},
        {QStringLiteral("levelTitle"), badge.title},
        {QStringLiteral("levelSymbol"), badge.symbol},
        {QStringLiteral("reason"), localizedKitText(section.reason)},
        {QStringLiteral("selectable"), !selectable.empty()},
        {QStringLiteral("checked"), checked},
        {QStringLiteral("selectLabel"), localizedText("Select %@", {title.toStdString()})},
        {QStringLiteral("showsReportOnlyTag"), hasReportOnly && selectable.empty()},
        {QStringLiteral("gaugeFraction"), JunkRows::gaugeFraction(section.totalSize(), largest)},
        {QStringLiteral("sizeText"), section.exists ? QString::fromStdString(ByteSize::string(section.totalSize()))
                                                    : QStringLiteral("—")},
        {QStringLiteral("expandable"), !section.items.empty()},
        {QStringLiteral("expanded"), expanded},
        {QStringLiteral("expandLabel"), expanded ? localizedText("Collapse %@", {title.toStdString()})
                                                 : localizedText("Expand %@", {title.toStdString()})},
        {QStringLiteral("entries"), entries},
    };
}

// Like sectionRow, this needs junk_ to be set. The clock is passed in so that rows built together
// agree on their relative dates.
QVariantMap JunkSectionRows::itemRow(const DeveloperJunkItem& item, const DayClock& clock) const {
    const bool ownerRunning = JunkRows::ownerIsRunning(item, junk_->runningIDs());
    const QString name = displayString(item.name());
    const QString path = displayString(item.url);
    QString status;
    QString statusHelp;
    QString statusKind;
    // A running owner takes the place of the date, since it explains why the check box is
    // disabled.
    if (ownerRunning) {
        statusKind = QStringLiteral("open");
        status = JunkRows::ownerOpenText(item);
        statusHelp = localizedText("Skipped while the app is running. Quit it and measure again.");
    } else if (QString date = JunkRows::dateText(item, clock); !date.isEmpty()) {
        statusKind = QStringLiteral("date");
        status = date;
        // The hint belongs to the last-used date; a modification date is shown without it.
        if (item.lastUsed) {
            statusHelp = localizedText("Approximate: when its files were last read");
        }
    }
    const QString note = item.note ? localizedKitText(*item.note) : QString();
    // An item may have no owner; its owner name and icon are then left empty, and the type icon
    // can stand in.
    const std::optional<AppOwner> owner = junk_->owners().ownerOf(item.url, junk_->home());
    // While the owner runs, the box shows unchecked even if the model still has the item selected,
    // in line with selectableItems, which leaves such items out. Ollama models can be checked for
    // a sweep but not collected, as can report-only items be neither.
    return QVariantMap{
        {QStringLiteral("kind"), QStringLiteral("item")},
        {QStringLiteral("key"), path},
        {QStringLiteral("url"), fileUrl(item.url)},
        {QStringLiteral("name"), name},
        {QStringLiteral("path"), path},
        {QStringLiteral("size"), QVariant::fromValue<qint64>(item.size)},
        {QStringLiteral("sizeText"), QString::fromStdString(ByteSize::string(item.size))},
        {QStringLiteral("checkable"), !item.reportOnly},
        {QStringLiteral("checked"), !ownerRunning && junk_->selected().contains(item.url)},
        {QStringLiteral("checkEnabled"), !ownerRunning},
        {QStringLiteral("selectLabel"), localizedText("Select %@", {name.toStdString()})},
        {QStringLiteral("statusKind"), statusKind},
        {QStringLiteral("status"), status},
        {QStringLiteral("statusHelp"), statusHelp},
        {QStringLiteral("note"), note},
        {QStringLiteral("noteIsWarning"), item.noteIsWarning},
        {QStringLiteral("command"), item.command ? QString::fromStdString(*item.command) : QString()},
        {QStringLiteral("canCollect"), !item.reportOnly && !junk_->isOllamaModel(item)},
        {QStringLiteral("showsPruningGuide"), JunkRows::isDockerDisk(item)},
        {QStringLiteral("revealLabel"), localizedText("Reveal %@ in Files", {name.toStdString()})},
        {QStringLiteral("ownerName"), owner ? QString::fromStdString(owner->name) : QString()},
        {QStringLiteral("ownerIcon"), owner ? QString::fromStdString(owner->icon) : QString()},
        // Shown when no application owns it: a file's type, else a folder.
        {QStringLiteral("typeIcon"),
         junk_->isFile(item.url) ? FileTypeIcon::iconNameFor(item.name(), false, false) : QStringLiteral("folder")},
    };
}

// Changes the model and leaves the rows alone; they follow when the model signals its new
// selection.
void JunkSectionRows::setSectionSelected(const QString& sectionID, bool on) {
    if (junk_) {
        junk_->setSectionSelected(sectionID, on);
    }
}

void JunkSectionRows::setItemSelected(const QUrl& item, bool on) {
    if (junk_) {
        junk_->setItemSelected(item, on);
    }
}

void JunkSectionRows::toggleExpanded(const QString& sectionID) {
    if (junk_) {
        // The model's set holds std::string ids, hence the conversion for the lookup. The new
        // state is the opposite of what the model holds now, not of what a row last showed.
        junk_->setExpanded(sectionID, !junk_->expanded().contains(sectionID.toStdString()));
    }
}

void JunkSectionRows::copyCommand(const QString& command) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(command);
}

void JunkSectionRows::reveal(const QUrl& item) { revealRowItem(item, this, app_); }

void JunkSectionRows::quickLook(const QUrl& item) { quickLookRowItem(item, app_); }

void JunkSectionRows::collect(const QUrl& item, qint64 size) { collectRowItem(item, size, app_); }

void JunkSectionRows::openPruningGuide() {
    // Both the app and its URL opener may be unset, so each is tested before the call; without
    // them the request is dropped.
    if (app_ && app_->openUrl()) {
        app_->openUrl()(QUrl(QString::fromUtf8(DeveloperJunkCatalog::dockerPruningGuideURL())));
    }
}

void JunkSectionRows::dontSuggestAgain(const QUrl& item) {
    if (junk_) {
        junk_->dontSuggestAgain(item);
    }
}

} // namespace dustmere::app
