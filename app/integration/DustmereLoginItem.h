#pragma once

#include <QString>
#include <QStringList>

namespace dustmere::app {

// Tells a start at login from one by the user. The autostart entry starts the
// program with --login-item; it then runs without showing its main window.
class DustmereLoginItem {
public:
    static inline const QString argument = QStringLiteral("--login-item");

    // Records whether these arguments say the program was started at login.
    void detectLoginLaunch(const QStringList& arguments);
    bool launchedAtLogin() const { return launchedAtLogin_; }

    // True once after a start at login: the main window is then closed.
    bool takeMainWindowClose();

private:
    bool launchedAtLogin_ = false;
    bool closePending_ = false;
};

} // namespace dustmere::app
