#include "shell/AppStartup.h"
#include "shell/DustmereApp.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"

#include "integration/DustmereLoginItem.h"

#include <QDBusConnection>
#include <QApplication>
#include <QQmlApplicationEngine>

int main(int argc, char* argv[]) {
    using namespace dustmere::app;
    // Qt Widgets: the tray's icon and menu.
    QApplication application(argc, argv);
    configureApplication(application);
    // The session ends the program with SIGTERM at logout: it quits as after Quit.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &application, &QCoreApplication::quit);

    const QStringList arguments = QApplication::arguments();
    SingleInstance instance(QDBusConnection::sessionBus());
    if (instance.claim() == SingleInstance::Claim::secondary) {
        // A start at login while the program already runs changes nothing.
        if (arguments.mid(1).contains(DustmereLoginItem::argument)) {
            return 0;
        }
        return instance.handOver(DustmereApp::launchURLs(arguments)) ? 0 : 1;
    }

    DustmereApp::Options options;
    options.arguments = arguments;
    DustmereApp dustmere(std::move(options));
    QObject::connect(&instance, &SingleInstance::activated, &dustmere, &DustmereApp::reopen);
    QQmlApplicationEngine engine;
    if (!dustmere.launch(engine)) {
        return 1;
    }
    return application.exec();
}
