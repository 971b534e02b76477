#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// The question a put back asks before it moves items whose identity cannot
// be checked: the main window shows it while the application model holds one
// and answers through AppModel::answerUnverifiedPutBack.
//
// The safe answer is the default: pressing Return leaves the items in the
// Trash, since putting back an unchecked item may move a different one.
class PutBackQuestion {
    Q_GADGET
    QML_VALUE_TYPE(putBackQuestion)
    QML_UNCREATABLE("Questions are asked by the application model")
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QString informativeText MEMBER informativeText CONSTANT)
    Q_PROPERTY(QString putBackLabel MEMBER putBackLabel CONSTANT)
    Q_PROPERTY(QString leaveLabel MEMBER leaveLabel CONSTANT)
    Q_PROPERTY(bool leaveIsDefault MEMBER leaveIsDefault CONSTANT)

public:
    int count = 0;
    QString message;         // "Put back 2 items that can't be checked?"
    QString informativeText;
    QString putBackLabel;    // "Put Back Anyway"
    QString leaveLabel;      // "Leave in Trash"
    bool leaveIsDefault = true;

    static PutBackQuestion forCount(int count);
    bool operator==(const PutBackQuestion&) const = default;
};

} // namespace dustmere::app
