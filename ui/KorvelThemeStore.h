#pragma once

#include "KorvelTheme.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSettings;
class QQmlEngine;
class QJSEngine;

namespace korvel {

// The user's theme and appearance mode: stored in the settings, published as
// the current theme, and applied to the application's windows.
class KorvelThemeStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString themeID READ themeID WRITE setThemeID NOTIFY themeIDChanged)
    Q_PROPERTY(QString mode READ modeName WRITE setModeName NOTIFY modeChanged)
    Q_PROPERTY(QVariant preferredDark READ preferredDark NOTIFY preferenceChanged)
    Q_PROPERTY(bool themingEnabled READ themingEnabled WRITE setThemingEnabled NOTIFY themingEnabledChanged)

public:
    static inline const QString themeKey = QStringLiteral("korvel.theme");
    static inline const QString appearanceKey = QStringLiteral("korvel.appearance");

    // Reads both settings and publishes the theme; touches no window.
    explicit KorvelThemeStore(std::unique_ptr<QSettings> defaults, QObject* parent = nullptr);
    ~KorvelThemeStore() override;

    // The store of the process, over the application's settings.
    static KorvelThemeStore& shared();
    static KorvelThemeStore* create(QQmlEngine*, QJSEngine*);

    const QString& themeID() const { return themeID_; }
    void setThemeID(const QString& id);
    KorvelAppearanceMode mode() const { return mode_; }
    void setMode(KorvelAppearanceMode mode);
    QString modeName() const { return toString(mode_); }
    void setModeName(const QString& raw);

    const KorvelTheme& theme() const { return KorvelTheme::theme(themeID_); }
    // Publishes the theme and sets every window's appearance: a single-scheme
    // theme forces its scheme, otherwise the mode decides.
    void apply();

    // The scheme themed views prefer: dark/light, or undefined to follow the desktop.
    QVariant preferredDark() const;

    bool themingEnabled() const { return themingEnabled_; }
    void setThemingEnabled(bool enabled);

signals:
    void themeIDChanged();
    void modeChanged();
    void preferenceChanged();
    void themingEnabledChanged();

private:
    std::unique_ptr<QSettings> defaults_;
    QString themeID_;
    KorvelAppearanceMode mode_ = KorvelAppearanceMode::system;
    bool themingEnabled_ = true;
};

} // namespace korvel
