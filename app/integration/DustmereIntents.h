#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dustmere::app {

// The interface for scripts and launchers, app.korvel.Dustmere.Automation,
// beside the desktop's standard one on the running program's object:
//   OpenFolderInDiskMap(s folder)  scans a folder on the disk map
//   MeasureSmartScan() → x         the bytes Smart Scan would move to the Trash now
//   GetFreeSpace(s location) → x   the bytes free on the disk of a path ("" is "/")
// A folder or location is an absolute path or a file:// URI. Nothing here
// sweeps: a scan is a request of the automation queue, and the two numbers
// are measured off the main thread and answered when ready. Only calls from
// the user's own programs are taken.
class DustmereIntents : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.korvel.Dustmere.Automation")

public:
    static inline const QString interfaceName = QStringLiteral("app.korvel.Dustmere.Automation");
    static inline const QString notAFolderError = QStringLiteral("app.korvel.Dustmere.Error.NotAFolder");
    static inline const QString noVolumeError = QStringLiteral("app.korvel.Dustmere.Error.NoVolume");

    struct Services {
        // The bytes available on the disk of a path; nothing when they
        // cannot be read. Called on a worker.
        std::function<std::optional<int64_t>(const std::string& path)> freeBytes = readFreeBytes;
        // Makes the measurement of Smart Scan's total as things stand, to
        // run on a worker; 0 when unset.
        std::function<std::function<int64_t()>()> smartScanMeasurement;

        // statvfs: the bytes available to the user, given up after a while
        // on a disk that does not answer.
        static std::optional<int64_t> readFreeBytes(const std::string& path);
    };

    // Serves the interface on `object`, the one registered on `bus`.
    DustmereIntents(QObject* object, QDBusConnection bus, Services services);

    static QString notAFolderText();
    static QString noVolumeText();
    // An absolute path, or the path of a file:// URI, as bytes.
    static std::optional<std::string> pathOf(const QString& location);

public slots:
    void OpenFolderInDiskMap(const QString& folder, const QDBusMessage& call);
    qint64 MeasureSmartScan(const QDBusMessage& call);
    qint64 GetFreeSpace(const QString& location, const QDBusMessage& call);

private:
    bool refuseStranger(const QDBusMessage& call);
    void fail(const QDBusMessage& call, const QString& error, const QString& text);

    QDBusConnection bus_;
    Services services_;
};

} // namespace dustmere::app
