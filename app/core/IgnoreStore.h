#pragma once

#include "core/Defaults.h"

#include "scan/IgnoreList.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The user's "Don't Suggest Again" list: what the cleaners must no longer
// propose. Read once at creation; written only when a caller asks (save).
// Main thread only.
class IgnoreStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int ruleCount READ ruleCount NOTIFY listChanged)

public:
    static inline const QString key = QStringLiteral("dustmere.ignoreList");

    // Without settings the store keeps its changes in memory and writes nothing.
    explicit IgnoreStore(std::optional<Defaults> defaults, QObject* parent = nullptr);

    static IgnoreStore& shared();
    static IgnoreStore* create(QQmlEngine*, QJSEngine*);

    const IgnoreList& list() const { return list_; }
    // Callers add or remove rules, set the list, then save().
    void setList(IgnoreList list);
    void save();
    int ruleCount() const { return static_cast<int>(list_.rules.size()); }

signals:
    void listChanged();

private:
    std::optional<Defaults> defaults_;
    IgnoreList list_;
};

} // namespace dustmere::app
