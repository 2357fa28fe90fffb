// No token, password or Authorization header in what the program writes: every message of every logging
// category (Qt's own included, debug level on) and the raw error stream are captured during a sign-in, its
// save, calls that succeed and calls that fail, and searched for the secrets.

#include "app/models/api_response.h"
#include "app/services/bases/base_service.h"
#include "app/services/bases/request.h"
#include "app/services/shipment/distribution_service.h"
#include "app/services/shipment/shipment_service.h"
#include "app/services/user/auth_service.h"
#include "app/services/user/user_service.h"
#include "support/fake_backend.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;
using nlohmann::ordered_json;
using Verb = FakeBackend::Method;

namespace {

const QString password = u"pw-Zq81-secret"_s;
const QString token = u"tok-Xk47-secret"_s;

QString &captured()
{
    static QString messages;
    return messages;
}

void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    captured() += QString::fromUtf8(context.category ? context.category : "") + u": "_s + message + u'\n';
}

/// Sends the error stream (file descriptor 2) to a temporary file while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        _file.open();
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        ::dup2(_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QByteArray restore()
    {
        if (_saved >= 0) {
            std::fflush(stderr);
            ::dup2(_saved, STDERR_FILENO);
            ::close(_saved);
            _saved = -1;
        }
        _file.seek(0);
        return _file.readAll();
    }

private:
    QTemporaryFile _file;
    int _saved = -1;
};

ordered_json signInAnswer()
{
    return {{"token", token.toStdString()},
        {"user", {{"id", 1}, {"name", "Awa"}, {"username", "awa"}, {"company", {{"id", 2}, {"name", "Tramelo"}}}}}};
}

} // namespace

class SecretsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void secretsAreNeverWritten()
    {
        // The fake back end's own server logs the requests it receives; it is the test's, not the program's.
        QLoggingCategory::setFilterRules(u"*.debug=true\nqt.httpserver*=false"_s);
        captured().clear();
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        QByteArray errorStream;
        {
            StderrCapture stderrCapture;
            QCoro::waitFor(logout());
            FakeBackend backend;
            QVERIFY(backend.start());
            api::setApiBaseUrlForTesting(backend.baseUrl());

            backend.issueToken(token); // the sign-in answer below is scripted: the back end has to know its token
            backend.script(Verb::Post, u"/auth/login"_s, FakeResponse::json(signInAnswer()));
            const auto signIn = QCoro::waitFor(AuthService::login(u"awa"_s, password));
            QCOMPARE(signIn.errorMessage, std::nullopt);
            QVERIFY(QCoro::waitFor(saveSignIn(*signIn.token, *signIn.data)));
            QCOMPARE(QCoro::waitFor(getToken()), token);

            // A refused sign-in, answers that fail in every way, and a fault shown with its own text.
            backend.script(Verb::Post, u"/auth/login"_s,
                FakeResponse::json({{"errors", {{"password", {"Mot de passe incorrect"}}}}}, 422));
            QVERIFY(QCoro::waitFor(AuthService::login(u"awa"_s, password)).errorMessage);
            backend.script(Verb::Get, u"/shipments"_s, FakeResponse::message(u"Unauthenticated."_s, 401));
            QCOMPARE(QCoro::waitFor(getShipments()).errorMessage, std::optional(ApiTexts::authorisation));
            backend.script(Verb::Get, u"/shipments"_s, FakeResponse::bytes("<html>boom</html>", "text/html", 500));
            QCOMPARE(QCoro::waitFor(getShipments()).errorMessage, std::optional(ApiTexts::connection));
            backend.script(Verb::Post, u"/distributions"_s, FakeResponse::dropped());
            const auto distribution = QCoro::waitFor(addDistribution({{"shipment_id", 1}}));
            QVERIFY(distribution.errorMessage);
            QVERIFY(!distribution.errorMessage->contains(token));
            QVERIFY(!distribution.errorMessage->contains(u"Authorization"_s, Qt::CaseInsensitive));
            QCOMPARE(QCoro::waitFor(getUserDetails()).errorMessage, std::nullopt);

            // The secret went over the wire, so the search below is not vacuous.
            const FakeRequest &sent = backend.requests().constLast();
            QCOMPARE(sent.header("Authorization"), "Bearer " + token.toUtf8());
            QVERIFY(backend.requests().constFirst().body.contains(password.toUtf8()));

            QVERIFY(QCoro::waitFor(logout()));
            errorStream = stderrCapture.restore();
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        const QString output = captured() + QString::fromUtf8(errorStream);
        QVERIFY2(!output.isEmpty(), "nothing was captured: the search below would prove nothing");
        for (const QString &line : output.split(u'\n'))
            for (const QString &secret : {token, password, u"Bearer"_s, u"Authorization"_s})
                if (line.contains(secret, Qt::CaseInsensitive))
                    qWarning("written: %s", qPrintable(line.left(300)));
        for (const QString &secret : {token, password, u"Bearer"_s, u"Authorization"_s})
            QVERIFY2(!output.contains(secret, Qt::CaseInsensitive), qPrintable(u"written: "_s + secret));
    }
};

QTEST_GUILESS_MAIN(SecretsTest)
#include "tst_secrets.moc"
