#pragma once

#include <QObject>

#include <string>

class QLocale;

namespace dustmere::app {

// Keeps the engine's formatting and natural-order locale equal to the user's:
// once at start and again whenever the application hears that it changed.
class LocaleFollower : public QObject {
    Q_OBJECT

public:
    explicit LocaleFollower(QObject* parent = nullptr);
    static void applySystemLocale();
    // The ICU locale of a Qt locale ("de_DE"). The C locale (no LANG, or
    // LANG=C) is ICU's POSIX English: ICU reads "C" as a locale without
    // plural rules and writes "1 minutes ago".
    static std::string icuLocaleName(const QLocale& locale);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace dustmere::app
