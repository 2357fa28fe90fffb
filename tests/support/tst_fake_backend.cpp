// The fake back end that every client and screen test stands on. If it recorded bytes other than those
// sent, or served a scripted answer twice or to the wrong route, the tests above it would pass or fail for
// the wrong reasons; so each behaviour is checked here through a real QNetworkAccessManager.

#include "support/demo_data.h"
#include "support/fake_backend.h"
#include "support/fake_resource_helpers.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;
using Method = FakeBackend::Method;
using Reply = std::unique_ptr<QNetworkReply>;
// Drives a FakeBackend over loopback HTTP and checks what it records, routes, refuses, delays and
// counts, then holds its kept lists against the same lists made anew from the store. init() gives
// a test its own back end, network manager and issued token; send() puts that token in the
// request, and a test that needs another sets _authorization first. Server and client share the
// test's event loop, so a reply is read only after a wait with QTRY_* or QTest::qWaitFor.
// FakeResponse is declared a metatype because two tests carry it in a data column.
Q_DECLARE_METATYPE(FakeResponse)

class FakeBackendTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each row of a data-driven test too, so a row starts from the
    // fixture's records, an empty request log and no scripted answers left by the row before it.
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
    void keptListsAnswerWhatTheStoreMakesAnew_data();
    void keptListsAnswerWhatTheStoreMakesAnew();
    void storeFindsRecordsAfterEveryChange();
    void countsOnlyAnswersDeliveredInFull_data();
    void countsOnlyAnswersDeliveredInFull();
    void refusesWhatDoesNotCarryAnIssuedToken_data();
    void refusesWhatDoesNotCarryAnIssuedToken();
    void signInIssuesTheTokenAndSignOutEndsIt();

private:
    /** Sends with the token the back end issued in init(), unless the headers carry an "Authorization" of their own. */
    Reply send(
        const QByteArray &method, const QString &path, const QByteArray &body = {}, const FakeHeaders &headers = {});

    // A test may put another back end here halfway (signInIssuesTheTokenAndSignOutEndsIt does):
    // send() reads the port at each call and so follows it.
    std::unique_ptr<FakeBackend> _backend;
    std::unique_ptr<QNetworkAccessManager> _network;
    // The whole value of the "Authorization" header, scheme included ("Bearer demo-token-1"). A
    // null array means that send() leaves the header out.
    QByteArray _authorization;
};

void FakeBackendTest::init()
{
    _backend = std::make_unique<FakeBackend>();
    // A QVERIFY that fails in init() makes Qt Test skip the test function, so no test runs against
    // a server that is not listening.
    QVERIFY(_backend->start());
    QVERIFY(_backend->port() != 0);
    _network = std::make_unique<QNetworkAccessManager>();
    // The token issued for user 1 is "demo-token-1": the refusal tests write that text out in
    // their rows and rely on this call having issued it.
    _authorization = "Bearer " + _backend->issueToken(1).toUtf8();
}

void FakeBackendTest::cleanup()
{
    // The client goes first: its kept-alive connections close while the server they lead to still
    // exists.
    _network.reset();
    _backend.reset();
}

// A path under the host, "/api/..." included, so the tests can also ask outside the base URL.
Reply FakeBackendTest::send(
    const QByteArray &method, const QString &path, const QByteArray &body, const FakeHeaders &headers)
{
    // Host and path are joined as one text and parsed together, so a query may be part of the
    // path, and a "%20" in it goes out as written.
    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1"_s.arg(_backend->port()) + path));
    // The raw answer, a redirect included, is what these tests look at.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Set before the caller's headers, because setRawHeader replaces a value of the same name: an
    // "Authorization" among them wins over this one.
    request.setRawHeader("Authorization", _authorization);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Any other request goes through sendCustomRequest, which takes the verb as a text and so
    // serves PATCH, PUT and DELETE, with or without a body.
    if (method == "GET" && body.isEmpty())
        return Reply(_network->get(request));
    // The caller owns the reply, since the manager does not delete it once finished. A Reply must
    // therefore stay in scope for as long as its request is to live.
    return Reply(_network->sendCustomRequest(request, method, body));
}

