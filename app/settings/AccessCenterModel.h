#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

class DustmereLoginItem;
class NotificationAuthorization;

// What the Access settings pane shows: whether Dustmere's notifications can
// be shown (a notification service is on the session bus) and whether it
// opens at login. Linux has nothing else to grant: the program reads what
// the user's account can read. The pane makes one model for as long as it
// exists, starts it when it comes on screen (a check, then another at every
// return of the application to the foreground) and stops it when it goes.
// Main thread only.
class AccessCenterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State notifications READ notifications NOTIFY notificationsChanged)
    Q_PROPERTY(State openAtLogin READ openAtLogin NOTIFY openAtLoginChanged)
    // The last failure to turn opening at login on; empty when there is none.
    Q_PROPERTY(QString openAtLoginError READ openAtLoginError NOTIFY openAtLoginChanged)
    Q_PROPERTY(bool started READ isStarted NOTIFY startedChanged)

public:
    // Kept by the model for each permission; Checking until its first answer.
    enum class State { Granted, Missing, NotAsked, Checking };
    Q_ENUM(State)

    explicit AccessCenterModel(QObject* parent = nullptr);
    // For tests: the probes the pane uses.
    AccessCenterModel(NotificationAuthorization& notifications, DustmereLoginItem& loginItem, QObject* parent = nullptr);
    ~AccessCenterModel() override;

    State notifications() const { return notifications_; }
    State openAtLogin() const { return openAtLogin_; }
    QString openAtLoginError() const;
    bool isStarted() const { return static_cast<bool>(activation_); }

    // Checks, then checks again at every activation of the application until
    // stopped. Starting again only checks.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // Checks both again; each keeps its state until its new answer comes.
    Q_INVOKABLE void refresh();
    // Writes the autostart entry.
    Q_INVOKABLE void turnOnOpenAtLogin();

    // What a row shows for a state.
    Q_INVOKABLE static QString statusTitle(State state);
    Q_INVOKABLE static QString statusSymbol(State state);

signals:
    void notificationsChanged();
    void openAtLoginChanged();
    void startedChanged();

private:
    void applyNotifications();
    void applyOpenAtLogin();

    NotificationAuthorization& notificationProbe_;
    DustmereLoginItem& loginItem_;
    State notifications_ = State::Checking;
    State openAtLogin_ = State::Checking;
    // Answers of the probe count only once this model asked.
    bool askedNotifications_ = false;
    QMetaObject::Connection activation_;
};

} // namespace dustmere::app
