#include "core/PathUrl.h"

#include "base/Text.h"

#include <QByteArray>

namespace dustmere::app {

QUrl fileUrl(std::string_view path) {
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

std::optional<std::string> localPath(const QUrl& url) {
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    return bytes.toStdString();
}

QString displayString(std::string_view bytes) { return QString::fromStdString(displayText(bytes)); }

} // namespace dustmere::app
