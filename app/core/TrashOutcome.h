#pragma once

#include "base/Uuid.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace dustmere::app {

// What the user is told after a Trash operation ended: the outcome banner's
// content. Made only by the application model (and a few cleaner screens);
// told apart by `id`.
class TrashOutcome {
    Q_GADGET
    QML_VALUE_TYPE(trashOutcome)
    QML_UNCREATABLE("Outcomes are made by the application model")
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(Kind kind MEMBER kind CONSTANT)
    Q_PROPERTY(qint64 freed MEMBER freed CONSTANT)
    Q_PROPERTY(int movedCount MEMBER movedCount CONSTANT)
    Q_PROPERTY(QStringList failures MEMBER failures CONSTANT)
    Q_PROPERTY(QString headline READ headlineText CONSTANT)
    Q_PROPERTY(bool hasHeadline READ hasHeadline CONSTANT)
    Q_PROPERTY(QString note READ noteText CONSTANT)
    Q_PROPERTY(QString summary READ summaryText CONSTANT)
    Q_PROPERTY(QString sweepId READ sweepIDText CONSTANT)
    Q_PROPERTY(QString logId READ logIDText CONSTANT)

public:
    // notice: a message only; its summary line is empty, it shows `headline`.
    enum class Kind { swept, emptied, restored, evicted, notice };
    Q_ENUM(Kind)

    Uuid id = Uuid::random();
    Kind kind = Kind::notice;
    // Swept: the bytes moved; emptied: the measured growth of free space,
    // never below 0; restored and evicted: 0.
    int64_t freed = 0;
    int movedCount = 0;
    // One line per item not handled ("name: reason"), then at most one line
    // for the items never reached.
    QStringList failures;
    std::optional<QString> headline;
    std::optional<QString> note;
    std::optional<Uuid> sweepID;
    std::optional<Uuid> logID;

    QString idText() const { return QString::fromStdString(id.string()); }
    QString headlineText() const { return headline.value_or(QString()); }
    bool hasHeadline() const { return headline.has_value(); }
    QString noteText() const { return note.value_or(QString()); }
    // Empty when there is none.
    QString sweepIDText() const { return sweepID ? QString::fromStdString(sweepID->string()) : QString(); }
    QString logIDText() const { return logID ? QString::fromStdString(logID->string()) : QString(); }

    // The banner's line: the headline when there is one, else what the
    // operation did ("Moved 3 items to the Trash · 1.2 GB will be freed when
    // you empty it"); a notice without a headline says nothing.
    QString summaryText() const;
};

} // namespace dustmere::app
