/*
 * Reads the General tab's settings and puts a default in place of what is missing or unusable. The
 * switches rely on Defaults::boolean giving no value in that case; the threshold goes through
 * storedNumber, which accepts text and numeric types and passes text on to decimalNumber.
 */
#include "settings/GeneralSettings.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace dustmere::app {
namespace {

// A decimal number as a settings file holds one ("-12", "3.75"), its
// fraction cut off; nothing for anything else or a whole part beyond 64 bits.
std::optional<int64_t> decimalNumber(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(-?[0-9]+)(\\.[0-9]+)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Only the whole part is parsed: "3.75" gives 3 and "-0.5" gives 0. The capture holds just
    // ASCII digits and a minus sign, so Latin-1 loses nothing. "9223372036854775808", one above
    // the largest int64_t, is reported as out of range and refused.
    const QByteArray whole = match.captured(1).toLatin1();
    int64_t number = 0;
    const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), number);
    if (error != std::errc() || end != whole.data() + whole.size()) {
        return std::nullopt;
    }
    return number;
}

std::optional<int64_t> storedNumber(const QVariant& stored) {
    // Types are listed one by one because QVariant would also convert others: a stored Boolean
    // true would otherwise become a threshold of 1 byte.
    switch (stored.typeId()) {
    case QMetaType::QString: return decimalNumber(stored.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: return stored.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = stored.toULongLong();
        // Checked before the cast, which would turn 2^63 into a negative threshold.
        if (number > static_cast<qulonglong>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int64_t>(number);
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        // Cut first, then range-checked, then cast: -3.75 becomes -3. Casting infinity, NaN or a
        // number out of range would be undefined behaviour.
        const double number = std::trunc(stored.toDouble());
        // 2^63 itself does not fit; -2^63 does.
        if (!std::isfinite(number) || number >= 0x1p63 || number < -0x1p63) {
            return std::nullopt;
        }
        return static_cast<int64_t>(number);
    }
    default: return std::nullopt;
    }
}

} // namespace

bool readShowMenuBarFreeSpace(const Defaults& defaults) {
    return defaults.boolean(showMenuBarFreeSpaceKey).value_or(false);
}

bool readFreeSpaceAlertsEnabled(const Defaults& defaults) {
    return defaults.boolean(freeSpaceAlertsKey).value_or(true);
}

int64_t readFreeSpaceAlertThreshold(const Defaults& defaults) {
    // The default replaces only what can't be read as a number: "20 GB" fails the text form and
    // gives 20'000'000'000, while "0" stays 0.
    return storedNumber(defaults.value(freeSpaceAlertThresholdKey)).value_or(defaultFreeSpaceAlertThreshold);
}

bool readIncludeUnusedInstallers(const Defaults& defaults) {
    return defaults.boolean(includeUnusedInstallersKey).value_or(false);
}

} // namespace dustmere::app
