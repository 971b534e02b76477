#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSettings;

namespace dustmere::app {

// The user's settings, the one layer every model reads and writes them
// through. Keys are the features' own ("dustmere.mapMode"); structured values
// are stored as JSON text. Every write is in the file when it returns, so a
// program the session ends loses nothing the user set. A cheap handle: copies
// share one settings object. Main thread only.
class Defaults {
public:
    // The application's settings file (its organisation and name).
    static Defaults standard();
    // A settings file of its own: tests point this at a temporary folder.
    static Defaults atFile(const QString& path);

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Nothing when the key is missing or holds something else than text.
    std::optional<QString> string(const QString& key) const;
    void setString(const QString& key, const QString& value);

    // Nothing when missing or not a Boolean ("true"/"false" once stored).
    std::optional<bool> boolean(const QString& key) const;
    void setBoolean(const QString& key, bool value);

    // Nothing when missing or not a whole number.
    std::optional<int64_t> integer(const QString& key) const;
    void setInteger(const QString& key, int64_t value);

    // A structured value's JSON text, as UTF-8 bytes.
    std::optional<std::string> jsonText(const QString& key) const;
    void setJsonText(const QString& key, std::string_view json);

    // Writes pending changes to the file now, and reads what another
    // program wrote meanwhile.
    void sync();

private:
    explicit Defaults(std::shared_ptr<QSettings> settings) : settings_(std::move(settings)) {}

    std::shared_ptr<QSettings> settings_;
};

} // namespace dustmere::app
