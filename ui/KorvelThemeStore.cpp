#include "KorvelThemeStore.h"

#include "KorvelAppearance.h"
#include "KorvelThemeColor.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QPointer>
#include <QSettings>
#include <QWindow>

namespace korvel {

KorvelThemeStore::KorvelThemeStore(std::unique_ptr<QSettings> defaults, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)) {
    themeID_ = defaults_->value(themeKey, KorvelTheme::systemID).toString();
    const QString storedMode = defaults_->value(appearanceKey).toString();
    mode_ = storedMode == QLatin1String("light") ? KorvelAppearanceMode::light
        : storedMode == QLatin1String("dark")    ? KorvelAppearanceMode::dark
                                                 : KorvelAppearanceMode::system;
    setCurrentTheme(theme());
}

KorvelThemeStore::~KorvelThemeStore() = default;

KorvelThemeStore& KorvelThemeStore::shared() {
    static QPointer<KorvelThemeStore> instance;
    if (!instance) {
        instance = new KorvelThemeStore(std::make_unique<QSettings>(), QCoreApplication::instance());
    }
    return *instance;
}

KorvelThemeStore* KorvelThemeStore::create(QQmlEngine*, QJSEngine*) {
    KorvelThemeStore* store = &shared();
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

void KorvelThemeStore::setThemeID(const QString& id) {
    if (id == themeID_) {
        return;
    }
    themeID_ = id;
    defaults_->setValue(themeKey, id);
    defaults_->sync(); // on disk at once: the session may end the program any time
    emit themeIDChanged();
    emit preferenceChanged();
    apply();
}

void KorvelThemeStore::setMode(KorvelAppearanceMode mode) {
    if (mode == mode_) {
        return;
    }
    mode_ = mode;
    defaults_->setValue(appearanceKey, toString(mode));
    defaults_->sync();
    emit modeChanged();
    emit preferenceChanged();
    apply();
}

void KorvelThemeStore::setModeName(const QString& raw) {
    if (auto mode = appearanceModeFromString(raw)) {
        setMode(*mode);
    }
}

void KorvelThemeStore::apply() {
    const KorvelTheme& selected = theme();
    setCurrentTheme(selected);
    if (!QGuiApplication::instance()) {
        return;
    }
    std::optional<bool> forcedDark;
    if (!selected.light()) {
        forcedDark = true;
    } else if (!selected.dark()) {
        forcedDark = false;
    } else if (mode_ != KorvelAppearanceMode::system) {
        forcedDark = mode_ == KorvelAppearanceMode::dark;
    }
    KorvelAppearance::shared().setApplicationAppearance(forcedDark);
    for (QWindow* window : QGuiApplication::allWindows()) {
        window->requestUpdate();
    }
}

QVariant KorvelThemeStore::preferredDark() const {
    const KorvelTheme& selected = theme();
    if (!selected.light()) return true;
    if (!selected.dark()) return false;
    switch (mode_) {
    case KorvelAppearanceMode::light: return false;
    case KorvelAppearanceMode::dark: return true;
    case KorvelAppearanceMode::system: break;
    }
    return {};
}

void KorvelThemeStore::setThemingEnabled(bool enabled) {
    if (enabled != themingEnabled_) {
        themingEnabled_ = enabled;
        emit themingEnabledChanged();
    }
}

} // namespace korvel
