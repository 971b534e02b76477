#pragma once

#include <QObject>

namespace dustmere::app {

// Keeps the engine's formatting and natural-order locale equal to the user's:
// once at start and again whenever the application hears that it changed.
class LocaleFollower : public QObject {
    Q_OBJECT

public:
    explicit LocaleFollower(QObject* parent = nullptr);
    static void applySystemLocale();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace dustmere::app
