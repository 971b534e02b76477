/*
 * Reads and rewrites one JSON setting; damaged_ carries what a read found over to the next write,
 * which uses it to decide whether to copy the old value aside.
 */
#include "core/StoredSettingsValue.h"

#include "base/Json.h"

namespace dustmere::app {

std::optional<nlohmann::json> StoredSettingsValue::read() {
    if (!defaults_.contains(key_)) {
        return std::nullopt;
    }
    const std::optional<std::string> text = defaults_.jsonText(key_);
    // Parsing without exceptions marks bad text as discarded, the same value used here for absent
    // text, so one test covers both.
    const nlohmann::json value = text ? nlohmann::json::parse(*text, nullptr, false)
                                      : nlohmann::json(nlohmann::json::value_t::discarded);
    if (value.is_discarded()) {
        damaged_ = true;
        return std::nullopt;
    }
    return value;
}

void StoredSettingsValue::write(const nlohmann::json& value) { writeEncoded(encodeStoredJson(value)); }

void StoredSettingsValue::writeEncoded(std::string_view json) {
    // The copy has to be made before setJsonText() replaces the value.
    if (damaged_ && defaults_.contains(key_)) {
        defaults_.setValue(damagedKey(key_), defaults_.value(key_));
    }
    damaged_ = false;
    defaults_.setJsonText(key_, json);
}

} // namespace dustmere::app
