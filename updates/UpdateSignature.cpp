/*
 * Decodes a Base64 signature strictly and checks it with OpenSSL's one-call Ed25519 verification.
 * isWellFormed and verify share one decoder, so they agree on which texts have the form of a
 * signature. Malformed input and a failed OpenSSL setup both come out as false.
 */
#include "UpdateSignature.h"

#include <openssl/evp.h>

#include <memory>
#include <optional>

namespace korvel {
namespace {

constexpr qsizetype signatureBytes = 64;
constexpr qsizetype publicKeyBytes = 32;

std::optional<QByteArray> decodeSignature(const QString& text) {
    // Qt's decoder accepts text without its "=" padding, so the length is tested here: 64 bytes
    // take 88 characters, and the unpadded 86 are refused.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || (*decoded).size() != signatureBytes) {
        return std::nullopt;
    }
    return *decoded;
}

} // namespace

bool UpdateSignature::isWellFormed(const QString& signatureBase64) {
    return decodeSignature(signatureBase64).has_value();
}

bool UpdateSignature::verify(const QByteArray& publicKey, const QString& signatureBase64,
                             std::span<const std::byte> bytes) {
    const std::optional<QByteArray> signature = decodeSignature(signatureBase64);
    if (!signature || publicKey.size() != publicKeyBytes) {
        return false;
    }
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    size_t(publicKey.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; OpenSSL requires null here.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // Compared with 1 because errors can be negative, which would count as true.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                            size_t(signature->size()), reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size()) == 1;
}

} // namespace korvel
