#pragma once

#include "map/MapTextSources.h"

#include "base/VolumeUsage.h"
#include "map/MapScene.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dustmere::app {

// The rows of the hub readout; an empty text is a row that is absent.
struct HubReadoutContent {
    Q_GADGET
    QML_VALUE_TYPE(hubReadoutContent)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool live MEMBER live)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QString files MEMBER files)
    Q_PROPERTY(bool large MEMBER large)
    Q_PROPERTY(QString subline MEMBER subline)
    Q_PROPERTY(bool sublineIsFree MEMBER sublineIsFree)
    Q_PROPERTY(QString knownApp MEMBER knownApp)
    Q_PROPERTY(QString knownHelp MEMBER knownHelp)
    Q_PROPERTY(QString collected MEMBER collected)

public:
    QString title;          // "Scanning", the owner caption, the smaller-items title or the folder's name
    bool live = false;      // amount and files are the live counters
    QString amount;         // the figure: a size
    QString files;          // live only: "1,234 files"
    bool large = false;     // the figure in the large style (a hub wider than 70 points)
    QString subline;        // the share caption, or the free space
    bool sublineIsFree = false;
    QString knownApp;       // the known-location hub line
    QString knownHelp;      // its help: the headline and how to free the space
    QString collected;      // "+1.2 GB collected"

    bool operator==(const HubReadoutContent&) const = default;
};

// What the hub of the sunburst says: the folder shown, the item under the
// pointer or keyboard focus, or a folder's smaller items, with its size,
// share, the free space of the volume, a known-location line and what waits
// in the Collector; while a scan runs, "Scanning" and two live counters.
struct HubReadout {
    const MapScene* scene = nullptr;
    FileNode::Ptr node;                  // the folder the map shows
    FileNode::Ptr hoveredNode;           // under the pointer or keyboard focus
    bool live = false;
    std::optional<QString> smallerTitle; // "12 smaller items" while they are shown
    std::optional<VolumeUsage> volume;   // the scanned volume, once read
    int64_t collectorTotal = 0;
    int64_t bytesScanned = 0;            // the live counters
    int64_t filesScanned = 0;
    const MapTextSources* sources = nullptr;

    static constexpr double largeHubRadius = 70; // exclusive

    HubReadoutContent content() const;
    // The share caption of the shown item: "in <folder>", or "<percent> of this folder" / "of these items".
    QString shareCaption() const;

private:
    const MapTextSources& texts() const;
    FileNode::Ptr shown() const { return hoveredNode ? hoveredNode : node; }
    bool isHovering() const { return hoveredNode && hoveredNode != node; }
};

} // namespace dustmere::app
