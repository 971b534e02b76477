/*
 * Turns saved scans and stored settings into the two folder lists the interface shows. A reload
 * hands copies of the store, the dismissals and the pinned list to a background load, and apply()
 * merges the result with whatever list_ holds by then. list_ decides which folders are starred and
 * in what order, while starred_ is its displayed form with existence and size added. User actions
 * change memory and the settings at once and signal the change; starring and dismissing then start
 * a reload, which reads the settings just written.
 */
#include "map/ScanTargetsModel.h"

#include "core/ApplicationShared.h"
#include "core/PathUrl.h"
#include "core/SystemBeep.h"

#include "base/Json.h"
#include "base/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

namespace dustmere::app {
namespace {

// Keeps the fraction of a second. Dismissals are stored and compared through this same conversion,
// so a scan's date matches the dismissal made from it.
double secondsSince1970(TimePoint date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

// Cuts the date to whole milliseconds, so it is for display; dismissals are compared through
// secondsSince1970() instead.
QDateTime dateTime(TimePoint date) {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

// A file, or nothing, at the path counts as missing.
bool isFolder(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a folder counts as one. A failed call, as when a
    // parent folder can't be searched, counts as missing too.
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

// Designated initialisers must follow the order in which Services declares its members.
ScanTargetsModel::Services ScanTargetsModel::Services::system() {
    return Services{
        .defaults = Defaults::standard(),
        .store = ScanHistoryStore(normalizePath(ScanHistoryStore::defaultDirectory()), 10),
        .beep = systemBeep,
        .load = &ScanTargetsModel::load,
    };
}

// The settings values are built from services_.defaults, so services_ has to be declared before
// them in the class. The body can then read the stored list through starredSetting_.
ScanTargetsModel::ScanTargetsModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), starredSetting_(services_.defaults, starredKey),
      dismissedSetting_(services_.defaults, dismissedKey) {
    list_ = StarredTargets(readStarredTargets());
    // Until a reload has looked at the disk, each folder is taken to exist and has no size.
    for (const std::string& path : list_.paths) {
        starred_.push_back(Starred{path, displayName(path), true, std::nullopt});
    }
}

ScanTargetsModel& ScanTargetsModel::shared() {
    return applicationShared<ScanTargetsModel>(
        [](QObject* parent) { return new ScanTargetsModel(Services::system(), parent); });
}

ScanTargetsModel* ScanTargetsModel::create(QQmlEngine*, QJSEngine*) { return keptByCpp(shared()); }

// Builds new values at each read, looking up the star and the missing mark at that moment. A
// change to list_ or missing_ therefore has to emit recentChanged, even when recent_ itself stays
// the same.
QVariantList ScanTargetsModel::recentValues() const {
    QVariantList values;
    for (const RecentScanTarget& target : recent_) {
        RecentTarget value;
        value.rootPath = target.rootPath;
        value.name = displayName(target.rootPath);
        value.totalSize = target.totalSize;
        value.date = dateTime(target.date);
        value.change = target.change();
        if (target.previousDate) {
            value.previousDate = dateTime(*target.previousDate);
        }
        value.isMissing = isMissing(target.rootPath);
        value.isStarred = isStarred(target.rootPath);
        values.append(QVariant::fromValue(value));
    }
    return values;
}

QVariantList ScanTargetsModel::starredValues() const {
    QVariantList values;
    for (const Starred& item : starred_) {
        values.append(QVariant::fromValue(item));
    }
    return values;
}

// A URL that gives no local path counts as not starred.
bool ScanTargetsModel::isStarred(const QUrl& folder) const {
    const std::optional<std::string> path = localPath(folder);
    return path && isStarred(*path);
}

QString ScanTargetsModel::displayName(std::string_view path) {
    return displayString(lastPathComponent(path));
}

QString ScanTargetsModel::displayName(const QUrl& folder) const {
    const std::optional<std::string> path = localPath(folder);
    return path ? displayName(*path) : QString();
}

// --- Loading ---

void ScanTargetsModel::reload() {
    // The load works on copies; a newer reload makes this one's result stale.
    reload_.run(
        TaskPriority::utility, this,
        [load = services_.load, store = services_.store, dismissed = readDismissedRecentTargets(),
         list = list_](std::stop_token) { return load(store, dismissed, list); },
        [this](TaskResult<Loaded> loaded) {
            // A failed load changes nothing: the lists shown before it stay.
            if (loaded.hasValue()) {
                apply(std::move(loaded.value()));
            }
        });
}

// Static and working from its arguments alone, because it runs on a worker while the main thread
// may be changing the model's members.
ScanTargetsModel::Loaded ScanTargetsModel::load(const ScanHistoryStore& store, const Dismissals& dismissed,
                                                const StarredTargets& list) {
    Loaded loaded;
    const auto isDismissed = [&](const std::string& root, TimePoint newest) {
        auto found = dismissed.find(root);
        // At or after, not just after: a folder dismissed at 1000.0 stays hidden while its newest
        // scan is from 1000.0, and shows again once one from 1000.5 is saved.
        return found != dismissed.end() && found->second >= secondsSince1970(newest);
    };
    loaded.recent = RecentScanTarget::load(store, recentLimit, isDismissed);
    for (const RecentScanTarget& target : loaded.recent) {
        if (!isFolder(target.rootPath)) {
            loaded.missing.insert(target.rootPath);
        }
    }
    for (const std::string& path : list.paths) {
        StarredState state{path, isFolder(path), std::nullopt};
        // Only the newest saved scan gives the size; an unreadable one gives none.
        const std::vector<ScanHistoryEntry> entries = store.entries(path);
        if (!entries.empty()) {
            try {
                // A failure here is swallowed, leaving lastSize empty, so one bad scan file does
                // not cost the results for the other folders.
                state.lastSize = ScanHistoryStore::load(entries.front().url).totalSize;
            } catch (const std::exception&) {
            }
        }
        loaded.starred.push_back(std::move(state));
    }
    return loaded;
}

void ScanTargetsModel::apply(Loaded loaded) {
    // Both members are replaced before the signal, since recentValues() reads them together.
    recent_ = std::move(loaded.recent);
    missing_ = std::move(loaded.missing);
    emit recentChanged();

    // The list may have changed since the load began: folders it did not see
    // show as there, without a size, until the next reload.
    std::map<std::string, const StarredState*> found;
    // The map points into loaded.starred, which must stay unchanged until the loop below is done.
    for (const StarredState& state : loaded.starred) {
        found.emplace(state.path, &state);
    }
    std::vector<Starred> starred;
    // Walks the current list rather than the loaded one, so a folder unstarred during the load
    // does not come back and the order is that of list_.
    for (const std::string& path : list_.paths) {
        Starred item{path, displayName(path), true, std::nullopt};
        if (auto state = found.find(path); state != found.end()) {
            item.exists = state->second->exists;
            item.lastSize = state->second->lastSize;
        }
        starred.push_back(std::move(item));
    }
    setStarred(std::move(starred));
}

// Signals only a real difference, so a reload that finds nothing new leaves the starred list's
// views alone. Callers pass a changed copy: editing starred_ in place would make the comparison
// find no difference.
void ScanTargetsModel::setStarred(std::vector<Starred> starred) {
    if (starred_ != starred) {
        starred_ = std::move(starred);
        emit starredChanged();
    }
}

// --- Starring ---

void ScanTargetsModel::star(const std::string& folder) {
    const std::string path = normalizePath(folder);
    // add() also refuses a folder that is already starred. That case returns quietly; a refused
    // folder that is not in the list gets the beep.
    if (!list_.add(path)) {
        if (!list_.contains(path)) {
            if (services_.beep) {
                services_.beep(); // the list is full
            }
        }
        return;
    }
    saveStarred();
    // Shown at once, with the size of a recent scan of it if one is listed;
    // the reload corrects it.
    Starred item{path, displayName(path), true, std::nullopt};
    auto recent = std::find_if(recent_.begin(), recent_.end(),
                               [&](const RecentScanTarget& target) { return target.rootPath == path; });
    if (recent != recent_.end()) {
        item.lastSize = recent->totalSize;
    }
    std::vector<Starred> starred = starred_;
    starred.push_back(std::move(item));
    setStarred(std::move(starred));
    emit recentChanged(); // a card's star
    // Comes after the list has changed, because reload() copies list_ when called.
    reload();
}

// Needs no reload: a load still running may return this folder's state, but apply() passes over
// paths that list_ no longer holds.
void ScanTargetsModel::unstar(const std::string& folder) {
    const std::string path = normalizePath(folder);
    list_.remove(path);
    std::vector<Starred> starred = starred_;
    std::erase_if(starred, [&](const Starred& item) { return StarredTargets::key(item.path) == path; });
    setStarred(std::move(starred));
    emit recentChanged();
    saveStarred();
}

void ScanTargetsModel::star(const QUrl& folder) {
    if (std::optional<std::string> path = localPath(folder)) {
        star(*path);
    }
}

void ScanTargetsModel::unstar(const QUrl& folder) {
    if (std::optional<std::string> path = localPath(folder)) {
        unstar(*path);
    }
}

void ScanTargetsModel::saveStarred() {
    nlohmann::json items = nlohmann::json::array();
    for (const std::string& path : list_.paths) {
        // The double braces make an object with one "path" member; a single pair would become a
        // two-element array, which readStarredTargets() rejects as damage.
        items.push_back({{"path", encodeStoredString(path)}});
    }
    starredSetting_.write(items);
}

// A setting that was never stored gives an empty list without noting damage; a value of the wrong
// shape is noted.
std::vector<std::string> ScanTargetsModel::readStarredTargets() {
    std::vector<std::string> paths;
    std::optional<nlohmann::json> stored = starredSetting_.read();
    if (!stored) {
        return paths;
    }
    if (!stored->is_array()) {
        starredSetting_.noteDamage();
        return paths;
    }
    // Element by element: one that can't be read must not cost the others.
    for (const nlohmann::json& element : *stored) {
        std::optional<std::string> path;
        // Both checks must precede the lookup: on a const value, operator[] throws for a
        // non-object and is undefined for an absent key.
        if (element.is_object() && element.contains("path")) {
            path = storedString(element["path"]);
        }
        if (!path) {
            starredSetting_.noteDamage();
            continue;
        }
        paths.push_back(std::move(*path));
    }
    return paths;
}

// --- Removing from the recent list ---

void ScanTargetsModel::dismissRecent(const RecentScanTarget& target) {
    // A copy: the target may be one of `recent`, which changes below.
    const std::string rootPath = target.rootPath;
    // Starts from the stored dismissals, because the write below replaces the whole object and
    // would otherwise drop the earlier ones.
    Dismissals dismissed = readDismissedRecentTargets();
    // Replaces an older dismissal of the same folder, so each path keeps one date.
    dismissed[rootPath] = secondsSince1970(target.date);
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& [root, seconds] : dismissed) {
        stored[encodeStoredString(root)] = seconds;
    }
    dismissedSetting_.write(stored);
    std::erase_if(recent_, [&](const RecentScanTarget& shown) { return shown.rootPath == rootPath; });
    emit recentChanged();
    // Must follow the write, as reload() reads the dismissals back from the settings; before it,
    // the load could return the folder just removed.
    reload();
}

void ScanTargetsModel::dismissRecent(const QUrl& root) {
    const std::optional<std::string> path = localPath(root);
    // An empty optional equals no string, so a URL without a local path matches nothing and the
    // call does nothing.
    auto found = std::find_if(recent_.begin(), recent_.end(),
                              [&](const RecentScanTarget& target) { return path == target.rootPath; });
    if (found != recent_.end()) {
        dismissRecent(*found);
    }
}

ScanTargetsModel::Dismissals ScanTargetsModel::readDismissedRecentTargets() {
    Dismissals dismissed;
    std::optional<nlohmann::json> stored = dismissedSetting_.read();
    if (!stored) {
        return dismissed;
    }
    if (!stored->is_object()) {
        dismissedSetting_.noteDamage();
        return dismissed;
    }
    // Entry by entry: one value that is not a date must not reveal every
    // other folder the user removed.
    for (const auto& [root, seconds] : stored->items()) {
        // Whole numbers pass as well as fractions; a number written as a string, such as "1000",
        // is noted as damage and skipped.
        if (!seconds.is_number()) {
            dismissedSetting_.noteDamage();
            continue;
        }
        // Keys were encoded when written, so they are decoded here to match the plain root paths
        // that load() looks up.
        dismissed[decodeStoredString(root)] = seconds.get<double>();
    }
    return dismissed;
}

} // namespace dustmere::app
