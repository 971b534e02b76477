#pragma once

#include "core/NodeRef.h"

#include <QObject>
#include <QString>

// The application's model over the fixed home folder (tools/map-fixtures),
// "scanned" and shown, for the scenes that draw the menus: it stands as the
// AppModel singleton of every scene, with the shared navigator told of the
// folders shown. Nothing is read from or written to the disk.
class MenuFixture : public QObject {
    Q_OBJECT

public:
    explicit MenuFixture(QObject* parent = nullptr);

    // A node by its path relative to the home folder ("" the home folder
    // itself, "*hidden" the hidden-space item).
    Q_INVOKABLE dustmere::app::NodeRef node(const QString& path) const;
    // Shows a folder on the map, as a click on it does.
    Q_INVOKABLE void show(const QString& path) const;
    Q_INVOKABLE void collect(const QString& path) const;
    Q_INVOKABLE void setShowsList(bool shows) const;
};
