/*
 * Builds the sidebar's section rows from up to three source models and turns the user's choices
 * into calls on the app model. Signals of the sources lead to refreshRows, which builds the rows
 * anew, compares them with what was last told and passes them on only when something differs. The
 * sources sit in guarded pointers and may be null at any time, so each use checks them first.
 */
#include "shell/SidebarModel.h"

#include "core/ByteSizeText.h"
#include "core/Follow.h"
#include "core/PathUrl.h"
#include "core/SystemBeep.h"
#include "platform/FileManager.h"

#include "base/Paths.h"
#include "base/VolumeUsage.h"

#include <QMetaMethod>
#include <QVariantMap>

#include <utility>
#include <vector>

namespace dustmere::app {
namespace {

struct SectionGroup {
    const char* title;
    std::initializer_list<AppModel::Section> sections;
};

// The order here is the order of the rows, and the first section of a group is the one that starts
// it. The titles are only marked for translation here; sectionRows translates them when it builds
// a row.
const SectionGroup sectionGroups[] = {
    {QT_TRANSLATE_NOOP("SidebarModel", "Explore"),
     {AppModel::Section::diskMap, AppModel::Section::largeFiles, AppModel::Section::changes}},
    {QT_TRANSLATE_NOOP("SidebarModel", "Clean"),
     {AppModel::Section::quickClean, AppModel::Section::developerJunk, AppModel::Section::downloads,
      AppModel::Section::duplicates, AppModel::Section::uninstaller}},
    {QT_TRANSLATE_NOOP("SidebarModel", "Understand"), {AppModel::Section::systemData, AppModel::Section::libraries}},
};

// Turns a size of 0 or less into no size at all, so an empty result shows no text; a size of 1 is
// the smallest that shows.
std::optional<int64_t> atLeastOneByte(int64_t size) { return size >= 1 ? std::optional(size) : std::nullopt; }

std::vector<QVariantMap> rowMaps(const QVariantList& rows) {
    std::vector<QVariantMap> maps;
    maps.reserve(static_cast<size_t>(rows.size()));
    for (const QVariant& row : rows) {
        maps.push_back(row.toMap());
    }
    return maps;
}

} // namespace

// sectionRows reads the source pointers, which are declared before toldRows_ and are therefore
// already null here. The rows are complete from the start, only without sizes.
SidebarModel::SidebarModel(QObject* parent) : QObject(parent), toldRows_(sectionRows()) {
    rows_.setRows(rowMaps(toldRows_));
}

void SidebarModel::watch(QObject* source, std::initializer_list<const char*> signalNames) {
    if (!source) {
        return;
    }
    // Looked up by its signature because the signals are known only as strings and the string
    // lookup needs a meta-method at both ends. refreshRows must stay a slot without arguments for
    // this to find it.
    const QMetaMethod refresh = metaObject()->method(metaObject()->indexOfMethod("refreshRows()"));
    for (const char* name : signalNames) {
        // The names must match the normalised signatures in the source's meta-object. A name that
        // is not found gives -1, an invalid method and no connection, so a signal renamed in a
        // source has to be renamed here too.
        const int index = source->metaObject()->indexOfSignal(name);
        connect(source, source->metaObject()->method(index), this, refresh);
    }
}

void SidebarModel::refreshRows() {
    // A scan's end changes its result and its tree's version one after the
    // other: the rows are told once, when what they show has changed.
    QVariantList rows = sectionRows();
    // The root is compared as well as the rows, because a new root can leave each row unchanged
    // while scanRootPath, which shares the rowsChanged signal, has a new value.
    QString root = scanRootPath();
    if (rows == toldRows_ && root == toldRoot_) {
        return;
    }
    // Stored before the signal goes out, so that a refresh set off by a listener compares with the
    // new state and stops there.
    toldRows_ = std::move(rows);
    toldRoot_ = std::move(root);
    rows_.setRows(rowMaps(toldRows_));
    emit rowsChanged();
}

void SidebarModel::setAppModel(AppModel* model) {
    if (!follow(model_, model, this, [this] { watch(model_, {"resultChanged()", "treeVersionChanged()", "scanRootChanged()", "sectionChanged()"}); })) {
        return;
    }
    // Changing the source emits none of the signals watched on it, so the rows are refreshed by
    // hand after the properties are told.
    emit sourcesChanged();
    refreshRows();
}

void SidebarModel::setQuickClean(QuickCleanModel* model) {
    // Both signals matter, since sizeShown needs the loaded state as well as the sum.
    if (!follow(quickClean_, model, this, [this] { watch(quickClean_, {"hasLoadedChanged()", "sumsChanged()"}); })) {
        return;
    }
    emit sourcesChanged();
    refreshRows();
}

void SidebarModel::setDeveloperJunk(DeveloperJunkModel* model) {
    if (!follow(developerJunk_, model, this, [this] { watch(developerJunk_, {"hasLoadedChanged()", "sectionsChanged()"}); })) {
        return;
    }
    emit sourcesChanged();
    refreshRows();
}

std::optional<int64_t> SidebarModel::sizeShown(AppModel::Section section) const {
    switch (section) {
    case AppModel::Section::diskMap:
        // The model, its result and the result's tree are tested in turn, as each may be missing.
        if (model_ && model_->result() && model_->result()->root) {
            return atLeastOneByte(model_->result()->root->size());
        }
        return std::nullopt;
    case AppModel::Section::quickClean:
        return quickClean_ && quickClean_->hasLoaded() ? atLeastOneByte(quickClean_->reclaimableBytes()) : std::nullopt;
    case AppModel::Section::developerJunk:
        return developerJunk_ && developerJunk_->hasLoaded() ? atLeastOneByte(developerJunk_->totalSize())
                                                             : std::nullopt;
    // The other seven sections of the table carry no size in the sidebar.
    default:
        return std::nullopt;
    }
}

QVariantList SidebarModel::sectionRows() const {
    QVariantList rows;
    for (const SectionGroup& group : sectionGroups) {
        bool first = true;
        for (AppModel::Section section : group.sections) {
            const std::optional<int64_t> size = sizeShown(section);
            // std::exchange gives true for the first row of a group and false after it: in
            // "Clean", quickClean starts the group and developerJunk does not. A row without a
            // size still has all its roles, with hasSize false, size 0 and an empty text.
            rows.append(QVariantMap{
                {QStringLiteral("section"), static_cast<int>(section)},
                {QStringLiteral("title"), AppModel::title(section)},
                {QStringLiteral("symbol"), AppModel::symbolName(section)},
                {QStringLiteral("group"), tr(group.title)},
                {QStringLiteral("startsGroup"), std::exchange(first, false)},
                {QStringLiteral("hasSize"), size.has_value()},
                {QStringLiteral("size"), static_cast<qint64>(size.value_or(0))},
                {QStringLiteral("sizeText"), size ? byteSizeText(*size) : QString()},
            });
        }
    }
    return rows;
}

QString SidebarModel::scanRootPath() const {
    return model_ && model_->scanRoot() ? displayString(*model_->scanRoot()) : QString();
}

void SidebarModel::select(const QVariant& section) {
    bool ok = false;
    const int value = section.toInt(&ok);
    if (!model_ || !section.isValid() || !ok) {
        return;
    }
    // The number is looked up among the known sections rather than cast, so a value that belongs
    // to none of them never reaches setSection.
    for (AppModel::Section known : AppModel::allSections) {
        if (static_cast<int>(known) == value) {
            model_->setSection(known);
            return;
        }
    }
}

bool SidebarModel::isScannedVolume(const QUrl& volume) const {
    const std::optional<std::string> path = localPath(volume);
    // Both sides are normalised before they are compared, and a URL that yields no local path
    // matches nothing.
    return model_ && model_->scanRoot() && path && normalizePath(*path) == normalizePath(*model_->scanRoot());
}

bool SidebarModel::isScannedStarred(const QString& path) const {
    // An empty path is ruled out first. The root is compared in its display form, so "/Data/Work"
    // and "/data/work" count as the same folder.
    return model_ && model_->scanRoot() && !path.isEmpty() &&
           displayString(*model_->scanRoot()).toLower() == path.toLower();
}

bool SidebarModel::isLowOnSpace(qint64 total, qint64 available) {
    // Tests for anything but normal, so a further level added to FreeSpaceLevel would read as low
    // too.
    return freeSpaceLevel(total, available) != FreeSpaceLevel::normal;
}

} // namespace dustmere::app

namespace dustmere::app {

void SidebarModel::scanStarred(const QUrl& folder, const QString& name, bool exists) {
    // Tested before the model, so the sound is heard even when no model is set.
    if (!exists) {
        systemBeep();
        return;
    }
    if (model_) {
        model_->startScan(folder, name, true);
    }
}

void SidebarModel::reveal(const QUrl& folder) const {
    const std::optional<std::string> path = localPath(folder);
    if (model_ && path) {
        FileManager::reveal(*path, model_, model_->openUrl());
    }
}

void SidebarModel::open(const QUrl& folder) const {
    // Only file URLs reach the opener; a link of another scheme is ignored.
    if (model_ && folder.isLocalFile()) {
        model_->openUrl()(folder);
    }
}

QString SidebarModel::volumeLabel(const QString& name, qint64 available, qint64 total) {
    // The three texts are filled in by one call, in a single pass, so a volume whose name contains
    // "%2" keeps it as it is. Chained calls would replace it with the free space.
    return tr("%1, %2 free of %3").arg(name, byteSizeText(available), byteSizeText(total));
}

} // namespace dustmere::app
