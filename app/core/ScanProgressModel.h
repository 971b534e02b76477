#pragma once

#include "scan/ScanProgress.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// The live counters of the running scan, apart from the application model so
// that their ten updates a second redraw only the views that show them.
class ScanProgressModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application model")
    Q_PROPERTY(qint64 filesScanned READ filesScanned NOTIFY snapshotChanged)
    Q_PROPERTY(qint64 directoriesScanned READ directoriesScanned NOTIFY snapshotChanged)
    Q_PROPERTY(qint64 bytesScanned READ bytesScanned NOTIFY snapshotChanged)
    Q_PROPERTY(qint64 errorCount READ errorCount NOTIFY snapshotChanged)
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY snapshotChanged)

public:
    using QObject::QObject;

    const ScanProgress::Snapshot& snapshot() const { return snapshot_; }
    // Publishes the snapshot only when one of its five fields differs. While
    // a live map paces the counters, the change is read at once but told only
    // with the map's next frame: the figures and the map are drawn in one
    // frame of the whole window rather than in frames of their own.
    void update(const ScanProgress::Snapshot& snapshot);
    // Each pacer that starts must end; the last to end tells a change kept.
    void startPacing();
    void endPacing();
    // Tells the change kept since the last frame, if any.
    void showKept();

    qint64 filesScanned() const { return snapshot_.filesScanned; }
    qint64 directoriesScanned() const { return snapshot_.directoriesScanned; }
    qint64 bytesScanned() const { return snapshot_.bytesScanned; }
    qint64 errorCount() const { return snapshot_.errorCount; }
    QString currentPath() const;

signals:
    void snapshotChanged();

private:
    ScanProgress::Snapshot snapshot_;
    int pacers_ = 0;
    bool kept_ = false;
};

} // namespace dustmere::app