// Gives 0 until a status line has arrived, because the attribute is then an invalid QVariant.
// Tests use that 0 to tell "nothing received" from any real status.
int statusOf(const Reply &reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

Json jsonOf(const Reply &reply)
{
    // Reading empties the reply: a second call on the same reply would parse an empty text. A test
    // that needs the JSON twice must keep the result.
    const QByteArray body = reply->readAll();
    // With exceptions turned off, a body that is not JSON becomes a discarded value, on which
    // contains() is false; the caller's own check then fails, not the parser.
    return Json::parse(body.begin(), body.end(), nullptr, false);
}

// QCOMPARE cannot print a Json (its conversion operator confuses QTest::toString): compare the texts.
QByteArray text(const Json &json)
{
    // An ordered_json writes its keys in the order they were put in, so comparing the texts also
    // checks the order of the fields in an answer.
    return QByteArray::fromStdString(json.dump());
}

void FakeBackendTest::recordsEveryRequestAsSent()
{
    // Every byte value, and more than one read's worth, so a body cut or re-encoded on the way shows.
    QByteArray body;
    // The 256 single bytes include NUL and bytes that are not valid UTF-8 alone. With the 200,000
    // letters and the 6 bytes of the last text, the body is 200,262 bytes long.
    for (int i = 0; i < 256; ++i)
        body.append(char(i));
    body.append(QByteArray(200'000, 'x'));
    body.append("fin é");

    // "Bearer abc.def" was not issued by this back end, so the upload is refused. That does not
    // matter here: a refused request is recorded like another, and the test looks at the record,
    // not at the status.
    Reply upload = send("POST", u"/api/uploads?a=1&b=x%20y"_s, body,
        {{"Authorization", "Bearer abc.def"}, {"Content-Type", "application/octet-stream"}, {"X-Trace", "42"},
            {"X-Empty-Token", "Bearer "}});
    QTRY_VERIFY(upload->isFinished());
    // Sent only after the upload has finished, so the order of the two records below is certain.
    Reply list = send("GET", u"/api/articles"_s, {}, {{"Accept", "application/json"}});
    QTRY_VERIFY(list->isFinished());

    const QList<FakeRequest> requests = _backend->requests();
    QCOMPARE(requests.size(), 2);
    const FakeRequest &first = requests.at(0);
    QCOMPARE(first.method, "POST");
    QCOMPARE(first.path, u"/api/uploads"_s);
    QCOMPARE(first.query, u"a=1&b=x%20y"_s);
    // Sent as "Authorization" and asked for in lower case: the lookup must ignore case, as HTTP
    // header names do.
    QCOMPARE(first.header("authorization"), "Bearer abc.def");
    QCOMPARE(first.header("Content-Type"), "application/octet-stream");
    QCOMPARE(first.header("x-trace"), "42");
    // QHttpServer trims the blank at the end: a client test cannot see "Bearer " with nothing after it here.
    QCOMPARE(first.header("X-Empty-Token"), "Bearer");
    // Qt adds this header itself; its value has to be the 200,262 bytes counted from the body, not
    // a length the test wrote.
    QCOMPARE(first.header("Content-Length"), QByteArray::number(body.size()));
    QVERIFY(!first.hasHeader("Accept-Charset"));
    QCOMPARE(first.body.size(), body.size());
    // The sizes were compared just before, so a cut body is reported by its length; this line then
    // catches a changed byte without printing 200 kB.
    QVERIFY(first.body == body);

    const FakeRequest &second = requests.at(1);
    QCOMPARE(second.method, "GET");
    QCOMPARE(second.path, u"/api/articles"_s);
    QCOMPARE(second.query, QString());
    QCOMPARE(second.header("Accept"), "application/json");
    QVERIFY(second.body.isEmpty());

    // Clearing empties the log but does not stop it: the next request must be recorded again and
    // be the first of a new count.
    _backend->clearRequests();
    QVERIFY(_backend->requests().isEmpty());
    Reply again = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(again->isFinished());
    QCOMPARE(_backend->requests().size(), 1);
}

// As a real server: whatever the route, even one that does not exist or has an answer scripted, a request that
// does not carry a token the back end issued is refused before it is looked at; the sign-in alone is open.
void FakeBackendTest::refusesWhatDoesNotCarryAnIssuedToken_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("authorization"); // "-": no such header
    QTest::addColumn<int>("status");

    QTest::newRow("no header") << QByteArray("GET") << u"/api/articles"_s << QByteArray("-") << 401;
    // QHttpServer trims the blank, so this row and the next reach the back end with the same
    // header value; neither may count as a token.
    QTest::newRow("an empty token") << QByteArray("GET") << u"/api/user"_s << QByteArray("Bearer ") << 401;
    QTest::newRow("the word alone") << QByteArray("GET") << u"/api/user"_s << QByteArray("Bearer") << 401;
    // The token itself is the issued one. Only the scheme is wrong, so a check that looked for the
    // token anywhere in the header would let this row through.
    QTest::newRow("another scheme") << QByteArray("GET") << u"/api/user"_s << QByteArray("Token demo-token-1") << 401;
    QTest::newRow("a token never issued")
        << QByteArray("GET") << u"/api/user"_s << QByteArray("Bearer demo-token-2") << 401;
    QTest::newRow("the issued token") << QByteArray("GET") << u"/api/user"_s << QByteArray("Bearer demo-token-1")
                                      << 200;
    QTest::newRow("a write") << QByteArray("POST") << u"/api/articles"_s << QByteArray("-") << 401;
    QTest::newRow("the sign-out") << QByteArray("POST") << u"/api/auth/logout"_s << QByteArray("-") << 401;
    // This route has a 500 scripted by the test body; a 401 here shows that the token is checked
    // before the script is looked up.
    QTest::newRow("a scripted route") << QByteArray("GET") << u"/api/drivers"_s << QByteArray("-") << 401;
    QTest::newRow("a route that does not exist") << QByteArray("GET") << u"/api/nothing"_s << QByteArray("-") << 401;
    QTest::newRow("the sign-in") << QByteArray("POST") << u"/api/auth/login"_s << QByteArray("-") << 200;
    // The token is asked for under the base URL alone. Outside it the answer is 404, here without
    // a header and in routesByMethodAndPath with the issued token.
    QTest::newRow("outside the base URL") << QByteArray("GET") << u"/articles"_s << QByteArray("-") << 404;
}

void FakeBackendTest::refusesWhatDoesNotCarryAnIssuedToken()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    // Scripted for every row although one row alone asks for it: the answer must still be unused
    // at the end of the test, whatever the row sent.
    _backend->script(Method::Get, u"/drivers"_s, FakeResponse::message(u"scripté"_s, 500));
    const QByteArray body = method == "POST" ? QByteArray("username=demo&password=demo") : QByteArray();
    // "-" turns into a null array, which leaves the header out altogether. An empty but present
    // value would be another case.
    _authorization = authorization == "-" ? QByteArray() : authorization;
    FakeHeaders headers;
    if (method == "POST")
        headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});

    Reply reply = send(method, path, body, headers);
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(statusOf(reply), status);
    if (status == 401) {
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), "application/json");
        QCOMPARE(reply->readAll(), QByteArray(R"({"message":"Unauthenticated."})"));
    }
    QCOMPARE(_backend->requests().size(), 1); // refused, and recorded all the same

    // A refusal leaves the scripted answer to the next request that carries the token.
    _authorization = "Bearer demo-token-1";
    // In the sign-out row the token still holds at this point, since a refused sign-out ends
    // nothing.
    Reply scripted = send("GET", u"/api/drivers"_s);
    QTRY_VERIFY(scripted->isFinished());
    QCOMPARE(statusOf(scripted), 500);
}

