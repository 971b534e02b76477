#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <QDBusVariant>
class QQmlEngine;
class QJSEngine;

namespace korvel {

// The desktop's colour scheme and accessibility settings, and the appearance
// the application forces on its windows. The desktop's values come from the
// freedesktop settings portal and follow its change signal; each has an
// override for tests and development tools.
class KorvelAppearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY appearanceChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY appearanceChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY appearanceChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency NOTIFY appearanceChanged)
    Q_PROPERTY(bool increasedContrast READ increasedContrast NOTIFY appearanceChanged)

public:
    // The one instance, owned by the application object.
    static KorvelAppearance& shared();
    static KorvelAppearance* create(QQmlEngine*, QJSEngine*);

    bool systemDark() const { return systemDarkOverride_.value_or(desktopDark_); }
    // Windows draw dark when the application forces dark, or follows a dark desktop.
    bool dark() const { return applicationDark_.value_or(systemDark()); }
    bool reduceMotion() const { return reduceMotionOverride_.value_or(desktopReduceMotion_); }
    bool reduceTransparency() const { return reduceTransparencyOverride_.value_or(false); }
    bool increasedContrast() const {
        return increasedContrastOverride_.value_or(desktopIncreasedContrast_);
    }

    // Light or dark for every window, or none to follow the desktop.
    void setApplicationAppearance(std::optional<bool> dark);
    std::optional<bool> applicationAppearance() const { return applicationDark_; }

    void setSystemDarkOverride(std::optional<bool> value);
    void setReduceMotionOverride(std::optional<bool> value);
    void setReduceTransparencyOverride(std::optional<bool> value);
    void setIncreasedContrastOverride(std::optional<bool> value);

signals:
    void appearanceChanged();

private slots:
    void onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    explicit KorvelAppearance(QObject* parent);
    void watchDesktop();
    void readPortalSetting(const QString& group, const QString& key);
    void applyPortalSetting(const QString& group, const QString& key, const QVariant& value);
    template <typename T> void update(T& field, T value);

    bool desktopDark_ = false;
    bool desktopReduceMotion_ = false;
    bool desktopIncreasedContrast_ = false;
    std::optional<bool> applicationDark_;
    std::optional<bool> systemDarkOverride_;
    std::optional<bool> reduceMotionOverride_;
    std::optional<bool> reduceTransparencyOverride_;
    std::optional<bool> increasedContrastOverride_;
};

} // namespace korvel
