#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QQmlComponent;

// Renders a QML view offscreen into a PNG, in the light and the dark scheme
// or in a named theme, for people to look at. Nothing in the application
// starts a run; a development host does. Settings, read on every call:
// "KorvelSnapshots" (output folder), "KorvelSnapshotsOnly" (names to write;
// "Name*" matches a prefix) and "KorvelSnapshotsActive" (show and activate
// the window). With "KORVEL_SNAPSHOT_DEBUG" in the environment, every render
// prints one line to standard error.
namespace korvel::KorvelSnapshot {

std::optional<QString> outputDirectory();
std::optional<QStringList> onlyNames();
// Splits at commas, trims spaces and tabs, drops empty entries.
QStringList parseNameList(const QString& text);
// Whether the "KorvelSnapshotsOnly" filter admits a name ("-light" and then
// "-dark" are taken off its end first).
bool shouldRender(const QString& name);

// Renders the component's item at exactly width × height into filePath, after
// letting it settle (animations run meanwhile). True only when the file was written.
bool render(QQmlComponent& view, const QString& filePath, bool dark, const QString& title, int width,
            int height, double settleSeconds);
// <name>-light.png and <name>-dark.png in the folder.
void renderLightAndDark(QQmlComponent& view, const QString& name, const QString& folder,
                        const QString& title, int width, int height);
// <name>.png in the theme, in its forced scheme or light; the current theme
// is the theme store's again afterwards.
void renderThemed(QQmlComponent& view, const QString& name, const QString& themeID,
                  const QString& folder, const QString& title, int width, int height);
// Puts the theme store's theme back as the current theme (nothing else of applying).
void restoreCurrentTheme();
void quit();

} // namespace korvel::KorvelSnapshot
