#pragma once

#include "map/MapShapeQueries.h"
#include "map/MapTextSources.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dustmere::app {

// A small coloured label of the tooltip's tag row (shown by DMTag).
struct MapTag {
    Q_GADGET
    QML_VALUE_TYPE(mapTag)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString text;
    QString symbol;
    QColor color;

    // The tag of a space category: its word, symbol and palette colour.
    static MapTag of(SpaceCategory category);

    bool operator==(const MapTag&) const = default;
};

// The rows of a tooltip; an empty text is a row that is absent.
struct MapTooltipContent {
    Q_GADGET
    QML_VALUE_TYPE(mapTooltipContent)
    Q_PROPERTY(bool valid MEMBER valid)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString owner MEMBER owner)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(QString share MEMBER share)
    Q_PROPERTY(QString frees MEMBER frees)
    Q_PROPERTY(QString freesHelp MEMBER freesHelp)
    Q_PROPERTY(QVariantList tags READ tagList)
    Q_PROPERTY(QString knownHeadline MEMBER knownHeadline)
    Q_PROPERTY(QString knownRemoval MEMBER knownRemoval)
    Q_PROPERTY(QString advice MEMBER advice)
    Q_PROPERTY(QString growth MEMBER growth)
    Q_PROPERTY(QString files MEMBER files)
    Q_PROPERTY(QString refusal MEMBER refusal)

public:
    bool valid = false;    // there is a shape to describe
    QString label;
    QString owner;         // the owning app, when known
    QString size;
    QString share;
    QString frees;         // "frees ≈ 1.2 GB" when part is shared with clones
    QString freesHelp;
    QList<MapTag> tags;    // category, safety, Collector: up to three
    QString knownHeadline; // the known-location note …
    QString knownRemoval;
    QString advice;        // … or else the safety advice
    QString growth;        // "Grew +1.2 GB since the earlier scan"
    QString files;         // "1,234 files", folders only
    QString refusal;       // the closing note: a refusal or a hint

    QVariantList tagList() const;
    bool operator==(const MapTooltipContent&) const = default;
};

// The hover card of a shape (and the keyboard info card): its name, owner,
// size and share, tags, a note, its growth, file count and a closing note.
struct MapTooltip {
    MapShapeInfo info;
    int64_t total = 0;              // the folder's total the share is taken of
    std::optional<QString> refusal; // the closing note
    const MapTextSources* sources = nullptr;

    MapTooltipContent content() const;
};

} // namespace dustmere::app
