#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <string>
#include <string_view>

// Paths are bytes that need not be valid UTF-8. Between C++ and QML they
// travel as file URLs, whose percent-encoding keeps every byte; text made for
// display is never used to reach a file again.
namespace dustmere::app {

QUrl fileUrl(std::string_view path);
// The exact bytes of a local file URL's path; nothing for other URLs, for a
// file URL naming another host and for a path holding a NUL byte.
std::optional<std::string> localPath(const QUrl& url);
// Text to show for a name or path (undecodable bytes become U+FFFD).
QString displayString(std::string_view bytes);
// An identifier made of bytes (a rule's, which may hold a path) as text for
// QML to hand back, and its bytes again: percent-encoded, so nothing is lost.
QString byteKey(std::string_view bytes);
std::string keyBytes(const QString& key);

} // namespace dustmere::app
