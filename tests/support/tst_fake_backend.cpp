// The fake back end that every client and screen test stands on. If it recorded bytes other than those
// sent, or served a scripted answer twice or to the wrong route, the tests above it would pass or fail for
// the wrong reasons; so each behaviour is checked here through a real QNetworkAccessManager.

#include "support/fake_backend.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;
using Method = FakeBackend::Method;
using Reply = std::unique_ptr<QNetworkReply>;
Q_DECLARE_METATYPE(FakeResponse)

class FakeBackendTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void recordsEveryRequestAsSent();
    void routesByMethodAndPath_data();
    void routesByMethodAndPath();
    void scriptedAnswerArrivesAsScriptedOnce_data();
    void scriptedAnswerArrivesAsScriptedOnce();
    void scriptedAnswersQueuePerRoute();
    void delayedAnswerLetsOtherRequestsThrough();
    void droppedConnectionIsANetworkError();
    void endlessAnswerKeepsTheClientWaiting_data();
    void endlessAnswerKeepsTheClientWaiting();
    void articlesAreKeptInTheStore();
    void keptListFollowsEveryChange_data();
    void keptListFollowsEveryChange();
    void countsOnlyAnswersDeliveredInFull_data();
    void countsOnlyAnswersDeliveredInFull();

private:
    Reply send(
        const QByteArray &method, const QString &path, const QByteArray &body = {}, const FakeHeaders &headers = {});

    std::unique_ptr<FakeBackend> _backend;
    std::unique_ptr<QNetworkAccessManager> _network;
};

void FakeBackendTest::init()
{
    _backend = std::make_unique<FakeBackend>();
    QVERIFY(_backend->start());
    QVERIFY(_backend->port() != 0);
    _network = std::make_unique<QNetworkAccessManager>();
}

void FakeBackendTest::cleanup()
{
    _network.reset();
    _backend.reset();
}

// A path under the host, "/api/..." included, so the tests can also ask outside the base URL.
Reply FakeBackendTest::send(
    const QByteArray &method, const QString &path, const QByteArray &body, const FakeHeaders &headers)
{
    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1"_s.arg(_backend->port()) + path));
    // The raw answer, a redirect included, is what these tests look at.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (method == "GET" && body.isEmpty())
        return Reply(_network->get(request));
    return Reply(_network->sendCustomRequest(request, method, body));
}

