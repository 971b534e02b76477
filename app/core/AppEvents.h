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
};

} // namespace dustmere::app
