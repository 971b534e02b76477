#pragma once

#include <QObject>

namespace dustmere::app {

// What the desktop's other programs ask of Dustmere (scan a folder, collect
// items, uninstall an app). (The least start-up needs: it is installed once;
// the entry points come with the system integration.)
class DustmereServicesProvider : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    static DustmereServicesProvider& shared();

    void install() { installed_ = true; }
    bool isInstalled() const { return installed_; }

private:
    bool installed_ = false;
};

} // namespace dustmere::app