void FakeBackendTest::signInIssuesTheTokenAndSignOutEndsIt()
{
    // Sends one request with the given header and gives its status, or 0 when no answer came in
    // time. QVERIFY cannot be used here, as it returns without a value; the 0 makes the caller's
    // QCOMPARE fail instead. The same form body goes with both POST routes, sign-in and sign-out.
    const auto status = [this](const QByteArray &method, const QString &path, const QByteArray &authorization) {
        _authorization = authorization;
        Reply reply = send(method, path, method == "POST" ? QByteArray("username=demo&password=demo") : QByteArray(),
            {{"Content-Type", "application/x-www-form-urlencoded"}});
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }))
            return 0;
        return statusOf(reply);
    };
    // A back end that has issued nothing yet.
    _backend = std::make_unique<FakeBackend>();
    // The tokens belong to the back end object, not to the user's record: the one issued in init()
    // went with the former object, so the same text is refused now.
    QVERIFY(_backend->start());
    QCOMPARE(status("GET", u"/api/user"_s, "Bearer demo-token-1"), 401);

    // The sign-in has to work without any header; a token left here would hide a back end that
    // wrongly asked for one.
    _authorization.clear();
    Reply signIn = send("POST", u"/api/auth/login"_s, "username=demo&password=demo",
        {{"Content-Type", "application/x-www-form-urlencoded"}});
    QTRY_VERIFY(signIn->isFinished());
    QCOMPARE(statusOf(signIn), 200);
    const std::string token = jsonOf(signIn).at("token").get<std::string>();
    QCOMPARE(QByteArray::fromStdString(token), "demo-token-1");
    const QByteArray bearer = "Bearer " + QByteArray::fromStdString(token);

    QCOMPARE(status("GET", u"/api/user"_s, bearer), 200);
    QCOMPARE(status("POST", u"/api/auth/logout"_s, bearer), 200);
    QCOMPARE(status("GET", u"/api/user"_s, bearer), 401);
    QCOMPARE(status("POST", u"/api/auth/logout"_s, bearer), 401);
    // Signed in again, the token holds again.
    QCOMPARE(status("POST", u"/api/auth/login"_s, QByteArray()), 200);
    // The bearer is the text from the first sign-in, not read again from the second answer: the
    // check holds because the back end gives this user the same token each time.
    QCOMPARE(status("GET", u"/api/user"_s, bearer), 200);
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
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: an id that passed through one
    // would come back as 9007199254740992. It would also be cut by a 32-bit integer.
    QTest::newRow("an id beyond 32 bits") << QByteArray("GET") << u"/api/shipments/9007199254740993/lines/1"_s << 200
                                          << QByteArray(R"({"ids":[9007199254740993,1]})");
    QTest::newRow("same path, other method")
        << QByteArray("PATCH") << u"/api/shipments/12/lines/345"_s << 200 << QByteArray(R"({"patched":[12,345]})");
    QTest::newRow("an id missing") << QByteArray("GET") << u"/api/shipments/12/lines"_s << 404 << notFound;
    // "{id}" takes digits only. A text in its place makes the route not match, so the answer is
    // 404 and the handler is not called with a made-up id.
    QTest::newRow("an id not a number") << QByteArray("GET") << u"/api/shipments/x/lines/3"_s << 404 << notFound;
    QTest::newRow("a slash at the end") << QByteArray("GET") << u"/api/shipments/12/lines/345/"_s << 404 << notFound;
    QTest::newRow("unknown resource") << QByteArray("GET") << u"/api/nothing"_s << 404 << notFound;
    // The path has routes for GET and POST; a method without one is answered 404 like an unknown
    // path, not 405.
    QTest::newRow("method without a route") << QByteArray("DELETE") << u"/api/articles"_s << 404 << notFound;
    QTest::newRow("outside the base URL") << QByteArray("GET") << u"/articles"_s << 404 << notFound;
    // "/apix" begins with the letters of "/api". The base URL must end at a slash, or this path
    // would be served as "/articles" or some remainder of it.
    QTest::newRow("a prefix like the base URL") << QByteArray("GET") << u"/apix/articles"_s << 404 << notFound;
}

