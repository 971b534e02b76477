#pragma once

#include "core/PathUrl.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>

namespace dustmere::app {

// One starred folder as the sidebar shows it. Its identity is its path.
class StarredTarget {
    Q_GADGET
    QML_VALUE_TYPE(starredTarget)
    QML_UNCREATABLE("Starred targets are made by the scan targets model")
    Q_PROPERTY(QUrl url READ url)
    Q_PROPERTY(QString path READ pathText)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool exists MEMBER exists)
    Q_PROPERTY(bool hasLastSize READ hasLastSize)
    Q_PROPERTY(qint64 lastSize READ lastSizeValue)

public:
    std::string path; // as starred: normalised
    QString name;
    // The path names a folder (a file there counts as missing).
    bool exists = true;
    // The total of the newest saved scan of the folder.
    std::optional<int64_t> lastSize;

    QUrl url() const { return fileUrl(path); }
    QString pathText() const { return displayString(path); }
    bool hasLastSize() const { return lastSize.has_value(); }
    qint64 lastSizeValue() const { return lastSize.value_or(0); }

    bool operator==(const StarredTarget&) const = default;
};

// One recent scan target as its card shows it.
class RecentTarget {
    Q_GADGET
    QML_VALUE_TYPE(recentTarget)
    QML_UNCREATABLE("Recent targets are made by the scan targets model")
    Q_PROPERTY(QUrl url READ url)
    Q_PROPERTY(QString path READ pathText)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 totalSize MEMBER totalSize)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(bool hasPrevious READ hasPrevious)
    Q_PROPERTY(qint64 change READ changeValue)
    Q_PROPERTY(QDateTime previousDate MEMBER previousDate)
    Q_PROPERTY(bool isMissing MEMBER isMissing)
    Q_PROPERTY(bool isStarred MEMBER isStarred)

public:
    std::string rootPath;
    QString name;
    qint64 totalSize = 0;
    QDateTime date;
    // The growth since the scan before it, when there was one.
    std::optional<int64_t> change;
    QDateTime previousDate;
    bool isMissing = false;
    bool isStarred = false;

    QUrl url() const { return fileUrl(rootPath); }
    QString pathText() const { return displayString(rootPath); }
    bool hasPrevious() const { return change.has_value(); }
    qint64 changeValue() const { return change.value_or(0); }

    bool operator==(const RecentTarget&) const = default;
};

} // namespace dustmere::app
