/*
 * Gives typed access to one shared QSettings object. Every setter goes through setValue(), which
 * syncs before it returns, while the typed getters answer nothing for a missing key or an
 * unsuitable type. They also accept text, because numbers and Booleans come back from an INI file
 * as strings.
 */
#include "core/Defaults.h"

#include <QSettings>

namespace dustmere::app {

// QSettings takes the organisation and application names when constructed, so the application must
// have set them before this call.
Defaults Defaults::standard() { return Defaults(std::make_shared<QSettings>()); }

Defaults Defaults::atFile(const QString& path) {
    return Defaults(std::make_shared<QSettings>(path, QSettings::IniFormat));
}

bool Defaults::contains(const QString& key) const { return settings_->contains(key); }

QVariant Defaults::value(const QString& key) const { return settings_->value(key); }

void Defaults::setValue(const QString& key, const QVariant& value) {
    settings_->setValue(key, value);
    sync();
}

void Defaults::remove(const QString& key) {
    settings_->remove(key);
    sync();
}

std::optional<QString> Defaults::string(const QString& key) const {
    const QVariant stored = settings_->value(key);
    // No conversion is tried: a number set in this run gives nothing. An unquoted comma in a
    // hand-edited INI value makes it a string list, which also gives nothing.
    if (stored.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return stored.toString();
}

void Defaults::setString(const QString& key, const QString& value) { setValue(key, value); }

std::optional<bool> Defaults::boolean(const QString& key) const {
    const QVariant stored = settings_->value(key);
    if (stored.typeId() == QMetaType::Bool) {
        return stored.toBool();
    }
    // The settings file keeps a Boolean as the text "true" or "false".
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        // Only these exact spellings count; "True" or "1" gives nothing.
        if (text == QLatin1String("true")) return true;
        if (text == QLatin1String("false")) return false;
    }
    return std::nullopt;
}

void Defaults::setBoolean(const QString& key, bool value) { setValue(key, value); }

std::optional<int64_t> Defaults::integer(const QString& key) const {
    const QVariant stored = settings_->value(key);
    bool ok = false;
    // Text must be a decimal number as a whole: "42" gives 42, while "12.5", "0x10" and anything
    // beyond 64 bits fail.
    const qlonglong number = stored.typeId() == QMetaType::QString ? stored.toString().toLongLong(&ok, 10)
                                                                   : stored.toLongLong(&ok);
    // A Boolean would convert to 0 or 1, so it is turned down by type.
    if (!ok || stored.typeId() == QMetaType::Bool) {
        return std::nullopt;
    }
    return number;
}

void Defaults::setInteger(const QString& key, int64_t value) { setValue(key, static_cast<qlonglong>(value)); }

std::optional<std::string> Defaults::jsonText(const QString& key) const {
    std::optional<QString> text = string(key);
    if (!text) {
        return std::nullopt;
    }
    return text->toStdString();
}

void Defaults::setJsonText(const QString& key, std::string_view json) {
    // The length is passed because a string_view need not end in a null character.
    setValue(key, QString::fromUtf8(json.data(), static_cast<qsizetype>(json.size())));
}

void Defaults::sync() { settings_->sync(); }

} // namespace dustmere::app