void FakeBackendTest::routesByMethodAndPath()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    // Both handlers give back the ids they were handed, in the order of the placeholders in the
    // path: "/shipments/12/lines/345" must give [12,345], not the reverse.
    _backend->route(Method::Get, u"/shipments/{id}/lines/{id}"_s, [](const FakeRequest &, const FakeBackend::Ids &ids) {
        return FakeResponse::json({{"ids", std::vector<qint64>(ids.begin(), ids.end())}});
    });
    // The same pattern under another method. Its key differs ("patched", not "ids"), so the body
    // shows which of the two handlers ran.
    _backend->route(
        Method::Patch, u"/shipments/{id}/lines/{id}"_s, [](const FakeRequest &, const FakeBackend::Ids &ids) {
            return FakeResponse::json({{"patched", std::vector<qint64>(ids.begin(), ids.end())}});
        });

    Reply reply = send(method, path);
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(statusOf(reply), status);
    // Holds for the 404 rows as well: the refusal is JSON, like the handlers' answers.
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
    // The é is the single byte E9, which is not valid UTF-8. A body that went through a QString on
    // its way would not arrive as this byte.
    QTest::newRow("text in Latin-1") << 200 << QByteArray("text/plain; charset=ISO-8859-1") << QByteArray("caf\xe9")
                                     << QByteArray() << QByteArray();
    // The length 6 is given because the content has NUL bytes: without it the array would end at
    // the first NUL, after 4 bytes.
    QTest::newRow("spreadsheet") << 200
                                 << QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
                                 << QByteArray("PK\x03\x04\x00\x00", 6) << QByteArray("Content-Disposition")
                                 << QByteArray("attachment; filename=\"fiche.xlsx\"");
    // Port 1 on the local host is not meant to answer. The test sees the 302 itself, because
    // send() asks the network manager not to follow redirects.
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

    // 302 / 100 is 3 in whole numbers, so the redirect row takes the first branch, where the
    // header value becomes the target; 200 and 422 give 2 and 4 and take the second.
    FakeResponse scripted = status / 100 == 3 ? FakeResponse::redirect(status, headerValue)
                                              : FakeResponse::bytes(body, contentType, status);
    // The redirect already carries its "Location" from the call above; adding it here as well
    // would send the header twice.
    if (status / 100 != 3 && !headerName.isEmpty())
        scripted.headers.append({headerName, headerValue});
    _backend->script(Method::Get, u"/articles"_s, scripted);

    Reply first = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(first->isFinished());
    QCOMPARE(statusOf(first), status);
    // In the redirect row the expected type is empty, which equals what rawHeader gives for a
    // header that was not sent.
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
    // This script also fits a GET of "/articles/3", but comes after the two for "/articles/{id}".
    // The steps below expect "second" first and "le 3" after it: naming the exact path does not
    // put a script ahead.
    _backend->script(Method::Get, u"/articles/3"_s, FakeResponse::message(u"le 3"_s, 200));

    // The steps depend on their order, as each script is used up by the request that takes it.
    // Article 9 takes "premier", the first request for article 3 takes "second", the next "le 3",
    // and the third finds neither a script nor a GET route and gets 404.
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
        // The POST carries a valid article because the last step reaches the route's own handler,
        // the "refusé" script having been spent by the earlier POST.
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
    // Waits until the slow request is recorded, so the fast one is sent while the delayed answer
    // is pending and not before it.
    QTRY_COMPARE(_backend->requests().size(), 1);
    // There is no GET route for one article, so a 404 is the right answer; what counts is that it
    // arrives within the second the other one is held back.
    Reply fast = send("GET", u"/api/articles/1"_s);
    QTRY_VERIFY(fast->isFinished());
    QCOMPARE(statusOf(fast), 404);
    QVERIFY(!slow->isFinished());

    // The delay of 1000 ms fits within the 5 seconds that QTRY_VERIFY waits by default; a much
    // longer delay would need a longer wait here.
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

    // Goes out on the connection kept from the first request. Were it sent again after the drop,
    // the script would be used up and the route's own 200 would hide the error.
    Reply dropped = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(dropped->isFinished());
    QCOMPARE(dropped->error(), QNetworkReply::RemoteHostClosedError);
    QVERIFY(dropped->readAll().isEmpty());
    QCOMPARE(_backend->requests().size(), 2); // not sent again behind the test's back

    // The drop concerns one request alone: the client can connect again and gets the route's own
    // answer.
    Reply next = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(next->isFinished());
    QCOMPARE(next->error(), QNetworkReply::NoError);
    QCOMPARE(statusOf(next), 200);
}

void FakeBackendTest::endlessAnswerKeepsTheClientWaiting_data()
{
    QTest::addColumn<FakeResponse>("endless");
    // The status the client can read while the answer stays open; 0 stands for no status line at
    // all.
    QTest::addColumn<int>("statusSeen");

    QTest::newRow("no answer at all") << FakeResponse::noAnswer() << 0;
    QTest::newRow("body never finished") << FakeResponse::unfinished(200, R"({"articles":[)") << 200;
    // The delay comes before the status line, so the client sees nothing at first, then 201, and
    // still no end.
    QTest::newRow("late and unfinished") << FakeResponse::unfinished(201, "{").delayed(50) << 201;
}