int statusOf(const Reply &reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

Json jsonOf(const Reply &reply)
{
    const QByteArray body = reply->readAll();
    return Json::parse(body.begin(), body.end(), nullptr, false);
}

// QCOMPARE cannot print a Json (its conversion operator confuses QTest::toString): compare the texts.
QByteArray text(const Json &json)
{
    return QByteArray::fromStdString(json.dump());
}

void FakeBackendTest::recordsEveryRequestAsSent()
{
    // Every byte value, and more than one read's worth, so a body cut or re-encoded on the way shows.
    QByteArray body;
    for (int i = 0; i < 256; ++i)
        body.append(char(i));
    body.append(QByteArray(200'000, 'x'));
    body.append("fin é");

    Reply upload = send("POST", u"/api/uploads?a=1&b=x%20y"_s, body,
        {{"Authorization", "Bearer abc.def"}, {"Content-Type", "application/octet-stream"}, {"X-Trace", "42"},
            {"X-Empty-Token", "Bearer "}});
    QTRY_VERIFY(upload->isFinished());
    Reply list = send("GET", u"/api/articles"_s, {}, {{"Accept", "application/json"}});
    QTRY_VERIFY(list->isFinished());

    const QList<FakeRequest> requests = _backend->requests();
    QCOMPARE(requests.size(), 2);
    const FakeRequest &first = requests.at(0);
    QCOMPARE(first.method, "POST");
    QCOMPARE(first.path, u"/api/uploads"_s);
    QCOMPARE(first.query, u"a=1&b=x%20y"_s);
    QCOMPARE(first.header("authorization"), "Bearer abc.def");
    QCOMPARE(first.header("Content-Type"), "application/octet-stream");
    QCOMPARE(first.header("x-trace"), "42");
    // QHttpServer trims the blank at the end: a client test cannot see "Bearer " with nothing after it here.
    QCOMPARE(first.header("X-Empty-Token"), "Bearer");
    QCOMPARE(first.header("Content-Length"), QByteArray::number(body.size()));
    QVERIFY(!first.hasHeader("Accept-Charset"));
    QCOMPARE(first.body.size(), body.size());
    QVERIFY(first.body == body);

    const FakeRequest &second = requests.at(1);
    QCOMPARE(second.method, "GET");
    QCOMPARE(second.path, u"/api/articles"_s);
    QCOMPARE(second.query, QString());
    QCOMPARE(second.header("Accept"), "application/json");
    QVERIFY(second.body.isEmpty());

    _backend->clearRequests();
    QVERIFY(_backend->requests().isEmpty());
    Reply again = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(again->isFinished());
    QCOMPARE(_backend->requests().size(), 1);
}

void FakeBackendTest::routesByMethodAndPath_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    const QByteArray notFound = R"({"message":"Not Found"})";
    QTest::newRow("ids of a nested path")
        << QByteArray("GET") << u"/api/shipments/12/lines/345"_s << 200 << QByteArray(R"({"ids":[12,345]})");
    QTest::newRow("an id beyond 32 bits") << QByteArray("GET") << u"/api/shipments/9007199254740993/lines/1"_s << 200
                                          << QByteArray(R"({"ids":[9007199254740993,1]})");
    QTest::newRow("same path, other method")
        << QByteArray("PATCH") << u"/api/shipments/12/lines/345"_s << 200 << QByteArray(R"({"patched":[12,345]})");
    QTest::newRow("an id missing") << QByteArray("GET") << u"/api/shipments/12/lines"_s << 404 << notFound;
    QTest::newRow("an id not a number") << QByteArray("GET") << u"/api/shipments/x/lines/3"_s << 404 << notFound;
    QTest::newRow("a slash at the end") << QByteArray("GET") << u"/api/shipments/12/lines/345/"_s << 404 << notFound;
    QTest::newRow("unknown resource") << QByteArray("GET") << u"/api/nothing"_s << 404 << notFound;
    QTest::newRow("method without a route") << QByteArray("DELETE") << u"/api/articles"_s << 404 << notFound;
    QTest::newRow("outside the base URL") << QByteArray("GET") << u"/articles"_s << 404 << notFound;
    QTest::newRow("a prefix like the base URL") << QByteArray("GET") << u"/apix/articles"_s << 404 << notFound;
}

void FakeBackendTest::routesByMethodAndPath()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    _backend->route(Method::Get, u"/shipments/{id}/lines/{id}"_s, [](const FakeRequest &, const FakeBackend::Ids &ids) {
        return FakeResponse::json({{"ids", std::vector<qint64>(ids.begin(), ids.end())}});
    });
    _backend->route(
        Method::Patch, u"/shipments/{id}/lines/{id}"_s, [](const FakeRequest &, const FakeBackend::Ids &ids) {
            return FakeResponse::json({{"patched", std::vector<qint64>(ids.begin(), ids.end())}});
        });

    Reply reply = send(method, path);
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(statusOf(reply), status);
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), "application/json");
    QCOMPARE(reply->readAll(), body);
}

void FakeBackendTest::scriptedAnswerArrivesAsScriptedOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("headerName");
    QTest::addColumn<QByteArray>("headerValue");

    QTest::newRow("validation errors") << 422 << QByteArray("application/json")
                                       << QByteArray(R"({"errors":{"name":["Le nom est requis"]}})") << QByteArray()
                                       << QByteArray();
    QTest::newRow("text in Latin-1") << 200 << QByteArray("text/plain; charset=ISO-8859-1") << QByteArray("caf\xe9")
                                     << QByteArray() << QByteArray();
    QTest::newRow("spreadsheet") << 200
                                 << QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
                                 << QByteArray("PK\x03\x04\x00\x00", 6) << QByteArray("Content-Disposition")
                                 << QByteArray("attachment; filename=\"fiche.xlsx\"");
    QTest::newRow("redirect") << 302 << QByteArray() << QByteArray() << QByteArray("Location")
                              << QByteArray("http://127.0.0.1:1/api/elsewhere");
}

