#include "core/AppStartup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    dustmere::app::configureApplication(application);

    QQmlApplicationEngine engine;
    if (!dustmere::app::loadMainWindow(engine)) {
        return 1;
    }
    return application.exec();
}
