#pragma once

#include <QObject>

namespace dustmere::app {

// Happenings that several parts of the application react to without knowing
// who caused them.
class AppEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    static AppEvents& shared();

signals:
    // The free space of a disk changed through the application (the Trash
    // was emptied): volume lists and free-space figures read it again.
    void diskSpaceChanged();
    // Items came back from the Trash (an Undo or a put back from the
    // history): lists that show them gone read their places again.
    void itemsPutBack();
};

} // namespace dustmere::app