void FakeBackendTest::endlessAnswerKeepsTheClientWaiting()
{
    QFETCH(FakeResponse, endless);
    QFETCH(int, statusSeen);
    _backend->script(Method::Get, u"/articles"_s, endless);

    Reply waiting = send("GET", u"/api/articles"_s);
    // The waiting request must have reached the back end before another is sent to the same route;
    // otherwise the other could take the endless script.
    QTRY_COMPARE(_backend->requests().size(), 1);
    // The status arrives before the body ends, so it can be read on a reply that is not finished.
    // For the 0 row there is nothing to wait for.
    if (statusSeen != 0)
        QTRY_COMPARE(statusOf(waiting), statusSeen);

    Reply other = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(other->isFinished());
    QCOMPARE(statusOf(other), 200);
    // However long the loop runs meanwhile, the endless answer keeps its client waiting.
    QTest::qWait(200);
    QVERIFY(!waiting->isFinished());

    // abort() finishes the reply within the call, so the next line needs no wait.
    waiting->abort();
    QVERIFY(waiting->isFinished());
    QCOMPARE(waiting->error(), QNetworkReply::OperationCanceledError);

    // A client that leaves in the middle of an open answer must not disturb the server: the next
    // request is served as usual.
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
    // The new shipment has nothing but an id; the answer still gives its driver, as null, which
    // shows that nesting runs on a record without the reference.
    QTest::newRow("a collection replaced") << 4 << QByteArray(R"({"shipments":[{"id":9,"driver":null)");
}

void FakeBackendTest::keptListFollowsEveryChange()
{
    QFETCH(int, change);
    QFETCH(QByteArray, seen);
    // Gives an empty array when no answer came in time, which the check of "before" then reports.
    const auto shipments = [this] {
        Reply list = send("GET", u"/api/shipments"_s);
        if (!QTest::qWaitFor([&] { return list->isFinished(); }))
            return QByteArray();
        return list->readAll();
    };
    const QByteArray before = shipments();
    QVERIFY(before.startsWith(R"({"shipments":[{"id":1,)"));
    FakeStore &store = _backend->store();
    // Change 0 has no case on purpose: the store is left as it was and the second answer must
    // repeat the first byte for byte.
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
    // Checks both directions at once: equal bytes without a change, different bytes with one.
    // Different bytes in row 0 would mean that reading alone alters the answer.
    QCOMPARE(after == before, change == 0);
    QCOMPARE(_backend->requests().size(), 2);
}

