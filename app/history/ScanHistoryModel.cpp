/*
 * Holds the scan on screen, the earlier saved scans of its folder and a comparison with one of
 * them, and reports each change by signal. record() publishes the summary at once, then has work_
 * run saveAndCompare(), whose Loaded the completion passes on to the setters; selectBaseline()
 * goes the same way to read one older summary. The background lambdas hold copies and never
 * `this`, so members are touched only in the completions and in direct calls. Each setter stores
 * its value before it emits, so a slot reads the new state.
 */
#include "history/ScanHistoryModel.h"

#include "core/PathUrl.h"

#include <QDateTime>
#include <QLocale>
#include <QVariantMap>

#include <algorithm>
#include <exception>

namespace dustmere::app {
namespace {

// Rethrowing is how the text is got out of an exception_ptr. The pointer must hold an exception:
// std::rethrow_exception on a null one is undefined.
QString describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromStdString(failure.what());
    } catch (...) {
        return ScanHistoryModel::tr("An unknown error occurred.");
    }
}

// Takes the time point as counted from the Unix epoch and cuts it to whole milliseconds: 1.2345 s
// becomes 1234 ms.
QDateTime dateTime(TimePoint date) {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

} // namespace

ScanHistoryModel::ScanHistoryModel(std::optional<ScanHistoryStore> store, QObject* parent)
    : ScanHistoryModel(std::move(store), &ScanHistoryStore::load, parent) {}

ScanHistoryModel::ScanHistoryModel(std::optional<ScanHistoryStore> store, SummaryReader reader,
                                   QObject* parent)
    : ScanHistory(parent), store_(std::move(store)), read_(std::move(reader)) {}

// Builds a new list at each read. The url given out here is what selectBaseline(const QUrl&) turns
// back into an entry's path.
QVariantList ScanHistoryModel::previousValues() const {
    QVariantList values;
    for (const ScanHistoryEntry& entry : previous_) {
        values.append(QVariantMap{{QStringLiteral("url"), fileUrl(entry.url)},
                                  {QStringLiteral("date"), dateTime(entry.date)}});
    }
    return values;
}

QUrl ScanHistoryModel::baselineURL() const { return baselineID_ ? fileUrl(*baselineID_) : QUrl(); }

void ScanHistoryModel::setDeepestOnly(bool on) {
    if (deepestOnly_ != on) {
        deepestOnly_ = on;
        emit deepestOnlyChanged();
    }
}

void ScanHistoryModel::beginScan() {
    // Cancelled before the fields are cleared, so that no late result can fill them again.
    work_.cancel();
    setCurrent(std::nullopt);
    setPrevious({});
    setBaselineID(std::nullopt);
    setComparison(std::nullopt);
    setErrorMessage(std::nullopt);
    // The completion of a cancelled run is dropped and with it its setLoading(false), so loading
    // is ended here.
    setLoading(false);
}

void ScanHistoryModel::record(ScanSummary summary) {
    work_.cancel();
    // A copy is published, because the summary itself is moved into the background work below.
    setCurrent(summary);
    setPrevious({});
    setBaselineID(std::nullopt);
    setComparison(std::nullopt);
    setErrorMessage(std::nullopt);
    if (!store_) {
        setLoading(false);
        return;
    }
    setLoading(true);
    // The save goes on even when a newer operation makes its result stale.
    work_.run(
        TaskPriority::utility, this,
        [store = *store_, summary = std::move(summary), read = read_](std::stop_token) {
            return saveAndCompare(store, summary, read);
        },
        [this](TaskResult<Loaded> result) {
            if (result.hasValue()) {
                Loaded& loaded = result.value();
                setPrevious(std::move(loaded.entries));
                setBaselineID(std::move(loaded.baselineID));
                setComparison(std::move(loaded.comparison));
                setErrorMessage(std::move(loaded.error));
            }
            // Comes last, so that whoever waits for loading to end finds the list, baseline and
            // comparison in place.
            setLoading(false);
        });
}

