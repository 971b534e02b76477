#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace korvel {

enum class KorvelAppearanceMode { system, light, dark };
inline constexpr KorvelAppearanceMode allAppearanceModes[] = {
    KorvelAppearanceMode::system, KorvelAppearanceMode::light, KorvelAppearanceMode::dark};
QString toString(KorvelAppearanceMode mode);
QString title(KorvelAppearanceMode mode);
std::optional<KorvelAppearanceMode> appearanceModeFromString(const QString& raw);

using KorvelRGB = std::uint32_t; // 0xRRGGBB

// One palette of a theme; an absent colour falls back to the platform colour.
struct KorvelPalette {
    bool isDark = false;
    std::optional<KorvelRGB> background;
    std::optional<KorvelRGB> sidebar;
    std::optional<KorvelRGB> surface;
    std::optional<KorvelRGB> elevated;
    std::optional<KorvelRGB> text;
    std::optional<KorvelRGB> textSecondary;
    std::optional<KorvelRGB> textTertiary;
    std::optional<KorvelRGB> accent;
    double separatorOpacity = 0.1;

    bool operator==(const KorvelPalette&) const = default;
};

// A named pair of palettes; a theme with one of them forces its appearance.
class KorvelTheme {
public:
    static inline const QString systemID = QStringLiteral("system");

    // Stops the program when both palettes are absent: no theme may lack both.
    KorvelTheme(QString id, QString name, std::optional<KorvelPalette> light,
                std::optional<KorvelPalette> dark);

    const QString& id() const { return id_; }
    const QString& name() const { return name_; }
    const std::optional<KorvelPalette>& light() const { return light_; }
    const std::optional<KorvelPalette>& dark() const { return dark_; }

    bool isSingleScheme() const { return !light_ || !dark_; }
    const KorvelPalette& palette(bool dark) const;

    // The catalog, in display order.
    static const std::vector<KorvelTheme>& all();
    // The theme with this identifier (exact match); "Default" for any other.
    static const KorvelTheme& theme(const QString& id);

    bool operator==(const KorvelTheme&) const = default;

private:
    QString id_;
    QString name_;
    std::optional<KorvelPalette> light_;
    std::optional<KorvelPalette> dark_;
};

} // namespace korvel