namespace {

// Every list route answered from kept views.
const QStringList keptLists = {u"/shipments"_s, u"/distributions"_s, u"/transactions"_s, u"/shops/product-orders"_s,
    u"/shops/product-sales"_s, u"/articles"_s, u"/customers"_s, u"/drivers"_s, u"/vehicles"_s, u"/shops/categories"_s};

/** What a step of a change can do: change the store, write through the back end's routes (giving the status),
    or read every list (so that the next step changes lists that are kept). */
struct Changing
{
    FakeStore &store;
    // Gives 0 when no answer came in time, so a step that compares the status with 200 fails
    // rather than going on.
    std::function<int(const QByteArray &method, const QString &path, const QByteArray &body)> write;
    std::function<void()> readLists;
};
using Step = std::function<void(Changing &)>;

qint64 idOf(const Json &record)
{
    return record.at("id").get<qint64>();
}

/** The first record of the collection for which the predicate holds; a test step fails on a null. */
Json firstOf(const FakeStore &store, const QString &collection, const std::function<bool(const Json &)> &holds = {})
{
    for (const Json &record : store.list(collection))
        if (!holds || holds(record))
            return record;
    return nullptr;
}

// One past the highest id, the id that the store's next create gives: with articles 1, 2 and 4
// that is 5. An empty collection gives 1.
qint64 nextId(const FakeStore &store, const QString &collection)
{
    qint64 highest = 0;
    for (const Json &record : store.list(collection))
        highest = std::max(highest, idOf(record));
    return highest + 1;
}

// A record without a status counts as having an empty one. A status that is present but null would
// make value() throw, so the collection asked must hold texts there.
bool hasStatus(const Json &record, const char *status)
{
    return record.value("status", "") == status;
}

// One row of the kept-lists test. After the steps, all kept lists are compared with the lists made
// anew, not just the altered ones; "altered" is there so that a step which in fact changed nothing
// cannot pass unnoticed.
struct ChangeCase
{
    const char *name;
    QList<Step> steps;
    QStringList altered; // lists whose answer the steps must alter
};

// Built once and shared by the data function and the test, which refer to a case by its place. The
// QVERIFY and QCOMPARE in a step return from that step's lambda only; the test has to look at
// currentTestFailed() after it.
const std::vector<ChangeCase> &changeCases()
{
    static const std::vector<ChangeCase> cases = {
        {"a line's quantity", {[](Changing &c) {
             c.store.update(u"shipment_lines"_s, 1, {{"qty_arrival", 999}});
         }},
            {u"/shipments"_s, u"/distributions"_s}},
        {"a line moved to another shipment", {[](Changing &c) {
             // Two shipments change with this one field: the former loses the line and shipment 2
             // gains it, so remaking the new owner alone would leave the line in both.
             c.store.update(u"shipment_lines"_s, 1, {{"shipment_id", 2}});
         }},
            {u"/shipments"_s}},
        {"a line's shipment written as a text", {[](Changing &c) {
             // The reference is the text "3", not the number. The line must still leave its
             // shipment and appear under shipment 3, as the store treats a text of digits as that
             // number.
             c.store.update(u"shipment_lines"_s, 1, {{"shipment_id", "3"}});
         }},
            {u"/shipments"_s}},
        {"an article renamed", {[](Changing &c) {
             // The article is taken from a line, not by a fixed id, so that some shipment surely
             // nests it and the new name has to show there.
             const Json line = firstOf(c.store, u"shipment_lines"_s);
             c.store.update(u"articles"_s, line.at("article_id").get<qint64>(), {{"name", "Sel fin"}});
         }},
            {u"/articles"_s, u"/shipments"_s, u"/distributions"_s}},
        {"a driver renamed", {[](Changing &c) {
             c.store.update(u"drivers"_s, 2, {{"name", "Awa Ndiaye"}});
         }},
            {u"/drivers"_s, u"/shipments"_s}},
        {"a vehicle removed", {[](Changing &c) {
             QVERIFY(c.store.remove(u"vehicles"_s, 2));
         }},
            {u"/vehicles"_s, u"/shipments"_s}},
        {"a customer renamed", {[](Changing &c) {
             c.store.update(u"customers"_s, 1, {{"name", "Ndèye Sarr"}});
         }},
            {u"/customers"_s, u"/transactions"_s, u"/distributions"_s}},
        {"an article missing, then created",
            {[](Changing &c) {
                 // Points the line at an article that does not exist yet, by the id the next
                 // create will give, and has the lists made in that state.
                 c.store.update(u"shipment_lines"_s, 1, {{"article_id", nextId(c.store, u"articles"_s)}});
                 c.readLists();
             },
                [](Changing &c) {
                    // The article now exists under the awaited id. No record that the kept
                    // shipment was made from has changed, yet its answer must, so a missing
                    // reference has to be followed as well as a found one.
                    c.store.create(u"articles"_s, {{"name", "Mil"}});
                }},
            {u"/articles"_s, u"/shipments"_s}},
        {"a shipment created", {[](Changing &c) {
             QCOMPARE(c.write("POST", u"/api/shipments"_s,
                          R"({"loading_date":"2026-06-15","driver_id":1,"vehicle_id":1,)"
                          R"("lines":[{"article_id":1,"qty_departure":4,"unit_price":100}]})"),
                 200);
         }},
            {u"/shipments"_s}},
        {"the first and the last shipment removed", {[](Changing &c) {
             // The last shipment is copied out before any removal. Taking out the first one then
             // moves all the others up by one place, which a view remembered by its position would
             // miss.
             const Json last = c.store.list(u"shipments"_s).back();
             QVERIFY(c.store.remove(u"shipments"_s, 1));
             QVERIFY(c.store.remove(u"shipments"_s, idOf(last)));
         }},
            {u"/shipments"_s, u"/distributions"_s}},
        {"a line removed, then one of a later shipment updated",
            {[](Changing &c) {
                 QVERIFY(c.store.remove(u"shipment_lines"_s, 1));
                 c.readLists();
             },
                [](Changing &c) {
                    // After the first line's removal the later lines sit one place lower; an
                    // update that still used the former place would remake the wrong shipment's
                    // view.
                    const Json line = c.store.list(u"shipment_lines"_s).back();
                    c.store.update(u"shipment_lines"_s, idOf(line), {{"description", "Abîmé"}});
                }},
            {u"/shipments"_s}},
        {"quantities checked", {[](Changing &c) {
             const Json shipment
                 = firstOf(c.store, u"shipments"_s, [](const Json &s) { return hasStatus(s, "arrived"); });
             Json lines = Json::array();
             // The route wants a quantity for the shipment's lines, so the body is built from the
             // store's own line ids instead of ids written in the test.
             for (const Json &line : c.store.where(u"shipment_lines"_s, "shipment_id", idOf(shipment)))
                 lines.push_back({{"id", idOf(line)}, {"qty_arrival", 1}});
             QCOMPARE(c.write("POST", u"/api/shipments/%1/lines/validate"_s.arg(idOf(shipment)),
                          QByteArray::fromStdString(Json({{"lines", lines}}).dump())),
                 200);
         }},
            {u"/shipments"_s, u"/transactions"_s}},
        {"a distribution made", {[](Changing &c) {
             const Json shipment
                 = firstOf(c.store, u"shipments"_s, [](const Json &s) { return hasStatus(s, "checked"); });
             QCOMPARE(
                 c.write("POST", u"/api/distributions"_s,
                     QByteArray::fromStdString(Json(
                         {{"shipment_id", idOf(shipment)},
                             {"lines", {{{"customer_id", 2}, {"article_id", 1}, {"qty", 3}, {"unit_price", 700}}}}})
                                                   .dump())),
                 200);
         }},
            {u"/distributions"_s, u"/shipments"_s, u"/transactions"_s}},
        {"a distribution's lines replaced", {[](Changing &c) {
             QCOMPARE(c.write("POST", u"/api/distributions/1/sync-lines"_s,
                          R"({"lines":[{"customer_id":4,"article_id":2,"qty":1,"unit_price":900}]})"),
                 200);
         }},
            {u"/distributions"_s, u"/shipments"_s, u"/transactions"_s}},
        {"a payment", {[](Changing &c) {
             const Json owed = firstOf(c.store, u"transactions"_s, [](const Json &t) {
                 // Looks for a transaction that still owes more than 1, so that the payment of 1
                 // is accepted and leaves a rest: 98 paid of 100 will do (99 < 100), 99 paid of
                 // 100 will not.
                 return FakeResources::number(t.at("paid_amount")) + 1 < FakeResources::number(t.at("amount"));
             });
             QCOMPARE(c.write("POST", u"/api/transactions/payments"_s,
                          "transaction_id=" + QByteArray::number(idOf(owed)) + "&amount=1"),
                 200);
         }},
            {u"/transactions"_s}},
        {"a sale", {[](Changing &c) {
             QCOMPARE(c.write("POST", u"/api/shops/product-sales"_s,
                          R"({"customer_id":1,"total_amount":500,"paid_amount":500,)"
                          R"("items":[{"product_id":1,"qty":1,"unit_sale_price":500}]})"),
                 200);
         }},
            {u"/shops/product-sales"_s, u"/transactions"_s, u"/shops/product-orders"_s}},
        {"a category renamed", {[](Changing &c) {
             c.store.update(u"categories"_s, 1, {{"name", "Épicerie"}});
         }},
            {u"/shops/categories"_s, u"/shops/product-orders"_s}},
        {"a transaction becomes a sale, another no longer one", {[](Changing &c) {
             const Json sale = firstOf(c.store, u"transactions"_s,
                 [](const Json &t) { return t.value("ref_type", Json()) == "product_sale"; });
             // Both records are chosen before either is changed. Chosen after the first update,
             // "other" could be the very sale that had just lost its kind, and the two changes
             // would cancel out.
             const Json other = firstOf(c.store, u"transactions"_s,
                 [](const Json &t) { return t.value("ref_type", Json()) != "product_sale"; });
             c.store.update(u"transactions"_s, idOf(sale), {{"ref_type", nullptr}});
             c.store.update(u"transactions"_s, idOf(other), {{"ref_type", "product_sale"}});
         }},
            {u"/shops/product-sales"_s, u"/transactions"_s}},
        {"a collection replaced", {[](Changing &c) {
             c.store.set(u"customers"_s, Json::array({{{"id", 1}, {"name", "Seul client"}}}));
         }},
            {u"/customers"_s, u"/transactions"_s, u"/distributions"_s}},
        {"the store cleared, then a shipment created", {[](Changing &c) {
             // The ten lists must all lose what they showed. The new shipment names driver 1, who
             // went with the rest, so it is also made with a reference that finds nothing.
             c.store.clear();
             c.store.create(u"shipments"_s, {{"sheet_number", "F-0001"}, {"driver_id", 1}});
         }},
            keptLists},
    };
    return cases;
}

} // namespace

