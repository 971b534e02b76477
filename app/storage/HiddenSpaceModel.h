#pragma once

#include "core/NodeRef.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The hidden-space model: space in use that the scan found in no file. (The
// least the map's menus need: asking the results screen for the sheet that
// explains it; the storage screens bring the rest.)
class HiddenSpaceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showsSheet READ showsSheet WRITE setShowsSheet NOTIFY showsSheetChanged)
    // The virtual item the map adds beside the scan root, and that root; none
    // until hidden space is measured.
    Q_PROPERTY(dustmere::app::NodeRef node READ node NOTIFY itemChanged)
    Q_PROPERTY(dustmere::app::NodeRef root READ root NOTIFY itemChanged)

public:
    explicit HiddenSpaceModel(QObject* parent) : QObject(parent) {}
    // The application's one hidden-space model, made on first use.
    static HiddenSpaceModel& shared();
    static HiddenSpaceModel* create(QQmlEngine*, QJSEngine*);

    bool showsSheet() const { return showsSheet_; }
    void setShowsSheet(bool shows) {
        if (showsSheet_ != shows) {
            showsSheet_ = shows;
            emit showsSheetChanged();
        }
    }

    NodeRef node() const { return node_; }
    NodeRef root() const { return root_; }
    void setItem(const NodeRef& node, const NodeRef& root) {
        if (!(node_ == node) || !(root_ == root)) {
            node_ = node;
            root_ = root;
            emit itemChanged();
        }
    }

signals:
    void showsSheetChanged();
    void itemChanged();

private:
    bool showsSheet_ = false;
    NodeRef node_;
    NodeRef root_;
};

} // namespace dustmere::app
