#pragma once

#include "base/Uuid.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace dustmere::app {

// A one-shot request to celebrate freed space. The overlay clears it after
// 3.6 s, but only while it still holds the same one (compared by `id`), so a
// newer celebration is never cut short by an older one's timer.
class Celebration {
    Q_GADGET
    QML_VALUE_TYPE(celebration)
    QML_UNCREATABLE("Celebrations are made by the application model")
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(qint64 freed MEMBER freed CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(QString caption READ captionText CONSTANT)
    Q_PROPERTY(bool hasCaption READ hasCaption CONSTANT)

public:
    Uuid id = Uuid::random();
    int64_t freed = 0;
    int count = 0;
    std::optional<QString> caption; // emptying the Trash: "freed on disk"

    QString idText() const { return QString::fromStdString(id.string()); }
    QString captionText() const { return caption.value_or(QString()); }
    bool hasCaption() const { return caption.has_value(); }
    bool operator==(const Celebration&) const = default;
};

} // namespace dustmere::app
