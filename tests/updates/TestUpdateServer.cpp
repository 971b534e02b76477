/*
 * Makes throwaway keys and certificates with OpenSSL and answers HTTPS requests with canned
 * responses. TestCertificates::make signs a server certificate with an authority of its own and
 * hands both to Qt as PEM text; the server's constructor installs that certificate with its key
 * and listens on loopback. Accepted sockets go to serve(), which notes the requested path, looks
 * up the response set for it and closes the connection. TestSigningKey stands apart and signs
 * bytes with Ed25519. Steps passed through require() end in an exception when they fail.
 */
#include "TestUpdateServer.h"

#include <QSslConfiguration>
#include <QSslSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace korvel::test {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Certificate = std::unique_ptr<X509, X509Free>;

void require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

// OpenSSL parses value in its configuration syntax, such as "critical,CA:FALSE". The context
// carries both certificates because the key identifiers are worked out from them: "hash" from the
// subject's public key, "keyid:always" from the issuer's own subject key identifier.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension && X509_add_ext(certificate, extension, -1) == 1, "extension");
    // X509_add_ext stored a copy, so the original is still ours to free.
    X509_EXTENSION_free(extension);
}

// Without an issuer this makes a self-signed authority; with one, a server certificate signed by
// issuerKey. issuer and issuerKey belong together: one without the other would name a signer whose
// key did not sign.
Certificate makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial) {
    Certificate certificate(X509_new());
    require(certificate && X509_set_version(certificate.get(), 2) == 1, "version");
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    // Starting an hour back keeps a slightly late clock from rejecting a fresh certificate.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    addExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
    if (!issuer) {
        addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(certificate.get(), signer, NID_authority_key_identifier, "keyid:always");
        addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(certificate.get(), signer, NID_ext_key_usage, "serverAuth");
        // Clients match the host they dialled against these names; url() uses the address, so the
        // IP entry is the one that counts there.
        addExtension(certificate.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // The signature covers the whole content, so nothing may be changed after it.
    require(X509_sign(certificate.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return certificate;
}

QByteArray pem(X509* certificate) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* data = nullptr;
    // data points into the BIO's own buffer, so the bytes are copied before BIO_free.
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray text(data, size);
    BIO_free(bio);
    return text;
}

QByteArray pem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase: the key is written in clear so that QSslKey can read it from
    // the PEM text alone.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray text(data, size);
    BIO_free(bio);
    return text;
}

} // namespace

TestCertificates TestCertificates::make() {
    Pkey authorityKey(EVP_EC_gen("P-256"));
    Pkey serverKey(EVP_EC_gen("P-256"));
    require(authorityKey && serverKey, "keys");
    Certificate authority = makeCertificate(authorityKey.get(), "Dustmere Test Authority", nullptr, nullptr, 1);
    Certificate server = makeCertificate(serverKey.get(), "127.0.0.1", authority.get(), authorityKey.get(), 2);
    return {QSslCertificate(pem(authority.get())), QSslCertificate(pem(server.get())),
            QSslKey(pem(serverKey.get()), QSsl::Ec)};
}

struct TestSigningKey::Key {
    Pkey key;
};

TestSigningKey::TestSigningKey() : key_(std::make_unique<Key>()) {
    key_->key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    require(key_->key != nullptr, "ed25519 key");
}

TestSigningKey::~TestSigningKey() = default;

QByteArray TestSigningKey::publicKey() const {
    QByteArray bytes(32, '\0');
    size_t size = size_t(bytes.size());
    require(EVP_PKEY_get_raw_public_key(key_->key.get(), reinterpret_cast<unsigned char*>(bytes.data()), &size) == 1 &&
                size == 32,
            "public key");
    return bytes;
}

QString TestSigningKey::publicKeyBase64() const { return QString::fromLatin1(publicKey().toBase64()); }

QString TestSigningKey::signatureBase64(const QByteArray& bytes) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes internally, so no digest is named and the message goes in with a single
    // EVP_DigestSign call.
    require(EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_->key.get()) == 1, "sign init");
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    require(EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size())) == 1,
            "sign");
    return QString::fromLatin1(signature.toBase64());
}

TestUpdateServer::TestUpdateServer(const TestCertificates& certificates, QObject* parent) : QObject(parent) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificates.server);
    configuration.setPrivateKey(certificates.serverKey);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(configuration);
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (server_.hasPendingConnections()) {
            serve(qobject_cast<QSslSocket*>(server_.nextPendingConnection()));
        }
    });
    // Port 0 lets the system pick a free one, which url() reads back; parallel runs do not
    // collide.
    require(server_.listen(QHostAddress::LocalHost, 0), "listen");
}

QUrl TestUpdateServer::url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void TestUpdateServer::serve(QSslSocket* socket) {
    if (!socket) {
        return;
    }
    // Headers may arrive in several pieces; the shared buffer collects them across readyRead
    // signals until the blank line.
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
        *request += socket->readAll();
        if (!request->contains("\r\n\r\n")) {
            return;
        }
        // "GET /a.xml HTTP/1.1" gives "/a.xml"; a query string stays part of the path, so
        // setResponse must be given it too.
        const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
        const QString path = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
        requested_.append(path);
        const Response response = responses_.value(path, Response{404, "not here", {}, std::nullopt});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\n";
        for (const auto& [name, value] : response.headers) {
            head += name + ": " + value + "\r\n";
        }
        // With a 5-byte body, a contentLength of 9 announces 9 while 5 are sent, which looks like
        // a cut-off download; -1 leaves the header out.
        const qint64 length = response.contentLength.value_or(response.body.size());
        if (length >= 0) {
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
        head += "Connection: close\r\n\r\n";
        socket->write(head + response.body);
        // Closes only after the queued bytes are written; disconnected then deletes the socket,
        // and with it the request buffer held by the lambda.
        socket->disconnectFromHost();
    });
}

} // namespace korvel::test