void FakeBackendTest::scriptedAnswerArrivesAsScriptedOnce()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, headerName);
    QFETCH(QByteArray, headerValue);

    FakeResponse scripted = status / 100 == 3 ? FakeResponse::redirect(status, headerValue)
                                              : FakeResponse::bytes(body, contentType, status);
    if (status / 100 != 3 && !headerName.isEmpty())
        scripted.headers.append({headerName, headerValue});
    _backend->script(Method::Get, u"/articles"_s, scripted);

    Reply first = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(first->isFinished());
    QCOMPARE(statusOf(first), status);
    QCOMPARE(first->rawHeader("Content-Type"), contentType);
    if (!headerName.isEmpty())
        QCOMPARE(first->rawHeader(headerName), headerValue);
    QCOMPARE(first->readAll(), body);

    // Once only: the route's own answer comes next.
    Reply second = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(second->isFinished());
    QCOMPARE(statusOf(second), 200);
    QVERIFY(jsonOf(second).contains("articles"));
}

void FakeBackendTest::scriptedAnswersQueuePerRoute()
{
    // "/articles/{id}" has no GET route: a script stands on its own. The POST script must not leak into GETs.
    _backend->script(Method::Get, u"/articles/{id}"_s, FakeResponse::message(u"premier"_s, 500));
    _backend->script(Method::Post, u"/articles"_s, FakeResponse::message(u"refusé"_s, 400));
    _backend->script(Method::Get, u"/articles/{id}"_s, FakeResponse::message(u"second"_s, 401));
    _backend->script(Method::Get, u"/articles/3"_s, FakeResponse::message(u"le 3"_s, 200));

    const struct
    {
        QByteArray method;
        QString path;
        int status;
        Json message; // null for an answer of the route's own
    } expected[] = {
        {"GET", u"/api/articles/9"_s, 500, "premier"},
        {"GET", u"/api/articles"_s, 200, nullptr},
        {"POST", u"/api/articles"_s, 400, "refusé"},
        {"GET", u"/api/articles/3"_s, 401, "second"},
        {"GET", u"/api/articles/3"_s, 200, "le 3"},
        {"GET", u"/api/articles/3"_s, 404, "Not Found"},
        {"POST", u"/api/articles"_s, 200, "Article ajouté"},
    };
    for (const auto &step : expected) {
        Reply reply = send(step.method, step.path, step.method == "POST" ? R"({"name":"Sel"})" : QByteArray());
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(statusOf(reply), step.status);
        const Json answer = jsonOf(reply);
        if (!step.message.is_null())
            QCOMPARE(text(answer.value("message", Json())), text(step.message));
    }
}

void FakeBackendTest::delayedAnswerLetsOtherRequestsThrough()
{
    _backend->script(Method::Get, u"/articles"_s, FakeResponse::json({{"slow", true}}).delayed(1000));

    Reply slow = send("GET", u"/api/articles"_s);
    QTRY_COMPARE(_backend->requests().size(), 1);
    Reply fast = send("GET", u"/api/articles/1"_s);
    QTRY_VERIFY(fast->isFinished());
    QCOMPARE(statusOf(fast), 404);
    QVERIFY(!slow->isFinished());

    QTRY_VERIFY(slow->isFinished());
    QCOMPARE(slow->error(), QNetworkReply::NoError);
    QCOMPARE(text(jsonOf(slow)), R"({"slow":true})");
}

