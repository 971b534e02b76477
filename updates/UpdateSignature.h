#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <span>

namespace korvel {

// Ed25519 signatures of update files, checked with OpenSSL.
class UpdateSignature {
public:
    // Whether `signatureBase64` (standard Base64 of 64 bytes) is the
    // signature of exactly `bytes` by the 32-byte `publicKey`. Anything
    // malformed is simply not a valid signature.
    static bool verify(const QByteArray& publicKey, const QString& signatureBase64, std::span<const std::byte> bytes);

    // Whether the text is standard Base64 of 64 bytes, the form of a signature.
    static bool isWellFormed(const QString& signatureBase64);
};

} // namespace korvel
