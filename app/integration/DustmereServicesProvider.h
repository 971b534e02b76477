#pragma once

#include "integration/DustmereAutomation.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace dustmere::app {

// The file manager's actions on a selection ("Scan in Dustmere", "Add to
// Dustmere's Collector"): the desktop entry runs the program with --scan or
// --collect and the selected items' paths. What does not fit is refused with
// a short text; what fits becomes one request of the automation queue. A
// later start hands its selection to the running program as file URIs, which
// the running program takes through here again.
class DustmereServicesProvider : public QObject {
    Q_OBJECT

public:
    enum class Entry { scan, collect };

    // What an entry makes of a selection: a request, or the text refusing it.
    struct Outcome {
        std::optional<DustmereAutomation::Request> request;
        QString refusal;
    };

    using QObject::QObject;
    static DustmereServicesProvider& shared();

    void install() { installed_ = true; }
    bool isInstalled() const { return installed_; }

    // "scan" and "collect", the actions' names.
    static std::optional<Entry> entryNamed(const QString& name);
    static QString nameOf(Entry entry);
    static QString refusalText(Entry entry);

    // The scan entry takes the first folder it may scan; the collect entry
    // every item there is. Paths are bytes, absolute.
    static Outcome take(Entry entry, const std::vector<std::string>& selection,
                        DustmereAutomation::Request::Origin origin);

    // A running program's side: the items as file URIs (other URIs are
    // passed over); a refusal is posted as a notification.
    void perform(const QString& action, const QStringList& fileURIs);

private:
    bool installed_ = false;
};

} // namespace dustmere::app
