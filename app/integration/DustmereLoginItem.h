#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// Opening at login: an autostart entry ($XDG_CONFIG_HOME/autostart/
// app.korvel.Dustmere.desktop) that starts the program with --login-item,
// which then runs with the tray's ring and the low-space alerts but without
// its main window. Switching off removes only that entry. Main thread only.
class DustmereLoginItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY statusChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    enum class Status {
        notRegistered,
        enabled,
        requiresApproval, // never here: the desktop asks no approval
        notFound,         // our entry is there, but the program it starts is gone
    };
    Q_ENUM(Status)

    static inline const QString argument = QStringLiteral("--login-item");
    static inline const QString entryName = QStringLiteral("app.korvel.Dustmere.desktop");

    struct Options {
        // The program the entry starts, by absolute path; this one's when empty.
        std::string program;
        // The autostart folder; $XDG_CONFIG_HOME/autostart (read at each use) when empty.
        std::string autostartFolder;
    };

    // (Not default-constructible, so that QML asks create() for the shared one.)
    explicit DustmereLoginItem(Options options, QObject* parent = nullptr);
    static DustmereLoginItem& shared();
    static DustmereLoginItem* create(QQmlEngine* engine, QJSEngine* js);

    Status status() const { return status_; }
    bool isEnabled() const { return status_ == Status::enabled || status_ == Status::requiresApproval; }
    QString error() const { return error_; }

    // Writes or removes the entry, then reads the status again.
    Q_INVOKABLE void setEnabled(bool enabled);
    Q_INVOKABLE void refreshStatus();

    std::string entryPath() const;

    // Whether these arguments say the program was started at login.
    void detectLoginLaunch(const QStringList& arguments);
    bool launchedAtLogin() const { return launchedAtLogin_; }
    // True once after a start at login: the main window is then closed.
    bool takeMainWindowClose();

signals:
    void statusChanged();
    void errorChanged();

private:
    std::string program() const;
    std::string autostartFolder() const;
    Status readStatus() const;
    void setError(const QString& error);

    Options options_;
    Status status_ = Status::notRegistered;
    QString error_;
    bool launchedAtLogin_ = false;
    bool closePending_ = false;
};

} // namespace dustmere::app