void FakeBackendTest::keptListsAnswerWhatTheStoreMakesAnew_data()
{
    // The row carries the place of the case in changeCases() rather than the case itself, whose
    // steps are functions and no type that QFETCH knows.
    QTest::addColumn<int>("at");
    for (std::size_t at = 0; at < changeCases().size(); ++at)
        QTest::newRow(changeCases()[at].name) << int(at);
}

// Each list keeps its views' bytes and makes again only those a change can alter; one view left as it was
// while its records changed, or a record added or taken out in the wrong place, shows as a difference from
// the list made from the store alone.
void FakeBackendTest::keptListsAnswerWhatTheStoreMakesAnew()
{
    QFETCH(int, at);
    const ChangeCase &change = changeCases()[std::size_t(at)];
    FakeStore &store = _backend->store();
    // Replaces the fixture's records by the demo's; the day is fixed, so the records and their ids
    // are the same on any date the test is run.
    demo::fill(store, QDate(2026, 6, 15));
    // As the fake-backend program does: each list made, and the room of its next answer.
    _backend->prepareKeptAnswers();

    const auto get = [this](const QString &list) {
        Reply reply = send("GET", u"/api"_s + list);
        // "no answer" equals no list made from the store, so a timeout or an error status is
        // reported as a difference in the comparison below.
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }) || statusOf(reply) != 200)
            return QByteArray("no answer");
        return reply->readAll();
    };
    // A flag in place of a QVERIFY, which cannot return from a lambda with a result. It also lets
    // all ten lists be compared, and each differing one be printed, before the test fails.
    bool same = true;
    const auto readLists = [&](bool compare) {
        QMap<QString, QByteArray> answers;
        for (const QString &list : keptLists) {
            answers[list] = get(list);
            if (!compare)
                continue;
            const QByteArray anew = _backend->listAnswerAnew(list);
            if (answers[list] != anew) {
                same = false;
                qWarning().noquote() << change.name << list << "kept:" << answers[list].left(400)
                                     << "anew:" << anew.left(400);
            }
        }
        return answers;
    };
    // The lists are made and kept before the change; after it, they must be what the store makes anew.
    const QMap<QString, QByteArray> before = readLists(false);
    // Guards the comparisons themselves: an empty list or the 9 bytes of "no answer" would make
    // "kept equals anew" hold for nothing.
    QVERIFY(before[u"/shipments"_s].size() > 10000);

    Changing changing {store,
        [&](const QByteArray &method, const QString &path, const QByteArray &body) {
            // The first character decides the type: the steps' JSON bodies begin with a brace,
            // while the payment's "transaction_id=..." is sent as a form.
            Reply reply = send(method, path, body,
                {{"Content-Type", body.startsWith('{') ? "application/json" : "application/x-www-form-urlencoded"}});
            return QTest::qWaitFor([&] { return reply->isFinished(); }) ? statusOf(reply) : 0;
        },
        [&] {
            // The answers are dropped but still compared, so a list that went wrong between two
            // steps fails the test even if the last step puts it right.
            static_cast<void>(readLists(true));
        }};
    for (const Step &step : change.steps) {
        step(changing);
        // A failed check inside a step ends that step alone. Without this the remaining steps
        // would run on a change that was half made and bury the first failure under others.
        if (QTest::currentTestFailed())
            return;
    }
    const QMap<QString, QByteArray> after = readLists(true);
    QVERIFY2(same, "a kept list differs from the list made anew");
    // Kept and made-anew lists also agree when a step had no effect; comparing with the answers
    // from before proves that the change reached the lists it is about.
    for (const QString &list : change.altered)
        QVERIFY2(after[list] != before[list], qPrintable(list + u" did not change"_s));
}

