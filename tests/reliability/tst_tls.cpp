// The client against a local HTTPS back end whose certificate is self-signed, made for the test by the
// openssl program: the connection is refused (connection text) and nothing of the request, the token least
// of all, reaches the server, unless the test trusts that very certificate; trusting it leaves the name
// check on.

#include "app/models/api_response.h"
#include "app/models/user.h"
#include "app/services/bases/base_service.h"
#include "app/services/bases/request.h"
#include "app/services/shipment/distribution_service.h"
#include "app/services/shipment/shipment_service.h"

#include <QCoroTask>
#include <QDir>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString token = u"tok-Tls-9"_s;

struct Identity
{
    Identity() = default;
    Identity(QSslCertificate c, QSslKey k) : certificate(std::move(c)), key(std::move(k)) { }
    QSslCertificate certificate;
    QSslKey key;
};

/// A fresh self-signed certificate for `subjectAltName` (such as "IP:127.0.0.1"), made by openssl.
Identity makeIdentity(const QString &folder, const QString &name, const QString &subjectAltName)
{
    const QString keyPath = folder + u'/' + name + u".key"_s;
    const QString certificatePath = folder + u'/' + name + u".pem"_s;
    QProcess openssl;
    openssl.start(u"openssl"_s,
        {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s,
            u"-days"_s, u"1"_s, u"-subj"_s, u"/CN=Tramelo test "_s + name, u"-addext"_s,
            u"subjectAltName="_s + subjectAltName, u"-keyout"_s, keyPath, u"-out"_s, certificatePath});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return Identity();
    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
        return Identity();
    return Identity(QSslCertificate(&certificateFile, QSsl::Pem), QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
}

/// A one-route HTTPS server: every request gets a 200 answer with an empty shipment list; it keeps every
/// byte it could decrypt.
class TlsBackend : public QObject
{
public:
    explicit TlsBackend(const Identity &identity)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(identity.certificate);
        tls.setPrivateKey(identity.key);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        _server.setSslConfiguration(tls);
        QObject::connect(&_server, &QSslServer::startedEncryptionHandshake, this, [this] { ++connections; });
        // Only a connection whose handshake succeeded is handed over.
        QObject::connect(&_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    received += socket->readAll();
                    if (!received.contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 16\r\n"
                                  "Connection: close\r\n\r\n{\"shipments\":[]}");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listen() { return _server.listen(QHostAddress::LocalHost); }
    QString baseUrl(const QString &host = u"127.0.0.1"_s) const
    {
        return u"https://%1:%2/api"_s.arg(host).arg(_server.serverPort());
    }

    QByteArray received;
    int connections = 0;

private:
    QSslServer _server;
};

} // namespace

class TlsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir _folder;
    Identity _server; // for 127.0.0.1
    Identity _other; // another self-signed certificate, for the same address
    Identity _wrongName; // for another name only

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        if (QStandardPaths::findExecutable(u"openssl"_s).isEmpty())
            QSKIP("the openssl program is not installed");
        QVERIFY(_folder.isValid());
        _server = makeIdentity(_folder.path(), u"server"_s, u"IP:127.0.0.1"_s);
        _other = makeIdentity(_folder.path(), u"other"_s, u"IP:127.0.0.1"_s);
        _wrongName = makeIdentity(_folder.path(), u"elsewhere"_s, u"DNS:elsewhere.example"_s);
        QVERIFY(!_server.certificate.isNull() && !_server.key.isNull());
        QVERIFY(!_other.certificate.isNull() && !_wrongName.certificate.isNull());
        QVERIFY(QCoro::waitFor(logout()));
        User user = User::fromJson(Json {{"id", 1}, {"company", {{"id", 2}}}});
        QVERIFY(QCoro::waitFor(saveSignIn(token, user)));
    }

    void cleanupTestCase()
    {
        api::setExtraTrustedCertificatesForTesting({});
        QCoro::waitFor(logout());
    }

    void cleanup() { api::setExtraTrustedCertificatesForTesting({}); }

    void certificateMustBeTrusted_data()
    {
        QTest::addColumn<int>("served"); // 0: the server's certificate, 1: the name-mismatched one
        QTest::addColumn<int>("trusted"); // -1: nothing more than the system's; 0, 1, 2: that certificate
        QTest::addColumn<bool>("accepted");
        QTest::newRow("self-signed, not trusted") << 0 << -1 << false;
        QTest::newRow("another certificate trusted") << 0 << 1 << false;
        QTest::newRow("trusted, name does not match") << 2 << 2 << false;
        QTest::newRow("that certificate trusted") << 0 << 0 << true;
    }

    void certificateMustBeTrusted()
    {
        QFETCH(int, served);
        QFETCH(int, trusted);
        QFETCH(bool, accepted);
        const Identity *identities[] = {&_server, &_other, &_wrongName};
        TlsBackend backend(*identities[served]);
        QVERIFY(backend.listen());
        api::setApiBaseUrlForTesting(backend.baseUrl());
        if (trusted >= 0)
            api::setExtraTrustedCertificatesForTesting({identities[trusted]->certificate});

        const auto response = QCoro::waitFor(getShipments());
        if (accepted) {
            QCOMPARE(response.errorMessage, std::nullopt);
            QVERIFY(backend.received.contains("Authorization: Bearer " + token.toUtf8()));
        } else {
            QCOMPARE(response.errorMessage, std::optional(ApiTexts::connection));
            QVERIFY(backend.connections > 0); // the client did reach the server, and stopped at its certificate
            // The calls that show the fault's own description say, in the user's words, why.
            QCOMPARE(QCoro::waitFor(addDistribution({{"shipment_id", 1}})).errorMessage,
                std::optional(api::FaultTexts::certificateRefused));
            QCOMPARE(backend.received, QByteArray());
        }
    }
};

QTEST_GUILESS_MAIN(TlsTest)
#include "tst_tls.moc"
