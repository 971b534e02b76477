#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace dustmere::app {

class DustmereApp;

// What the application does around the loading of its main window, and what
// it does with URLs and with its last window closing.
class DustmereAppDelegate : public QObject {
    Q_OBJECT

public:
    explicit DustmereAppDelegate(DustmereApp& app);

    // Before the main window is made: the notification category.
    void willFinishLaunching();
    // After: the theme, the login launch, the services provider, the
    // notification authorisation (not waited for) and, 0.6 s later, the
    // onboarding unless it was shown before.
    void didFinishLaunching();
    // Every URL goes to the automation queue.
    void openURLs(const QList<QUrl>& urls);
    // Closing the last window leaves the program running: the menu-bar item,
    // the alerts and the automation queue go on working.
    bool shouldTerminateAfterLastWindowClosed() const { return false; }

private:
    DustmereApp& app_;
};

} // namespace dustmere::app
