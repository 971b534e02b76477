/*
 * Converts between raw path bytes and Qt's URLs and strings. Paths need not be valid UTF-8, so
 * they travel percent-encoded; only displayString gives text meant for reading, not for turning
 * back into a path.
 */
#include "core/PathUrl.h"

#include "base/Text.h"

#include <QByteArray>

namespace dustmere::app {

QUrl fileUrl(std::string_view path) {
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

std::optional<std::string> localPath(const QUrl& url) {
    // A file URL naming another machine is no path here, and no path holds a NUL.
    const QString host = url.host();
    if (!url.isLocalFile() || !(host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)) {
        return std::nullopt;
    }
    // The fully encoded path is plain ASCII, so Latin-1 loses nothing and decoding restores the
    // exact bytes.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    if (bytes.isEmpty() || bytes.contains('\0')) {
        return std::nullopt;
    }
    return bytes.toStdString();
}

QString displayString(std::string_view bytes) { return QString::fromStdString(displayText(bytes)); }

// Unlike fileUrl, this encodes the slash too: "a b/c" becomes "a%20b%2Fc", which keyBytes turns
// back.
QString byteKey(std::string_view bytes) {
    return QString::fromLatin1(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toPercentEncoding());
}

std::string keyBytes(const QString& key) { return QByteArray::fromPercentEncoding(key.toLatin1()).toStdString(); }

} // namespace dustmere::app
