#include "shell/AppStartup.h"
#include "shell/CommandLine.h"
#include "shell/CommandLineTools.h"
#include "shell/DustmereApp.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"

#include "core/PathUrl.h"
#include "integration/DustmereAutomation.h"
#include "integration/DustmereLoginItem.h"
#include "integration/DustmereNotifications.h"
#include "integration/DustmereServicesProvider.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QQmlApplicationEngine>

#include <iostream>

int main(int argc, char* argv[]) {
    using namespace dustmere::app;
    configureMemory();
    const CommandLine line = CommandLine::parse(std::vector<std::string>(argv, argv + argc));

    // The numbers for scripts: no window, no display, no bus name.
    if (line.tool != CommandLine::Tool::none) {
        QCoreApplication tool(argc, argv);
        configureApplicationNames(tool);
        return line.tool == CommandLine::Tool::freeSpace ? printFreeSpace(line.freeSpacePath, std::cout, std::cerr)
                                                         : printSmartScanTotal(std::cout, std::cerr);
    }

    // Qt Widgets: the tray's icon and menu.
    QApplication application(argc, argv);
    configureApplication(application);
    // The session ends the program with SIGTERM at logout: it quits as after Quit.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &application, &QCoreApplication::quit);

    // A file manager's action: a selection that does not fit is refused here,
    // on stderr and as a notification, before anything starts.
    std::optional<DustmereAutomation::Request> actionRequest;
    std::optional<DustmereServicesProvider::Entry> entry;
    if (line.action) {
        entry = DustmereServicesProvider::entryNamed(*line.action);
        DustmereServicesProvider::Outcome outcome = DustmereServicesProvider::take(
            *entry, line.actionPaths, DustmereAutomation::Request::Origin::commandLine);
        if (!outcome.request) {
            std::cerr << outcome.refusal.toStdString() << '\n';
            DustmereNotifications(QDBusConnection::sessionBus(), nullptr)
                .postNoticeAndWait(QStringLiteral("Dustmere"), outcome.refusal);
            return 2;
        }
        actionRequest = std::move(outcome.request);
    }

    const QStringList& arguments = line.arguments;
    SingleInstance instance(QDBusConnection::sessionBus());
    if (instance.claim() == SingleInstance::Claim::secondary) {
        // A start at login while the program already runs changes nothing.
        if (arguments.mid(1).contains(DustmereLoginItem::argument)) {
            return 0;
        }
        bool answered = false;
        if (actionRequest) {
            QStringList uris;
            for (const std::string& path : actionRequest->paths) {
                uris << fileUrl(path).toString(QUrl::FullyEncoded);
            }
            answered = instance.handOverAction(DustmereServicesProvider::nameOf(*entry), uris);
        } else {
            answered = instance.handOver(DustmereApp::launchURLs(arguments));
        }
        if (!answered) {
            std::cerr << "The running Dustmere did not answer; nothing was handed over.\n";
        }
        return answered ? 0 : 1;
    }

    DustmereApp::Options options;
    options.arguments = arguments;
    DustmereApp dustmere(std::move(options));
    dustmere.serve(instance);
    // Made after the application object so that it is destroyed first: its
    // windows and bindings still reach the models the application owns.
    QQmlApplicationEngine engine;
    if (!dustmere.launch(engine)) {
        return 1;
    }
    if (actionRequest) {
        DustmereAutomation::shared().submit(std::move(*actionRequest));
    }
    return application.exec();
}
