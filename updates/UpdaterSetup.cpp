/*
 * Turns the build settings and an optional feed passed by the caller into a verdict: ready with a
 * feed, or disabled with a reason. resolve() settles the feed first, then the key, and stops at
 * the first failure. The verdict holds one of the two outcomes, so feedURL() and reason() never
 * both have a value.
 */
#include "UpdaterSetup.h"

namespace korvel {
namespace {

std::optional<QString> stringEntry(const QVariantMap& info, const char* key) {
    const QVariant value = info.value(QLatin1String(key));
    // A missing key yields an invalid QVariant, so this one test covers both absent entries and
    // those of another type, which toString() might otherwise convert.
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<QUrl> feedEntry(const QVariantMap& info) {
    const std::optional<QString> text = stringEntry(info, UpdaterSetup::feedURLKey);
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

// Standard Base64 only: no white space inside, no missing padding.
std::optional<QByteArray> decodeKey(const QString& text) {
    // Qt's decoder accepts input without its padding, so the length is checked here.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return *decoded;
}

} // namespace

std::optional<QByteArray> UpdaterSetup::publicKey(const QVariantMap& info) {
    const std::optional<QString> text = stringEntry(info, publicKeyKey);
    if (!text) {
        return std::nullopt;
    }
    std::optional<QByteArray> key = decodeKey(text->trimmed());
    // 32 bytes take 44 characters, the last a "="; 43 without it fail in decodeKey().
    if (!key || key->size() != 32) {
        return std::nullopt;
    }
    return key;
}

UpdaterSetup UpdaterSetup::resolve(const QVariantMap& info, const std::optional<QUrl>& feedURL) {
    // A passed feed is final: if it fails the check below, the build's entry isn't tried instead.
    const std::optional<QUrl> feed = feedURL ? feedURL : feedEntry(info);
    if (!feed) {
        return disabled(QStringLiteral("No %1 in the build settings and no feed URL passed to start().")
                            .arg(QLatin1String(feedURLKey)));
    }
    if (feed->scheme().toLower() != QLatin1String("https") || feed->host().isEmpty()) {
        return disabled(QStringLiteral("Feed URL must be https: ") + feed->toString());
    }
    // Checked apart from publicKey(), which returns nothing for both a missing and a malformed
    // key, so that each gets its own reason.
    if (!stringEntry(info, publicKeyKey)) {
        return disabled(QStringLiteral("No %1 in the build settings.").arg(QLatin1String(publicKeyKey)));
    }
    if (!publicKey(info)) {
        return disabled(QStringLiteral("%1 is a placeholder or not a base64 ed25519 public key.")
                            .arg(QLatin1String(publicKeyKey)));
    }
    // Only the feed is kept; the key has to be fetched through publicKey().
    return ready(*feed);
}

std::optional<QUrl> UpdaterSetup::feedURL() const {
    if (const auto* ready = std::get_if<Ready>(&verdict_)) {
        return ready->feedURL;
    }
    return std::nullopt;
}

std::optional<QString> UpdaterSetup::reason() const {
    if (const auto* disabled = std::get_if<Disabled>(&verdict_)) {
        return disabled->reason;
    }
    return std::nullopt;
}

} // namespace korvel
