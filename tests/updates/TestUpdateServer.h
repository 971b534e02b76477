#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace korvel::test {

// A certificate authority and a server certificate for 127.0.0.1 and
// localhost that it signed, made fresh for each run (EC P-256).
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;

    static TestCertificates make();
};

// An Ed25519 key pair made fresh for each run: it signs test updates the
// way the maker signs releases.
class TestSigningKey {
public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    QByteArray publicKey() const;      // the 32 raw bytes
    QString publicKeyBase64() const;
    QString signatureBase64(const QByteArray& bytes) const;

private:
    struct Key;
    std::unique_ptr<Key> key_;
};

// An HTTPS server on 127.0.0.1 that answers each path with a fixed
// response, one request per connection.
class TestUpdateServer : public QObject {
    Q_OBJECT

public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        // Sends this Content-Length instead of the body's (-1: none at all,
        // the end of the body is the end of the connection).
        std::optional<qint64> contentLength;
    };

    explicit TestUpdateServer(const TestCertificates& certificates, QObject* parent = nullptr);

    QUrl url(const QString& path) const;
    quint16 port() const { return server_.serverPort(); }
    void setResponse(const QString& path, Response response) { responses_.insert(path, std::move(response)); }
    QList<QString> requestedPaths() const { return requested_; }

private:
    void serve(QSslSocket* socket);

    QSslServer server_;
    QHash<QString, Response> responses_;
    QList<QString> requested_;
};

} // namespace korvel::test