// The store's indexes follow each change instead of being made again: a position left behind by a removal,
// or a record left under its former value, would find the wrong records.
void FakeBackendTest::storeFindsRecordsAfterEveryChange()
{
    FakeStore store;
    Json lines = Json::array();
    for (qint64 id = 1; id <= 30; ++id)
        lines.push_back({{"id", id}, {"shipment_id", id % 4}});
    store.set(u"lines"_s, lines);

    const auto check = [&](const char *after) {
        // Covers the values 0 to 5 that the changes below can write; at the first look nothing
        // holds 4 or 5, so where() must also give an empty array.
        for (qint64 value = 0; value < 6; ++value) {
            const Json scanned = store.select(u"lines"_s, [value](const Json &line) {
                return FakeResources::integer(line.value("shipment_id", Json())) == value;
            });
            // JSON arrays are equal only with the same records in the same order, so where() must
            // keep the collection's order and not the order in which records got their value.
            QVERIFY2(store.where(u"lines"_s, "shipment_id", value) == scanned, after);
        }
        // Goes well beyond the ids in use, so ids that were removed or not given yet must be found
        // by neither way.
        for (qint64 id = 0; id < 120; ++id) {
            const Json found = store.select(u"lines"_s, [id](const Json &line) { return line.at("id") == id; });
            const auto indexed = store.find(u"lines"_s, id);
            QVERIFY2(found.empty() ? !indexed : indexed && *indexed == found.front(), after);
        }
    };
    check("the first look");
    // The seed is fixed and std::mt19937 gives the same numbers on any platform, so a failing turn
    // comes back at the next run.
    std::mt19937 dice(7);
    // The QVERIFY in check() returns from check() only; asking here ends the loop at the first
    // fault, whose message names the kind of change.
    for (int turn = 0; turn < 300 && !QTest::currentTestFailed(); ++turn) {
        // Ids run from 0 to 89 while the store starts with 1 to 30, so many removals and updates
        // aim at a record that does not exist; these too must leave lookups and scans in
        // agreement.
        const qint64 id = qint64(dice() % 90);
        switch (dice() % 4) {
        case 0:
            store.create(u"lines"_s, {{"shipment_id", qint64(dice() % 6)}});
            check("a create");
            break;
        case 1:
            store.remove(u"lines"_s, id);
            check("a removal");
            break;
        case 2:
            store.update(u"lines"_s, id, {{"shipment_id", qint64(dice() % 6)}});
            check("an update");
            break;
        case 3:
            // A value as a text of digits is held the same; one that is not a number is held by none.
            store.update(u"lines"_s, id, {{"shipment_id", dice() % 2 ? Json(std::to_string(dice() % 6)) : Json("x")}});
            check("an update to a text");
            break;
        }
    }
}

void FakeBackendTest::articlesAreKeptInTheStore()
{
    // Puts id and name into one text per article, so a single comparison covers the ids, the names
    // and their order.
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

    // Only the price is sent: the update merges into the record, so the name stays and the fields
    // keep their places. The half shows that a price is not cut to a whole number.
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

    // Article 2 was removed above: neither method may bring it back or report success.
    for (const QByteArray &method : {QByteArray("PUT"), QByteArray("DELETE")}) {
        Reply missing = send(method, u"/api/articles/2"_s, method == "PUT" ? R"({"name":"x"})" : QByteArray());
        QTRY_VERIFY(missing->isFinished());
        QCOMPARE(statusOf(missing), 404);
    }
    // A form body where JSON is wanted is refused with 400, unlike the unknown id above, which
    // gives 404.
    Reply notJson = send("POST", u"/api/articles"_s, "name=Sucre");
    QTRY_VERIFY(notJson->isFinished());
    QCOMPARE(statusOf(notJson), 400);
}

// Network requests and timers need an event loop but no display, so the main made here runs a
// QCoreApplication. The two definitions that follow it belong to slots already declared in the
// class.
QTEST_GUILESS_MAIN(FakeBackendTest)
#include "tst_fake_backend.moc"

void FakeBackendTest::countsOnlyAnswersDeliveredInFull_data()
{
    QTest::addColumn<FakeResponse>("scripted");
    QTest::addColumn<int>("counted");

    // The count is about delivery, not success: a 422 that reached the client whole counts as one.
    QTest::newRow("refusal") << FakeResponse::message(u"Refusé"_s, 422) << 1;
    QTest::newRow("late answer") << FakeResponse::json({{"ok", true}}).delayed(30) << 1;
    QTest::newRow("no answer at all") << FakeResponse::noAnswer() << 0;
    // The client gets a status and the first byte of the body, but no end, so this must stay out
    // of the count.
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
    // The first request must have taken the script before the second is sent, or the second could
    // receive it.
    QTRY_COMPARE(_backend->requests().size(), 1);
    // Rows with a count of 0 are not waited on here: two of those replies would not finish by
    // themselves, and the wait would fail.
    if (counted)
        QTRY_VERIFY(first->isFinished());
    // A routed answer after it is counted once, and only when it is in.
    Reply second = send("GET", u"/api/articles"_s);
    QTRY_VERIFY(second->isFinished());
    // Expects 2 after a delivered first answer and 1 after an undelivered one. It polls, as the
    // client may see its reply finished before the server has counted it.
    QTRY_COMPARE(_backend->answered(), counted + 1);
    QCOMPARE(statusOf(second), 200);
    // Ends the request that may still be open before cleanup() takes the client and the server
    // away; on a finished reply it changes nothing.
    first->abort();
}