ScanHistoryModel::Loaded ScanHistoryModel::saveAndCompare(ScanHistoryStore store, const ScanSummary& summary,
                                                          const SummaryReader& read) {
    Loaded loaded;
    std::optional<std::string> savedURL;
    try {
        savedURL = store.save(summary).url;
    } catch (const std::exception& failure) {
        loaded.error = tr("Couldn't save this scan's summary: ") + QString::fromStdString(failure.what());
    }
    for (ScanHistoryEntry& entry : store.entries(summary.rootPath)) {
        // After a failed save savedURL is empty and differs from every url, so the date alone
        // decides. An entry dated exactly like this scan is still listed, but the strict `<` below
        // keeps a summary of that same date from becoming the baseline.
        if (entry.url != savedURL && entry.date <= summary.date) {
            loaded.entries.push_back(std::move(entry));
        }
    }
    // The newest readable earlier scan of this very folder: the exact path,
    // as the store keys it (on Linux /data/Projects is not /data/projects).
    for (const ScanHistoryEntry& entry : loaded.entries) {
        std::optional<ScanSummary> older;
        try {
            older = read(entry.url);
        } catch (const std::exception&) {
            continue; // an unreadable file: the one before it may serve
        }
        if (older->date < summary.date && older->rootPath == summary.rootPath) {
            loaded.baselineID = entry.url;
            loaded.comparison.emplace(std::move(*older), summary, ScanComparison::defaultMinDelta);
            break;
        }
    }
    return loaded;
}

void ScanHistoryModel::selectBaseline(const std::string& id) {
    if (!current_ || !store_) {
        return;
    }
    auto found = std::find_if(previous_.begin(), previous_.end(),
                              [&](const ScanHistoryEntry& entry) { return entry.url == id; });
    if (found == previous_.end()) {
        return;
    }
    // The baseline changes at once and the comparison only when the read is done, so until then
    // the two may belong to different scans.
    setBaselineID(id);
    setLoading(true);
    // The comparison shown stays until the chosen one is ready.
    work_.run(
        TaskPriority::userInitiated, this,
        [read = read_, url = found->url, newer = *current_](std::stop_token) {
            return ScanComparison(read(url), newer, ScanComparison::defaultMinDelta);
        },
        [this, date = found->date](TaskResult<ScanComparison> result) {
            if (result.hasValue()) {
                setComparison(std::move(result.value()));
            } else {
                // The old comparison was made with another baseline and must not stay beside the
                // newly chosen id.
                setComparison(std::nullopt);
                setErrorMessage(tr("Couldn't read the scan from %1: %2")
                                    .arg(QLocale().toString(dateTime(date), QLocale::ShortFormat),
                                         describe(result.error())));
            }
            setLoading(false);
        });
}

void ScanHistoryModel::selectBaseline(const QUrl& entry) {
    if (std::optional<std::string> id = localPath(entry)) {
        selectBaseline(*id);
    }
}

// Summaries are not compared: only going from empty to empty is silent, and replacing one summary
// by an equal one still emits.
void ScanHistoryModel::setCurrent(std::optional<ScanSummary> summary) {
    if (!current_ && !summary) {
        return;
    }
    current_ = std::move(summary);
    emit currentChanged();
}

// Compared by value, so clearing a list that is already empty emits nothing.
void ScanHistoryModel::setPrevious(std::vector<ScanHistoryEntry> entries) {
    if (previous_ != entries) {
        previous_ = std::move(entries);
        emit previousChanged();
    }
}

void ScanHistoryModel::setBaselineID(std::optional<std::string> id) {
    if (baselineID_ != id) {
        baselineID_ = std::move(id);
        emit baselineChanged();
    }
}

void ScanHistoryModel::setComparison(std::optional<ScanComparison> comparison) {
    if (!comparison_ && !comparison) {
        return;
    }
    comparison_ = std::move(comparison);
    emit comparisonChanged();
}

void ScanHistoryModel::setLoading(bool loading) {
    if (loading_ != loading) {
        loading_ = loading;
        emit loadingChanged();
    }
}

void ScanHistoryModel::setErrorMessage(std::optional<QString> message) {
    if (errorMessage_ != message) {
        errorMessage_ = std::move(message);
        emit errorMessageChanged();
    }
}

} // namespace dustmere::app
