#pragma once
// A certificate authority of a benchmark's own and a server certificate it signed for 127.0.0.1, made by the openssl
// program in a temporary folder: what a local TLS server shows, and what the client is told to trust (its
// verification stays on: the name, the dates and the chain are checked as against a real server).

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace bench {

class TestAuthority
{
public:
    /** Makes both; `why` says what failed, empty when all is well. */
    explicit TestAuthority(QString *why)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
            *why = QStringLiteral("the openssl program is not installed");
            return;
        }
        if (!_folder.isValid()) {
            *why = QStringLiteral("no temporary folder");
            return;
        }
        const QString ecKey = QStringLiteral("ec:") + path("parameters.pem");
        const bool made = openssl({QStringLiteral("ecparam"), QStringLiteral("-name"), QStringLiteral("prime256v1"),
                              QStringLiteral("-out"), path("parameters.pem")})
            // The authority: a self-signed certificate that may sign others.
            && openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), ecKey,
                QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                QStringLiteral("/CN=Tramelo benchmark authority"), QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"), QStringLiteral("-keyout"),
                path("authority.key"), QStringLiteral("-out"), path("authority.pem")})
            // The server's request, then its certificate signed by the authority for 127.0.0.1.
            && openssl({QStringLiteral("req"), QStringLiteral("-newkey"), ecKey, QStringLiteral("-nodes"),
                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), path("server.key"),
                QStringLiteral("-out"), path("server.csr")})
            && writeExtensions()
            && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path("server.csr"),
                QStringLiteral("-CA"), path("authority.pem"), QStringLiteral("-CAkey"), path("authority.key"),
                QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-extfile"), path("server.ext"), QStringLiteral("-out"), path("server.pem")});
        QFile authority(path("authority.pem"));
        if (!made || !authority.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("openssl did not make the test certificates");
            return;
        }
        authorityPem = authority.readAll();
        authorityCertificate = QSslCertificate(authorityPem, QSsl::Pem);
        if (authorityCertificate.isNull())
            *why = QStringLiteral("the test authority's certificate cannot be read");
    }

    /** The authority's certificate (a PEM file). */
    QString authorityFile() const { return path("authority.pem"); }
    /** The server's certificate and key (PEM files). */
    QString serverCertificateFile() const { return path("server.pem"); }
    QString serverKeyFile() const { return path("server.key"); }

    QByteArray authorityPem;
    QSslCertificate authorityCertificate;

private:
    QString path(const char *name) const { return _folder.filePath(QString::fromLatin1(name)); }

    bool openssl(const QStringList &arguments) const
    {
        QProcess process;
        process.start(QStringLiteral("openssl"), arguments);
        const bool done
            = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!done)
            qWarning("openssl %s: %s", qPrintable(arguments.join(u' ')), process.readAllStandardError().constData());
        return done;
    }

    bool writeExtensions() const
    {
        QFile file(path("server.ext"));
        return file.open(QIODevice::WriteOnly)
            && file.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                          "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n")
            > 0;
    }

    QTemporaryDir _folder;
};

} // namespace bench
