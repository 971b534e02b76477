#pragma once

#include "cleaners/KeyedRows.h"
#include "core/AppModel.h"
#include "core/DisplayTexts.h"
#include "devjunk/DeveloperJunkModel.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <string>

namespace dustmere::app {

// The section rows of the Developer Junk list, as their views draw them:
// each section's check box, badge, gauge and size, and the rows of an opened
// section (family headers, items, and how many more there are). What the
// rows do goes to the screen's model or the application model.
//
// The views draw `groupRows`: list models that keep their rows across a
// change of the selection or of what is open and announce only the values
// that changed, so a row's delegate stays (its chevron turns, a long list
// does not blink).
class JunkSectionRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::DeveloperJunkModel* junk READ junk WRITE setJunk NOTIFY rowsChanged)
    Q_PROPERTY(dustmere::app::AppModel* app READ app WRITE setApp NOTIFY appChanged)
    // One map per section, in the model's order (see sectionRow for the keys).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // The groups to show, in order: `id`, `title` and `sections`, the rows
    // of its sections with items, the larger first.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY rowsChanged)
    // The groups as a list model: roles `id`, `title` and `sections`, a list
    // model of the group's section rows whose `entries` is in turn a list
    // model of the opened section's rows. Each list model stays the same
    // object for as long as its group or section is known.
    Q_PROPERTY(dustmere::app::KeyedRows* groupRows READ groupRows CONSTANT)

public:
    explicit JunkSectionRows(QObject* parent = nullptr);

    DeveloperJunkModel* junk() const { return junk_; }
    void setJunk(DeveloperJunkModel* junk);
    AppModel* app() const { return app_; }
    void setApp(AppModel* app);
    // The time the dates are told against; the system's by default.
    void setClock(std::function<DayClock()> clock) { clock_ = std::move(clock); }

    QVariantList rows() const;
    QVariantList groups() const;
    KeyedRows* groupRows() const { return groupRows_; }

    Q_INVOKABLE void setSectionSelected(const QString& sectionID, bool on);
    Q_INVOKABLE void setItemSelected(const QUrl& item, bool on);
    Q_INVOKABLE void toggleExpanded(const QString& sectionID);
    Q_INVOKABLE void copyCommand(const QString& command);
    Q_INVOKABLE void reveal(const QUrl& item);
    Q_INVOKABLE void quickLook(const QUrl& item);
    Q_INVOKABLE void collect(const QUrl& item, qint64 size);
    Q_INVOKABLE void openPruningGuide();
    Q_INVOKABLE void dontSuggestAgain(const QUrl& item);

signals:
    void rowsChanged();
    void appChanged();

private:
    // Brings the list models up to date with the model.
    void publish();
    KeyedRows* sectionsOf(const QString& groupID);
    KeyedRows* entriesOf(const QString& sectionID);

    QVariantMap sectionRow(const DeveloperJunkSection& section, int64_t largest) const;
    QVariantMap itemRow(const DeveloperJunkItem& item, const DayClock& clock) const;

    QPointer<DeveloperJunkModel> junk_;
    QPointer<AppModel> app_;
    std::function<DayClock()> clock_ = [] { return DayClock::system(); };
    KeyedRows* groupRows_;
    std::map<QString, KeyedRows*> sectionsByGroup_;
    std::map<QString, KeyedRows*> entriesBySection_;
};

} // namespace dustmere::app
