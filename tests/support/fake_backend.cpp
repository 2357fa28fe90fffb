/*
 * Takes each HTTP request along one fixed path: answer() records it, checks the prefix and the
 * token, then tries the queued scripts and last the routes, with matches() comparing path segments
 * for both. The constructor fills the route table from the resource functions, and a kept list, or
 * a kept route without ids, also leaves a preparer that makes its answer ahead of any request. The
 * handlers share the store and the issued tokens. The store should be filled before
 * prepareKeptAnswers(), since a later change can make the prepared answers stale.
 */
#include "support/fake_backend.h"

#include "support/fake_resources.h"
#include "support/http_server_adapter.h"

#include <QDebug>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString apiPrefix = u"/api"_s;
const QString idSegment = u"{id}"_s;
const QByteArray bearer = "Bearer ";

/** The token of an "Authorization: Bearer <token>" header; empty when there is none. */
QByteArray bearerToken(const FakeRequest &request)
{
    const QByteArray authorization = request.header("authorization");
    return authorization.startsWith(bearer) ? authorization.mid(bearer.size()) : QByteArray();
}

/** The requests a real server answers without a token: the sign-in alone. */
bool isOpen(const FakeRequest &request)
{
    return request.method == "POST" && request.path == apiPrefix + u"/auth/login"_s;
}

QByteArray methodName(FakeBackend::Method method)
{
    switch (method) {
    case FakeBackend::Method::Get:
        return "GET";
    case FakeBackend::Method::Post:
        return "POST";
    case FakeBackend::Method::Put:
        return "PUT";
    case FakeBackend::Method::Patch:
        return "PATCH";
    case FakeBackend::Method::Delete:
        return "DELETE";
    }
    return {};
}

} // namespace

FakeBackend::FakeBackend(QObject *parent)
    : QObject(parent)
    , _server(std::make_unique<HttpServerAdapter>([this](const FakeRequest &request) { return answer(request); },
          [this] {
              // The count goes up before the signal, so a slot that reads answered() sees this
              // answer included.
              ++_answered;
              Q_EMIT answerDelivered();
          }))
{
    // These routes are registered first and the first match wins, so a test can't replace one with
    // route(); it uses script() for that.
    addArticleRoutes(*this);
    addAccountRoutes(*this);
    addDirectoryRoutes(*this);
    addShipmentRoutes(*this);
    addFinanceRoutes(*this);
    addShopRoutes(*this);
}

// Defined here because the header only declares HttpServerAdapter, and the unique_ptr needs the
// complete type to delete it.
FakeBackend::~FakeBackend() = default;

bool FakeBackend::start(quint16 port)
{
    const auto listening = _server->listen(port);
    if (!listening)
        return false;
    // The port really taken is stored, not the one asked for: with port 0 the two differ, and
    // baseUrl() needs the real one.
    _port = *listening;
    return true;
}

bool FakeBackend::startTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    _server->useTls(configuration);
    // The TLS configuration is handed over before listening starts. The flag takes the result of
    // start(), so baseUrl() says "https" only once the server listens.
    _tls = start(port);
    return _tls;
}

QString FakeBackend::baseUrl() const
{
    return (_tls ? u"https://127.0.0.1:%1"_s : u"http://127.0.0.1:%1"_s).arg(_port) + apiPrefix;
}

QUrl FakeBackend::url(const QString &path) const
{
    return QUrl(baseUrl() + path);
}

bool FakeBackend::waitForAnswered(int count, int timeoutMs)
{
    // The count is a total since the start, not a number of further answers: after three answers,
    // waiting for 1 succeeds without a new one, and the next answer needs 4.
    if (!QTest::qWaitFor([&] { return _answered >= count; }, timeoutMs))
        return false;
    // The bytes are in the client's socket; its network thread reads them and queues the reply's signals
    // to this thread. A few turns of the event loop let them, the coroutines they resume and any request
    // those start run, also in a build slowed down by the sanitizers.
    for (int turn = 0; turn < 5; ++turn)
        QTest::qWait(10);
    return true;
}

QString FakeBackend::issueToken(qint64 userId)
{
    const QString token = u"demo-token-%1"_s.arg(userId);
    issueToken(token);
    return token;
}

void FakeBackend::issueToken(const QString &token)
{
    _tokens.insert(token.toUtf8());
}

bool FakeBackend::carriesIssuedToken(const FakeRequest &request) const
{
    const QByteArray token = bearerToken(request);
    // A request without a bearer header yields an empty token. The first test refuses it even if
    // an empty token was ever issued.
    return !token.isEmpty() && _tokens.contains(token);
}

void FakeBackend::endTokenOf(const FakeRequest &request)
{
    _tokens.remove(bearerToken(request));
}

void FakeBackend::route(Method method, const QString &pattern, Handler handler)
{
    _routes.append({compile(method, pattern), std::move(handler)});
}

