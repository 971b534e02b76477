#pragma once

#include "scan/FileNode.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dustmere::app {

struct TreemapReadoutContent {
    Q_GADGET
    QML_VALUE_TYPE(treemapReadoutContent)
    Q_PROPERTY(bool valid MEMBER valid)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString share MEMBER share)

public:
    bool valid = false;
    QString size;
    QString name;
    QString share; // absent under a title

    bool operator==(const TreemapReadoutContent&) const = default;
};

// The capsule over the treemap: the hovered item, or the folder, with its
// size and share; under a title (the smaller items shown) the total alone.
struct TreemapReadout {
    FileNode::Ptr node;
    int64_t total = 0;
    std::optional<QString> title;

    TreemapReadoutContent content() const;
};

} // namespace dustmere::app
