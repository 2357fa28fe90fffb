#pragma once
// The fake back end for tests and local trials: an HTTP server on 127.0.0.1 that serves the back end's
// resources from an in-memory store to the bearer of a token it issued, lets a test script the next answers of
// a route, and records every request it receives.

#include "support/fake_http.h"
#include "support/fake_kept_list.h"
#include "support/fake_store.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class HttpServerAdapter;

/** The back end under "/api", seeded with the fixtures under ":/fake/". Routes are patterns relative to
    "/api" in which "{id}" stands for one path segment of decimal digits: "/shipments/{id}/lines/{id}".
    As a real server, it answers every request under "/api" but the sign-in with 401 {"message":
    "Unauthenticated."} unless it carries "Authorization: Bearer " and a token it issued and no sign-out ended;
    that check comes before the scripted answers and the routes. */
class FakeBackend : public QObject
{
    Q_OBJECT

public:
    enum class Method { Get, Post, Put, Patch, Delete };
    /** The "{id}" segments of the matched path, left to right. */
    using Ids = QList<qint64>;
    using Handler = std::function<FakeResponse(const FakeRequest &request, const Ids &ids)>;

    /** Registers every resource and seeds the store; call start() to listen. */
    explicit FakeBackend(QObject *parent = nullptr);
    ~FakeBackend() override;

    /** Listens on 127.0.0.1; port 0 (the tests' choice) takes a free port. False when it cannot listen. */
    bool start(quint16 port = 0);
    /** As start(), over HTTPS with this certificate and its key (a benchmark's local TLS server). */
    bool startTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port = 0);
    quint16 port() const { return _port; }
    /** "http://127.0.0.1:<port>/api" ("https://" once started over TLS), without a slash at the end. */
    QString baseUrl() const;
    /** The base URL followed by a path such as "/articles?x=1". */
    QUrl url(const QString &path) const;

    /** Adds a route; a later route with the same method and pattern never wins over an earlier one. */
    void route(Method method, const QString &pattern, Handler handler);
    /** Adds a GET route whose answer depends on the store and the path's ids alone: it is made once and its
        bytes are kept, and answered again, until the store changes. */
    void keptRoute(const QString &pattern, Handler handler);
    /** Adds a GET route answering a list of views of one collection's records (FakeKeptList): each view is
        kept as bytes and made again only when a change of the store can alter it. */
    void keptList(const QString &pattern, FakeListAnswer answer);
    /** The answer of the kept list at this pattern made from the store alone, without any kept bytes: what
        its route must answer. Empty when there is no such list. */
    QByteArray listAnswerAnew(const QString &pattern) const;
    /** Makes the kept answers of the routes without ids now, so that the first request of each is answered
        from bytes too (the fake-backend program calls it once its store is filled). */
    void prepareKeptAnswers();
    FakeStore &store() { return _store; }

    /** The token the sign-in gives the user of this id ("demo-token-<id>"), accepted from now on, until a sign-out
        sends it: what the sign-in route issues, and what a test signs in with without a request. */
    QString issueToken(qint64 userId);
    /** A token of the test's own choosing, accepted from now on, until a sign-out sends it. */
    void issueToken(const QString &token);
    /** Whether the request carries "Authorization: Bearer <token>" with a token issued and not ended. */
    bool carriesIssuedToken(const FakeRequest &request) const;
    /** Ends the token that the request carries, as the server's sign-out does. */
    void endTokenOf(const FakeRequest &request);

    /** Queues one answer for the next request matching method and pattern ("/articles/{id}" matches any id,
        "/articles/3" only that one), whether or not a route exists for it. Each scripted answer is used once,
        in the order given, before the route's handler. */
    void script(Method method, const QString &pattern, FakeResponse response);

    /** Every request received since the start or the last clearRequests(), in order of arrival. */
    const QList<FakeRequest> &requests() const { return _requests; }
    void clearRequests() { _requests.clear(); }

    /** How many complete answers have been written to the client in full since the start: scripted ones,
        routed ones and refusals alike; a dropped, unfinished or never-sent answer is not counted. A test
        that must show something did NOT happen after an answer waits for this count, then looks. */
    int answered() const { return _answered; }
    /** Waits until answered() reaches count, then lets the client take the answers in (its network thread
        hands them to the event loop); false when the count is not reached within the time-out. */
    bool waitForAnswered(int count, int timeoutMs = 5000);

Q_SIGNALS:
    void requestReceived(const FakeRequest &request);
    /** One more complete answer has been written; answered() is already counted. */
    void answerDelivered();

private:
    struct Pattern
    {
        Method method;
        QStringList segments; // "{id}" or a literal
    };
    struct Route
    {
        Pattern pattern;
        Handler handler;
    };
    struct Script
    {
        Pattern pattern;
        FakeResponse response;
    };

    static Pattern compile(Method method, const QString &pattern);
    static bool matches(const Pattern &pattern, const QByteArray &method, const QStringList &segments, Ids *ids);
    FakeResponse answer(const FakeRequest &request);

    std::unique_ptr<HttpServerAdapter> _server;
    quint16 _port = 0;
    bool _tls = false;
    FakeStore _store;
    QList<Route> _routes;
    QList<std::function<void()>> _preparers;
    QHash<QString, std::shared_ptr<FakeKeptList>> _lists;
    QList<Script> _scripts;
    QSet<QByteArray> _tokens;
    QList<FakeRequest> _requests;
    int _answered = 0;
};
