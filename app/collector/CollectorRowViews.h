#pragma once

#include "collector/CollectorReview.h"

#include <QColor>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <string>

// What the Collector's views show of an entry and of a group: values the
// models make, QML only lays out. An entry is known to the views by its file
// URL as text (`id`), which keeps every byte of its path.
namespace dustmere::app {

QString collectorEntryID(const std::string& path);

// A row of the tray's short list.
class CollectorEntryView {
    Q_GADGET
    QML_VALUE_TYPE(collectorEntry)
    QML_UNCREATABLE("Made by the Collector's models")
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QUrl url MEMBER url CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString path MEMBER path CONSTANT)
    Q_PROPERTY(QString sizeText MEMBER sizeText CONSTANT)
    Q_PROPERTY(bool isSmartScan MEMBER isSmartScan CONSTANT)
    Q_PROPERTY(QString removeLabel MEMBER removeLabel CONSTANT)

public:
    QString id;
    QUrl url;
    QString name;
    QString path;
    QString sizeText;
    bool isSmartScan = false;
    QString removeLabel; // "Remove “name” from Collector" for assistive technology

    static CollectorEntryView of(const CollectorBin::Entry& entry);
    bool operator==(const CollectorEntryView&) const = default;
};

// A row of the review panel.
class CollectorReviewRowView {
    Q_GADGET
    QML_VALUE_TYPE(collectorReviewRow)
    QML_UNCREATABLE("Made by the Collector's models")
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QUrl url MEMBER url CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString location MEMBER location CONSTANT)
    Q_PROPERTY(QString path MEMBER path CONSTANT)
    Q_PROPERTY(QString sizeText MEMBER sizeText CONSTANT)
    Q_PROPERTY(QColor dotColor MEMBER dotColor CONSTANT)
    Q_PROPERTY(bool hasRating MEMBER hasRating CONSTANT)
    Q_PROPERTY(QString ratingTitle MEMBER ratingTitle CONSTANT)
    Q_PROPERTY(QString ratingSymbol MEMBER ratingSymbol CONSTANT)
    Q_PROPERTY(QColor ratingColor MEMBER ratingColor CONSTANT)
    Q_PROPERTY(bool isSmartScan MEMBER isSmartScan CONSTANT)
    Q_PROPERTY(QString accessibleText MEMBER accessibleText CONSTANT)

public:
    QString id;
    QUrl url;
    QString name;
    QString location;
    QString path;
    QString sizeText;
    QColor dotColor;
    bool hasRating = false;
    QString ratingTitle;
    QString ratingSymbol;
    QColor ratingColor;
    bool isSmartScan = false;
    QString accessibleText; // the row's parts read together

    static CollectorReviewRowView of(const ReviewRow& row, const std::string& home);
    bool operator==(const CollectorReviewRowView&) const = default;
};

// A section of the review panel.
class CollectorReviewGroupView {
    Q_GADGET
    QML_VALUE_TYPE(collectorReviewGroup)
    QML_UNCREATABLE("Made by the Collector's models")
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(bool secondaryColor MEMBER secondaryColor CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(QString totalText MEMBER totalText CONSTANT)
    Q_PROPERTY(QVariantList rows MEMBER rows CONSTANT)

public:
    QString id;
    QString title;
    QColor color;
    bool secondaryColor = false;
    QString symbol;
    QString totalText;
    QVariantList rows; // CollectorReviewRowView

    static CollectorReviewGroupView of(const ReviewGroup& group, const std::string& home);
    bool operator==(const CollectorReviewGroupView&) const = default;
};

} // namespace dustmere::app