void FakeBackendTest::droppedConnectionIsANetworkError()
{
    // A first answer leaves a kept-alive connection, the one QNetworkAccessManager likes to resend on.
    Reply first = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(first->isFinished());
    _backend->script(Method::Get, u"/articles"_s, FakeResponse::dropped());

    Reply dropped = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(dropped->isFinished());
    QCOMPARE(dropped->error(), QNetworkReply::RemoteHostClosedError);
    QVERIFY(dropped->readAll().isEmpty());
    QCOMPARE(_backend->requests().size(), 2); // not sent again behind the test's back

    Reply next = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(next->isFinished());
    QCOMPARE(next->error(), QNetworkReply::NoError);
    QCOMPARE(statusOf(next), 200);
}

void FakeBackendTest::endlessAnswerKeepsTheClientWaiting_data()
{
    QTest::addColumn<FakeResponse>("endless");
    QTest::addColumn<int>("statusSeen");

    QTest::newRow("no answer at all") << FakeResponse::noAnswer() << 0;
    QTest::newRow("body never finished") << FakeResponse::unfinished(200, R"({"articles":[)") << 200;
    QTest::newRow("late and unfinished") << FakeResponse::unfinished(201, "{").delayed(50) << 201;
}

void FakeBackendTest::endlessAnswerKeepsTheClientWaiting()
{
    QFETCH(FakeResponse, endless);
    QFETCH(int, statusSeen);
    _backend->script(Method::Get, u"/articles"_s, endless);

    Reply waiting = send("GET", u"/api/articles"_s);
    QTRY_COMPARE(_backend->requests().size(), 1);
    if (statusSeen != 0)
        QTRY_COMPARE(statusOf(waiting), statusSeen);

    Reply other = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(other->isFinished());
    QCOMPARE(statusOf(other), 200);
    QTest::qWait(200);
    QVERIFY(!waiting->isFinished());

    waiting->abort();
    QVERIFY(waiting->isFinished());
    QCOMPARE(waiting->error(), QNetworkReply::OperationCanceledError);

    Reply after = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(after->isFinished());
    QCOMPARE(statusOf(after), 200);
}

// A list is answered from the bytes it was made into, until the store changes: a change to any collection its
// records nest (a line, a driver) shows in the next answer, and without a change the same bytes come again.
void FakeBackendTest::keptListFollowsEveryChange_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QByteArray>("seen"); // in the first shipment, after the change
    QTest::newRow("nothing") << 0 << QByteArray(R"("name":"Moussa Ba")");
    QTest::newRow("a line created") << 1 << QByteArray(R"("description":"Ajout")");
    QTest::newRow("a nested driver updated") << 2 << QByteArray(R"("name":"Moussa Diallo")");
    QTest::newRow("a line removed") << 3 << QByteArray(R"("shipment_lines":[{"id":2,)");
    QTest::newRow("a collection replaced") << 4 << QByteArray(R"({"shipments":[{"id":9,"driver":null)");
}

void FakeBackendTest::keptListFollowsEveryChange()
{
    QFETCH(int, change);
    QFETCH(QByteArray, seen);
    const auto shipments = [this] {
        Reply list = send("GET", u"/api/shipments"_s);
        if (!QTest::qWaitFor([&] { return list->isFinished(); }))
            return QByteArray();
        return list->readAll();
    };
    const QByteArray before = shipments();
    QVERIFY(before.startsWith(R"({"shipments":[{"id":1,)"));
    FakeStore &store = _backend->store();
    switch (change) {
    case 1:
        store.create(u"shipment_lines"_s, {{"shipment_id", 1}, {"type", "other"}, {"description", "Ajout"}});
        break;
    case 2:
        store.update(u"drivers"_s, 1, {{"name", "Moussa Diallo"}});
        break;
    case 3:
        QVERIFY(store.remove(u"shipment_lines"_s, 1));
        break;
    case 4:
        store.set(u"shipments"_s, Json::array({{{"id", 9}}}));
        break;
    }
    const QByteArray after = shipments();
    QVERIFY2(after.contains(seen), after.left(300).constData());
    QCOMPARE(after == before, change == 0);
    QCOMPARE(_backend->requests().size(), 2);
}

