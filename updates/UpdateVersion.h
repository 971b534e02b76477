#pragma once

#include <QString>

#include <optional>

namespace korvel {

// Versions compared as dotted whole numbers: "1.10" is newer than "1.9", and
// missing parts count as zero ("1.2" equals "1.2.0"). Text that is not of
// that form ("1.2-beta", "", " 1.2") has no order: it compares as nothing.
std::optional<int> compareVersions(const QString& left, const QString& right);

} // namespace korvel