void FakeBackend::keptRoute(const QString &pattern, Handler handler)
{
    struct Kept
    {
        quint64 generation;
        FakeResponse response;
    };
    // The answer function is copied into the preparer and the route. The shared pointer gives both
    // copies one map, so what the preparer makes is what the route finds.
    auto kept = std::make_shared<std::map<Ids, Kept>>();
    auto answer = [this, handler = std::move(handler), kept](const FakeRequest &request, const Ids &ids) {
        const quint64 generation = _store.generation();
        // An entry counts only for the generation it was made in. A stale one stays in the map
        // until the next request for the same ids overwrites it.
        if (const auto found = kept->find(ids); found != kept->end() && found->second.generation == generation)
            return found->second.response;
        FakeResponse response = handler(request, ids);
        (*kept)[ids] = Kept {generation, response};
        return response;
    };
    // A pattern with ids can't be prepared, as its ids are known only from a request. The prepared
    // request has no query, headers or body, so the handler must not depend on them.
    if (!pattern.contains(idSegment))
        _preparers.append([answer, pattern] {
            FakeRequest request;
            request.method = "GET";
            request.path = apiPrefix + pattern;
            static_cast<void>(answer(request, {}));
        });
    // The move comes last because the preparer above copies the same function.
    route(Method::Get, pattern, std::move(answer));
}

void FakeBackend::keptList(const QString &pattern, FakeListAnswer answer)
{
    Q_ASSERT_X(!pattern.contains(idSegment), "FakeBackend", "a kept list is the same for every request");
    const std::shared_ptr<FakeKeptList> list = FakeKeptList::create(_store, std::move(answer));
    _lists.insert(pattern, list);
    _preparers.append([list] { list->prepare(); });
    route(Method::Get, pattern,
        [list](const FakeRequest &, const Ids &) { return FakeResponse::bytes(list->answer(), "application/json"); });
}

QByteArray FakeBackend::listAnswerAnew(const QString &pattern) const
{
    const auto list = _lists.value(pattern);
    return list ? list->answerAnew() : QByteArray();
}

void FakeBackend::prepareKeptAnswers()
{
    // No exception is caught here, unlike in answer(): a handler that throws ends the loop and the
    // exception reaches the caller.
    for (const auto &prepare : std::as_const(_preparers))
        prepare();
}

void FakeBackend::script(Method method, const QString &pattern, FakeResponse response)
{
    _scripts.append({compile(method, pattern), std::move(response)});
}

FakeBackend::Pattern FakeBackend::compile(Method method, const QString &pattern)
{
    Q_ASSERT_X(pattern.startsWith(u'/'), "FakeBackend", "a route pattern starts with a slash");
    // The leading slash gives an empty first segment: "/articles/{id}" becomes "", "articles",
    // "{id}". Request paths are split the same way, so the segments line up.
    return {method, pattern.split(u'/')};
}

bool FakeBackend::matches(const Pattern &pattern, const QByteArray &method, const QStringList &segments, Ids *ids)
{
    // The segment counts must be equal, so "/articles/" with its empty last segment does not match
    // "/articles".
    if (methodName(pattern.method) != method || pattern.segments.size() != segments.size())
        return false;
    Ids found;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &expected = pattern.segments.at(i);
        const QString &segment = segments.at(i);
        if (expected != idSegment) {
            if (expected != segment)
                return false;
            continue;
        }
        // toLongLong alone would take a sign, so "-3" is ruled out here first. A number too large
        // for qint64, such as 9223372036854775808, leaves ok false and does not match either.
        const bool digits
            = !segment.isEmpty() && std::all_of(segment.begin(), segment.end(), [](QChar c) { return c.isDigit(); });
        bool ok = false;
        const qint64 id = digits ? segment.toLongLong(&ok) : 0;
        if (!ok)
            return false;
        found.append(id);
    }
    // The ids are written only after the whole path matched; a failed match leaves the caller's
    // list alone.
    if (ids)
        *ids = found;
    return true;
}

FakeResponse FakeBackend::answer(const FakeRequest &request)
{
    // Recorded before any check, so requests() also holds those refused with 401 or 404.
    _requests.append(request);
    Q_EMIT requestReceived(request);

    // The slash is part of the test so that a path such as "/apiary" is not taken for one under
    // "/api".
    if (request.path != apiPrefix && !request.path.startsWith(apiPrefix + u'/'))
        return FakeResponse::notFound();
    if (!isOpen(request) && !carriesIssuedToken(request))
        return FakeResponse::message(u"Unauthenticated."_s, 401);
    // "/api/articles/7" loses its prefix and splits into "", "articles", "7".
    const QStringList segments = request.path.mid(apiPrefix.size()).split(u'/');

    for (auto script = _scripts.begin(); script != _scripts.end(); ++script) {
        if (matches(script->pattern, request.method, segments, nullptr)) {
            // The response is moved out before the erase destroys its script. The immediate return
            // matters too, as the erase invalidates the loop's iterator.
            FakeResponse response = std::move(script->response);
            _scripts.erase(script);
            return response;
        }
    }

    for (const Route &route : std::as_const(_routes)) {
        Ids ids;
        if (!matches(route.pattern, request.method, segments, &ids))
            continue;
        try {
            // The first match decides, even when its handler answers 404; later routes are not
            // tried.
            return route.handler(request, ids);
        } catch (const nlohmann::json::exception &error) {
            // A body that is not the JSON the handler reads: a real back end refuses it too.
            return FakeResponse::message(QString::fromUtf8(error.what()), 400);
        } catch (const std::exception &error) {
            qWarning().noquote() << "fake back end:" << request.method << request.path << "failed:" << error.what();
            return FakeResponse::message(QString::fromUtf8(error.what()), 500);
        }
    }
    return FakeResponse::notFound();
}
