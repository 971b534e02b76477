/*
 * Holds two in-memory stores with the settings models over them, and fills them with sample rules
 * when filled is set to true.
 */
#include "SettingsFixture.h"

using namespace dustmere;
using namespace dustmere::app;

// The stores and the chooser are declared before the models that are built on them.
SettingsFixture::SettingsFixture(QObject* parent)
    : QObject(parent), chooser_(QDBusConnection(QStringLiteral("none")), {}, std::chrono::milliseconds(0)),
      exclusionsModel_(exclusionStore_, chooser_), ignoresModel_(ignoreStore_, "/home/ann") {}

// Setting false only records the flag; rules added earlier stay.
void SettingsFixture::setFilled(bool filled) {
    filled_ = filled;
    if (!filled) {
        return;
    }
    exclusionStore_.addPattern(QStringLiteral("node_modules"));
    exclusionStore_.addFolders({"/home/ann/Virtual Machines", "/srv/media/archive/2019/raw footage from the long trip across the northern coast"});
    exclusionStore_.addPattern(QStringLiteral("*.iso"));
    // The list is changed as a copy and takes effect only with setList().
    ExclusionList list = exclusionStore_.list();
    list.setEnabled(false, ExclusionRule::id(ExclusionRule::Kind::folder, "/home/ann/Virtual Machines"));
    exclusionStore_.setList(list);
    exclusionsModel_.setNewPattern(QStringLiteral("a/b"));
    exclusionsModel_.addPattern();

    IgnoreList ignores;
    // By characters setup 10 comes before setup 2, by number after it.
    ignores.add(IgnoreRule::forPath("/home/ann/Downloads/setup 10.dmg", IgnoreScope::smartScan));
    ignores.add(IgnoreRule::forPath("/home/ann/Downloads/setup 2.dmg", IgnoreScope::smartScan));
    ignores.add(IgnoreRule::forPath("/home/ann/.cache/thumbnails", IgnoreScope::quickClean));
    ignores.add(IgnoreRule::forBundleID("org.example.Editor", IgnoreScope::uninstaller));
    ignores.add(IgnoreRule::forPath("/srv/archive", IgnoreScope::all));
    ignoreStore_.setList(ignores);
}