void FakeBackendTest::articlesAreKeptInTheStore()
{
    const auto names = [](const Json &articles) {
        QStringList names;
        for (const Json &article : articles)
            names.append(QString::number(article.at("id").get<qint64>()) + u' '
                + QString::fromStdString(article.at("name").get<std::string>()));
        return names;
    };

    Reply before = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(before->isFinished());
    QCOMPARE(names(jsonOf(before).at("articles")),
        QStringList({u"1 Sac de riz 50 kg"_s, u"2 Carton d'huile"_s, u"4 Ciment 50 kg"_s}));

    // The fixture's ids have a gap (1, 2, 4): counting the records would give 4 again.
    Reply created = send("POST", u"/api/articles"_s, R"({"name":"Sucre","default_price":900})");
    QTRY_VERIFY(created->isFinished());
    QCOMPARE(statusOf(created), 200);
    QCOMPARE(
        created->readAll(), R"({"message":"Article ajouté","article":{"id":5,"name":"Sucre","default_price":900}})");

    Reply updated = send("PUT", u"/api/articles/5"_s, R"({"default_price":950.5})");
    QTRY_VERIFY(updated->isFinished());
    QCOMPARE(text(jsonOf(updated).at("article")), R"({"id":5,"name":"Sucre","default_price":950.5})");

    Reply removed = send("DELETE", u"/api/articles/2"_s);
    QTRY_VERIFY(removed->isFinished());
    QCOMPARE(statusOf(removed), 200);

    Reply after = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(after->isFinished());
    QCOMPARE(
        names(jsonOf(after).at("articles")), QStringList({u"1 Sac de riz 50 kg"_s, u"4 Ciment 50 kg"_s, u"5 Sucre"_s}));

    for (const QByteArray &method : {QByteArray("PUT"), QByteArray("DELETE")}) {
        Reply missing = send(method, u"/api/articles/2"_s, method == "PUT" ? R"({"name":"x"})" : QByteArray());
        QTRY_VERIFY(missing->isFinished());
        QCOMPARE(statusOf(missing), 404);
    }
    Reply notJson = send("POST", u"/api/articles"_s, "name=Sucre");
    QTRY_VERIFY(notJson->isFinished());
    QCOMPARE(statusOf(notJson), 400);
}

QTEST_GUILESS_MAIN(FakeBackendTest)
#include "tst_fake_backend.moc"

void FakeBackendTest::countsOnlyAnswersDeliveredInFull_data()
{
    QTest::addColumn<FakeResponse>("scripted");
    QTest::addColumn<int>("counted");

    QTest::newRow("refusal") << FakeResponse::message(u"Refusé"_s, 422) << 1;
    QTest::newRow("late answer") << FakeResponse::json({{"ok", true}}).delayed(30) << 1;
    QTest::newRow("no answer at all") << FakeResponse::noAnswer() << 0;
    QTest::newRow("body never finished") << FakeResponse::unfinished(200, "{") << 0;
    QTest::newRow("connection dropped") << FakeResponse::dropped() << 0;
}

// Tests wait on this count before asserting that nothing else happened; counting an answer the client
// never got whole would let them look too early.
void FakeBackendTest::countsOnlyAnswersDeliveredInFull()
{
    QFETCH(FakeResponse, scripted);
    QFETCH(int, counted);
    _backend->script(Method::Get, u"/articles"_s, scripted);
    QCOMPARE(_backend->answered(), 0);

    Reply first = send("GET", u"/api/articles"_s);
    QTRY_COMPARE(_backend->requests().size(), 1);
    if (counted)
        QTRY_VERIFY(first->isFinished());
    // A routed answer after it is counted once, and only when it is in.
    Reply second = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(second->isFinished());
    QTRY_COMPARE(_backend->answered(), counted + 1);
    QCOMPARE(statusOf(second), 200);
    first->abort();
}
