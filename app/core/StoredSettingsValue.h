#pragma once

#include "core/Defaults.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <string_view>

namespace dustmere::app {

// A structured value of the settings that a model reads and rewrites whole,
// kept as JSON text. Readers take what they can, element by element, and
// note what they could not read; the first write after such a read keeps
// the stored text under "<key>.damaged" before replacing it, so nothing the
// user had is lost without a copy.
class StoredSettingsValue {
public:
    StoredSettingsValue(Defaults defaults, QString key)
        : defaults_(std::move(defaults)), key_(std::move(key)) {}

    static QString damagedKey(const QString& key) { return key + QStringLiteral(".damaged"); }

    // The stored JSON; nothing when the key is missing. A value that is not
    // JSON text reads as nothing and counts as damaged.
    std::optional<nlohmann::json> read();
    // The caller passed over part of what read() gave.
    void noteDamage() { damaged_ = true; }
    void write(const nlohmann::json& value);
    // The same for JSON text the caller encoded itself.
    void writeEncoded(std::string_view json);

private:
    Defaults defaults_;
    QString key_;
    bool damaged_ = false;
};

} // namespace dustmere::app
