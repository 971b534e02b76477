#pragma once

#include "scan/FileNode.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace dustmere::app {

// What the known-location catalog says of a folder, in the words the map shows.
struct KnownLocationLine {
    QString app;      // who makes the folder
    QString headline; // "<app> · <what it holds>"
    QString removal;  // how to free its space

    bool operator==(const KnownLocationLine&) const = default;
};

// Where the map's readouts take the words they do not make themselves: the
// app's name for the scan root, the owning app of a Library item and the
// known-location catalog. Each has a plain answer until its owner fills it in.
struct MapTextSources {
    // The scan root's display name for the root, else the node's name.
    std::function<QString(const FileNode::Ptr&)> displayName;
    // The owning app and the kind of Library folder ("Slack · Caches"), else the node's name.
    std::function<QString(const FileNode::Ptr&)> ownerCaption;
    // The owning app of an item's path, when it is known.
    std::function<std::optional<QString>(const std::string& path)> ownerTag;
    std::function<std::optional<KnownLocationLine>(const std::string& path)> knownLocation;

    static QString nameOf(const FileNode::Ptr& node) {
        return node ? QString::fromUtf8(node->name().data(), qsizetype(node->name().size())) : QString();
    }
    QString displayNameOf(const FileNode::Ptr& node) const { return displayName ? displayName(node) : nameOf(node); }
    QString ownerCaptionOf(const FileNode::Ptr& node) const { return ownerCaption ? ownerCaption(node) : nameOf(node); }
    std::optional<QString> ownerTagOf(const FileNode::Ptr& node) const {
        return ownerTag && node && !node->isAggregate() && !node->isVirtual() ? ownerTag(node->url()) : std::nullopt;
    }
    // Only real items are matched: not folded small files, not virtual space.
    std::optional<KnownLocationLine> knownLocationOf(const FileNode::Ptr& node) const {
        return knownLocation && node && !node->isAggregate() && !node->isVirtual() ? knownLocation(node->url())
                                                                                  : std::nullopt;
    }
};

} // namespace dustmere::app
