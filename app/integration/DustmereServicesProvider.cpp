/*
 * Turns a selection of files into one request for the automation queue, or into a text that
 * refuses it. take decides this without submitting or showing anything, so its callers choose how
 * to report a refusal. perform is the caller for selections that arrive as URIs: it converts them
 * to paths, passes them to take, and then submits the request or posts the refusal as a notice.
 */
#include "integration/DustmereServicesProvider.h"

#include "core/ApplicationShared.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"
#include "integration/DustmereNotifications.h"

#include "base/Paths.h"
#include "scan/ScannableFolder.h"

#include <sys/stat.h>

namespace dustmere::app {

DustmereServicesProvider& DustmereServicesProvider::shared() { return applicationShared<DustmereServicesProvider>(); }

std::optional<DustmereServicesProvider::Entry> DustmereServicesProvider::entryNamed(const QString& name) {
    if (name == QLatin1String("scan")) {
        return Entry::scan;
    }
    if (name == QLatin1String("collect")) {
        return Entry::collect;
    }
    return std::nullopt;
}

QString DustmereServicesProvider::nameOf(Entry entry) {
    return entry == Entry::scan ? QStringLiteral("scan") : QStringLiteral("collect");
}

QString DustmereServicesProvider::refusalText(Entry entry) {
    return entry == Entry::scan ? localizedText("Choose a folder to scan.")
                                : localizedText("Choose files or folders to collect.");
}

DustmereServicesProvider::Outcome DustmereServicesProvider::take(Entry entry,
                                                                 const std::vector<std::string>& selection,
                                                                 DustmereAutomation::Request::Origin origin) {
    using Request = DustmereAutomation::Request;
    std::vector<std::string> items;
    for (const std::string& given : selection) {
        // A NUL would cut the path short at the system's door: another item.
        if (!given.starts_with('/') || given.find('\0') != std::string::npos) {
            continue;
        }
        const std::string path = normalizePath(given);
        if (entry == Entry::scan) {
            if (isScannableFolder(path)) {
                // The first fitting folder ends the search. A file followed by two scannable
                // folders gives a scan of the first folder, and the second is not looked at.
                return {Request::scan(path, origin), {}};
            }
            continue;
        }
        // Only what is there: an item that is gone has nothing to collect.
        struct stat status {};
        // lstat does not follow links, so a link whose target is gone can still be collected, as
        // the link itself.
        if (::lstat(path.c_str(), &status) == 0) {
            items.push_back(path);
        }
    }
    // A scan without a fitting folder ends here too, since that entry never adds to items.
    if (items.empty()) {
        return {std::nullopt, refusalText(entry)};
    }
    return {Request::collect(std::move(items), origin), {}};
}

void DustmereServicesProvider::perform(const QString& action, const QStringList& fileURIs) {
    // An unknown action is dropped without a notice: there is no entry whose refusal text would
    // fit.
    const std::optional<Entry> entry = entryNamed(action);
    if (!entry) {
        return;
    }
    std::vector<std::string> selection;
    for (const QString& uri : fileURIs) {
        // URIs that yield no local path are passed over. If none is left, take gets an empty
        // selection and its refusal is posted.
        if (std::optional<std::string> path = localPath(QUrl(uri, QUrl::StrictMode))) {
            selection.push_back(std::move(*path));
        }
    }
    Outcome outcome = take(*entry, selection, DustmereAutomation::Request::Origin::commandLine);
    if (!outcome.request) {
        DustmereNotifications::shared().postNotice(QStringLiteral("Dustmere"), outcome.refusal);
        return;
    }
    DustmereAutomation::shared().submit(std::move(*outcome.request));
}

} // namespace dustmere::app
