/*
 * Orders two version strings by splitting each at the dots into whole numbers and comparing them
 * position by position from the left; if either string can't be read, there is no result.
 */
#include "UpdateVersion.h"

#include <QList>

#include <algorithm>

namespace korvel {
namespace {

std::optional<QList<qulonglong>> parts(const QString& version) {
    if (version.isEmpty()) {
        return std::nullopt;
    }
    QList<qulonglong> numbers;
    for (QStringView part : QStringView(version).split(QLatin1Char('.'))) {
        // Needed beside `ok`, because toULongLong() would accept " 2" with its space, while `ok`
        // catches digits too large for 64 bits.
        const bool digitsOnly = !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        bool ok = false;
        const qulonglong number = part.toULongLong(&ok);
        if (!digitsOnly || !ok) {
            return std::nullopt;
        }
        numbers.append(number);
    }
    return numbers;
}

} // namespace

std::optional<int> compareVersions(const QString& left, const QString& right) {
    const auto a = parts(left);
    const auto b = parts(right);
    if (!a || !b) {
        return std::nullopt;
    }
    const qsizetype count = std::max(a->size(), b->size());
    for (qsizetype i = 0; i < count; ++i) {
        // The shorter list reads as zero past its end: "1.2" against "1.2.1" meets 0 and 1, giving
        // -1.
        const qulonglong x = i < a->size() ? a->at(i) : 0;
        const qulonglong y = i < b->size() ? b->at(i) : 0;
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

} // namespace korvel
