// The values the Smart Scan sheet and its hold-back line show, worked out
// from the model's state and the Collector.
#include "cleaners/SmartScanModel.h"

#include "core/AppModel.h"
#include "core/ByteSizeText.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"

#include "base/Paths.h"
#include "base/Saturating.h"

#include <algorithm>

namespace dustmere::app {

// Stores both lists and rebuilds the two cached texts that go with them, so the getters only
// return strings. Take three held items owned by A, A and B, one held item without an owner, and
// two ignored items: owners becomes {A, B}, ownedCount 3 and keptCount 1. The summary then joins
// an "are open" segment with 3 held back, "1 kept (hold data)" and "2 ignored items hidden". A
// segment whose count is zero is left out, so two empty lists give an empty summary.
void SmartScanModel::setHoldBack(std::vector<SmartScanCandidate> ignored, std::vector<SmartScanHeldBack> heldBack) {
    ignored_ = std::move(ignored);
    heldBack_ = std::move(heldBack);

    std::vector<std::string> owners;
    int ownedCount = 0;
    int keptCount = 0;
    for (const SmartScanHeldBack& held : heldBack_) {
        if (!held.owner) {
            ++keptCount;
            continue;
        }
        ++ownedCount;
        // Each application is listed once, in the order it first appears, while ownedCount goes on
        // counting items. The linear search keeps that order.
        if (std::find(owners.begin(), owners.end(), *held.owner) == owners.end()) {
            owners.push_back(*held.owner);
        }
    }
    QString names;
    if (!owners.empty()) {
        names = services_.runningApps.openAppsText ? services_.runningApps.openAppsText(owners)
                                                   : QString::fromStdString(owners.front());
    }
    QStringList segments;
    if (ownedCount > 0) {
        // The verb follows the number of distinct applications, the figure the number of items:
        // one application holding three items reads "is open" with 3 held back.
        segments << localizedText(owners.size() == 1 ? "%@ is open · %lld held back" : "%@ are open · %lld held back",
                                  {names.toStdString(), int64_t{ownedCount}});
    }
    if (keptCount > 0) {
        segments << localizedText("%lld kept (hold data)", {int64_t{keptCount}});
    }
    if (!ignored_.empty()) {
        segments << localizedText("%lld ignored items hidden", {static_cast<int64_t>(ignored_.size())});
    }
    holdBackSummary_ = segments.join(QStringLiteral(" · "));
    quitAndCleanHelp_ = owners.empty() ? QString() : localizedText("Quit %@, sweep, then reopen", {names.toStdString()});
    // Emitted last, since hasHoldBack, the counts, the rows and both texts all share this signal
    // and a slot connected directly reads them at once.
    emit holdBackChanged();
}

// Held items come first, then ignored ones, each group in its stored order. A held row's detail is
// its own reason; the ignored rows share one text, looked up once before their loop.
QVariantList SmartScanModel::holdBackRows() const {
    QVariantList rows;
    auto row = [](const SmartScanCandidate& item, const QString& detail) {
        return QVariantMap{{"key", fileUrl(item.url)},
                           {"name", displayString(lastPathComponent(item.url))},
                           {"detail", detail},
                           {"sizeText", byteSizeText(item.size)}};
    };
    for (const SmartScanHeldBack& held : heldBack_) {
        rows.push_back(row(held.item, localizedKitText(held.reason)));
    }
    const QString notSuggested = localizedText("Not suggested (Settings ▸ Exclusions)");
    for (const SmartScanCandidate& item : ignored_) {
        rows.push_back(row(item, notSuggested));
    }
    return rows;
}

QVariantList SmartScanModel::categories() const {
    QVariantList rows;
    if (!plan_) {
        return rows;
    }
    const std::vector<SmartScanCategory> summary = plan_->categorySummary();
    // Bars are scaled to the first category: with 400 and 100 bytes the fractions are 1.0 and
    // 0.25. The floor of 1 keeps the division defined when that category has zero bytes, which
    // then gets fraction 0.
    const double largest = summary.empty() ? 1.0 : static_cast<double>(std::max<int64_t>(summary.front().bytes, 1));
    for (size_t i = 0; i < summary.size() && i < 6; ++i) {
        rows.push_back(QVariantMap{{"category", localizedKitText(summary[i].category)},
                                   {"sizeText", byteSizeText(summary[i].bytes)},
                                   {"fraction", static_cast<double>(summary[i].bytes) / largest}});
    }
    return rows;
}

QString SmartScanModel::parentText(std::string_view path, std::string_view homePath) {
    return displayString(abbreviatedPath(parentPath(normalizePath(path)), homePath));
}

QVariantMap SmartScanModel::entryRow(const CollectorBin::Entry& entry) const {
    // The level lookup, the texts and the owner lookup all use this one normalized path, so an
    // entry's spelling cannot make them disagree.
    const std::string path = normalizePath(entry.url);
    // The plan's own level; an entry it does not hold is rated as the Collector rates it.
    auto found = levels_->find(path);
    // Review is the fallback both when the rater has no level for the path and when no application
    // model is held.
    const SafetyLevel level = found != levels_->end() ? found->second
                              : app_ ? app_->safetyRater().levelOfPath(path).value_or(SafetyLevel::review)
                                     : SafetyLevel::review;
    QVariantMap row{{"url", fileUrl(path)},
                    {"name", displayString(lastPathComponent(path))},
                    {"path", displayString(path)},
                    {"parentText", parentText(path, home())},
                    {"level", QString::fromUtf8(toString(level).data(), toString(level).size())},
                    {"sizeText", byteSizeText(entry.size)}};
    // The two owner keys are added only when an owner is found, so a view has to cope with rows
    // that lack them.
    if (const std::optional<AppOwner> owner = owners_->ownerOf(path, home())) {
        row.insert(QStringLiteral("ownerName"), QString::fromStdString(owner->name));
        row.insert(QStringLiteral("ownerIcon"), QString::fromStdString(owner->icon));
    }
    return row;
}

QVariantList SmartScanModel::entries() const {
    QVariantList rows;
    for (size_t i = 0; i < entryRows_.size(); ++i) {
        rows.push_back(entryRows_.row(i));
    }
    return rows;
}

// The total comes from the application model, the count below from the row list; without a model
// the total is 0.
qint64 SmartScanModel::queuedBytes() const { return app_ ? app_->smartScanBytes() : 0; }

int SmartScanModel::queuedCount() const { return entryRows_.rowCount(); }

QString SmartScanModel::queuedText() const {
    return localizedText("%lld items in the Collector · caches, logs and build products that come back on their own. "
                         "Everything goes to the Trash.",
                         {int64_t{queuedCount()}});
}

QString SmartScanModel::queuedTotalText() const { return byteSizeText(queuedBytes()); }

QString SmartScanModel::moveLabel() const {
    return localizedText("Move to Trash (%@)", {byteSizeText(queuedBytes()).toStdString()});
}

bool SmartScanModel::isTrashRunning() const { return app_ && app_->isTrashRunning(); }

// Requires at least one row and no Trash operation under way. Both inputs are announced through
// entriesChanged, so a change in either has to emit it.
bool SmartScanModel::canMove() const { return queuedCount() > 0 && !isTrashRunning(); }

} // namespace dustmere::app
