#pragma once

#include "scan/FileNode.h"

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// A node of the scan tree as the screens hand it around: the map, the item
// list and the breadcrumb pass these to QML and back. It holds the node
// weakly, so a reference never keeps a swept folder or a replaced scan alive;
// once the node is gone it reads as no node. Two references are equal when
// they designate the same node (identity, never the path), or both none.
class NodeRef {
    Q_GADGET
    QML_VALUE_TYPE(nodeRef)
    QML_UNCREATABLE("Node references are made by the models")
    Q_PROPERTY(bool isAlive READ isAlive)
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(qint64 size READ size)
    Q_PROPERTY(QUrl url READ url)
    Q_PROPERTY(bool isDirectory READ isDirectory)

public:
    NodeRef() = default;
    NodeRef(const FileNode::Ptr& node) : node_(node) {}

    FileNode::Ptr node() const { return node_.lock(); }
    const FileNode::Weak& weak() const { return node_; }

    bool isAlive() const { return static_cast<bool>(node()); }
    // The node's own name as text (undecodable bytes shown as U+FFFD).
    QString name() const;
    qint64 size() const;
    // The node's location, every byte kept; empty once it is gone.
    QUrl url() const;
    bool isDirectory() const;

    Q_INVOKABLE bool sameAs(const dustmere::app::NodeRef& other) const { return *this == other; }

    bool operator==(const NodeRef& other) const { return node() == other.node(); }

private:
    FileNode::Weak node_;
};

} // namespace dustmere::app
