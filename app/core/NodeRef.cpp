/*
 * Reads a node's properties through the weak reference: each getter locks it once and uses that
 * pointer throughout, so the node cannot go away between the check and the read.
 */
#include "core/NodeRef.h"

#include "core/PathUrl.h"

namespace dustmere::app {

QString NodeRef::name() const {
    const FileNode::Ptr held = node();
    return held ? displayString(held->name()) : QString();
}

qint64 NodeRef::size() const {
    const FileNode::Ptr held = node();
    return held ? held->size() : 0;
}

QUrl NodeRef::url() const {
    const FileNode::Ptr held = node();
    return held ? fileUrl(held->url()) : QUrl();
}

bool NodeRef::isDirectory() const {
    const FileNode::Ptr held = node();
    return held && held->isDirectory();
}

} // namespace dustmere::app
