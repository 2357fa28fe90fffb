// What the wire can do to a client function, against the fake back end and a raw socket: refused and cut
// connections, answers that never end (and callers that give up on them), answers that are not JSON or not
// in the record's types, statuses outside the families, huge bodies and bodies in charsets that cannot be
// read. Each ends in the text the families give, and nothing crashes (the tests run under ASan and UBSan).

#include "app/models/api_response.h"
#include "app/services/article_service.h"
#include "app/services/bases/base_service.h"
#include "app/services/bases/request.h"
#include "app/services/shipment/distribution_service.h"
#include "app/services/shipment/shipment_line_service.h"
#include "app/services/shipment/shipment_service.h"
#include "support/fake_backend.h"
#include "support/signed_in.h"

#include <QCoroTask>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;
using nlohmann::ordered_json;
using Verb = FakeBackend::Method;

namespace {

/// A shipment list answer whose one shipment carries one line; `change` edits the shipment before it goes.
ordered_json shipmentList(const std::function<void(ordered_json &)> &change = {})
{
    ordered_json shipment
        = {{"id", 1}, {"status", "loaded"}, {"payment_status", "paid"}, {"driver", {{"id", 2}, {"name", "Moussa"}}},
            {"shipment_lines",
                ordered_json::array({{{"id", 3}, {"type", "article"}, {"article", {{"id", 4}, {"name", "Riz"}}},
                    {"qty_departure", 10}, {"unit_price", "1500"}}})},
            {"notes", "ok"}};
    if (change)
        change(shipment);
    return {{"shipments", ordered_json::array({shipment})}};
}

/// One value put in place of a key of the shipment (or of its first line, when `inLine`).
ordered_json withValue(const char *key, const ordered_json &value, bool inLine)
{
    return shipmentList(
        [&](ordered_json &shipment) { (inLine ? shipment["shipment_lines"][0] : shipment)[key] = value; });
}

QByteArray text(const ordered_json &json)
{
    return QByteArray::fromStdString(json.dump());
}

/// The shipment list, noting the thread the caller goes on on.
QCoro::Task<ApiResponse<QList<Shipment>>> shipmentsNoting(QThread **resumedOn)
{
    auto response = co_await getShipments();
    *resumedOn = QThread::currentThread();
    co_return response;
}

/// A waiting caller of the kind a screen is: it checks that it still exists after its await.
class Waiter : public QObject
{
public:
    bool *resumed;
    explicit Waiter(bool *resumedFlag) : resumed(resumedFlag) { }

    QCoro::Task<> load()
    {
        QPointer<Waiter> self(this);
        const auto response = co_await getShipments();
        if (!self)
            co_return;
        *resumed = true;
        answer = response.errorMessage;
    }
    std::optional<QString> answer;
};

/**
 * A raw HTTP/1.1 server that keeps its connections open after an answer, as a back end behind a proxy does. It
 * answers every request with an empty list, except the one whose request line is `closing`: that one it reads
 * whole, then closes its connection without a byte of answer (a proxy that passed the request on and lost the
 * answer). It notes every request line it reads and every connection it is offered.
 */
class ClosingServer : public QTcpServer
{
public:
    explicit ClosingServer(QByteArray closing) : _closing(std::move(closing))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++connections;
                auto *received = new QByteArray;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    *received += socket->readAll();
                    takeRequests(*socket, *received);
                });
                connect(socket, &QTcpSocket::disconnected, socket, [socket, received] {
                    delete received;
                    socket->deleteLater();
                });
            }
        });
    }

    int connections = 0;
    QByteArrayList requestLines;

    qsizetype count(const QByteArray &requestLine) const { return requestLines.count(requestLine); }

private:
    void takeRequests(QTcpSocket &socket, QByteArray &received)
    {
        for (;;) {
            const qsizetype headEnd = received.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = received.left(headEnd);
            qsizetype length = 0;
            for (const QByteArray &line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (received.size() < headEnd + 4 + length)
                return;
            const QByteArray requestLine = head.left(head.indexOf("\r\n"));
            received.remove(0, headEnd + 4 + length);
            requestLines.append(requestLine);
            if (requestLine == _closing) {
                socket.disconnectFromHost();
                return;
            }
            const QByteArray body = R"({"articles":[],"shipments":[]})";
            socket.write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
    }

    QByteArray _closing;
};

/** Makes `server` listen on loopback and answer every request with `written`, then close; the client's API
    base is set to it. */
bool answerWithThenClose(QTcpServer &server, const QByteArray &written)
{
    if (!server.listen(QHostAddress::LocalHost))
        return false;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, written] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, written] {
            socket->readAll();
            socket->write(written);
            socket->flush();
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
    api::setApiBaseUrlForTesting(u"http://127.0.0.1:%1/api"_s.arg(server.serverPort()));
    return true;
}

} // namespace

class FaultsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> _backend;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QVERIFY(QCoro::waitFor(logout()));
        _backend = signedin::startSignedIn();
        QVERIFY(_backend);
    }

    void cleanup() { _backend.reset(); }

    // The answers of the shipment list (list family) and of the article creation (record family).
    void answerEndsInItsText_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("create"); // the article creation rather than the shipment list
        QTest::addColumn<QString>("expected"); // null: success

        const QString connection = ApiTexts::connection;
        const QString generic = ApiTexts::generic;
        const auto json = [](const QByteArray &body, int status = 200) {
            return FakeResponse::bytes(body, "application/json", status);
        };

        QTest::newRow("sound list") << FakeResponse::json(shipmentList()) << false << QString();
        QTest::newRow("malformed JSON") << json(R"({"shipments":[{"id":1},)") << false << connection;
        QTest::newRow("empty body") << json({}) << false << connection;
        QTest::newRow("JSON then rubbish") << json(R"({"shipments":[]} x)") << false << connection;
        QTest::newRow("answer a JSON text") << json(R"("shipments")") << false << connection;
        QTest::newRow("list key missing") << json(R"({"items":[]})") << false << connection;
        QTest::newRow("list an object") << json(R"({"shipments":{"id":1}})") << false << connection;
        QTest::newRow("element a number") << json(R"({"shipments":[1]})") << false << connection;
        QTest::newRow("deeply nested") << json(QByteArray(100000, '[')) << false << connection;

        QTest::newRow("302 with JSON") << FakeResponse::json({{"message", "Moved"}}, 302) << false << generic;
        QTest::newRow("301 without body")
            << FakeResponse::redirect(301, "http://127.0.0.1:1/api/shipments") << false << connection;
        QTest::newRow("304 without body") << FakeResponse::bytes({}, {}, 304) << false << connection;
        QTest::newRow("500 HTML") << FakeResponse::bytes(
            "<html><body>Internal Server Error</body></html>", "text/html; charset=utf-8", 500)
                                  << false << connection;
        QTest::newRow("502 HTML on create")
            << FakeResponse::bytes("<html>Bad Gateway</html>", "text/html", 502) << true << connection;
        QTest::newRow("503 JSON") << FakeResponse::json({{"message", "maintenance"}}, 503) << false << generic;
        QTest::newRow("500 JSON on create") << FakeResponse::json({{"message", "boom"}}, 500) << true << generic;

        QTest::newRow("huge HTML 500") << FakeResponse::bytes("<html>" + QByteArray(8 << 20, 'x') + "</html>",
            "text/html", 500) << false << connection;
        QTest::newRow("huge sound list") << FakeResponse::json(
            shipmentList([](ordered_json &shipment) { shipment["notes"] = std::string(16 << 20, 'n'); }))
                                         << false << QString();
        // Long answers are read on a worker thread: its faults end the same way.
        QTest::newRow("huge list cut short")
            << json("{\"shipments\":[{\"id\":1,\"notes\":\"" + QByteArray(1 << 20, 'n') + "\"},") << false
            << connection;
        QTest::newRow("huge list, one element wrong")
            << json("{\"shipments\":[{\"id\":1,\"notes\":\"" + QByteArray(1 << 20, 'n') + "\"},7]}") << false
            << connection;

        // Long answers are read as they arrive too: what that reading finds is the answer's as a whole.
        const QByteArray longNotes = QByteArray(1 << 20, 'n');
        QTest::newRow("huge list, one element not JSON")
            << json("{\"shipments\":[{\"id\":1,\"notes\":\"" + longNotes + "\"},{\"id\":2 x},{\"id\":3}]}") << false
            << connection;
        QTest::newRow("huge list, not UTF-8 deep in it")
            << json("{\"shipments\":[{\"id\":1,\"notes\":\"" + longNotes + "\xc3\x28\"}]}") << false << connection;
        QTest::newRow("huge list, a NUL deep in it")
            << json("{\"shipments\":[{\"id\":1,\"notes\":\"" + longNotes + QByteArray("\0\"}]}", 4)) << false
            << connection;
        QTest::newRow("huge list, Latin-1 declared")
            << FakeResponse::bytes("{\"shipments\":[{\"id\":1,\"notes\":\"caf\xe9 " + longNotes + "\"},{\"id\":2}]}",
                   "application/json; charset=iso-8859-1")
            << false << QString();
        QTest::newRow("huge list, a byte order mark first")
            << json("\xEF\xBB\xBF{\"shipments\":[{\"id\":1,\"notes\":\"" + longNotes + "\"},{\"id\":2}]}") << false
            << QString();

        QTest::newRow("not UTF-8, no charset") << json("{\"shipments\":[],\"x\":\"\xff\xfe\"}") << false << connection;
        QTest::newRow("not UTF-8, charset utf-8")
            << FakeResponse::bytes("{\"shipments\":[],\"x\":\"\xc3\x28\"}", "application/json; charset=utf-8") << false
            << connection;
        QTest::newRow("overlong UTF-8") << json("{\"shipments\":[],\"x\":\"\xc0\xaf\"}") << false << connection;
        QTest::newRow("Latin-1 declared")
            << FakeResponse::bytes("{\"shipments\":[],\"x\":\"caf\xe9\"}", "application/json; charset=iso-8859-1")
            << false << QString();
        QTest::newRow("unknown charset") << FakeResponse::bytes(
            text(shipmentList()), "application/json; charset=x-no-such-charset")
                                         << false << connection;
        QTest::newRow("empty charset") << FakeResponse::bytes(text(shipmentList()), "application/json; charset=")
                                       << false << connection;
        QTest::newRow("UTF-16 declared, UTF-8 sent")
            << FakeResponse::bytes(text(shipmentList()), "application/json; charset=utf-16") << false << connection;
        QTest::newRow("UTF-16 declared and sent") << FakeResponse::bytes(
            QByteArray(reinterpret_cast<const char *>(u"{\"shipments\":[]}"), 32), "application/json; charset=utf-16le")
                                                  << false << QString();
        QTest::newRow("NUL after the JSON")
            << json(QByteArray("{\"shipments\":[]}\0<html>", 23)) << false << connection;
        QTest::newRow("NUL in a text") << json(QByteArray("{\"shipments\":[],\"x\":\"a\0b\"}", 26)) << false
                                       << connection;
    }

    void answerEndsInItsText()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, create);
        QFETCH(QString, expected);
        const std::optional<QString> want = expected.isNull() ? std::nullopt : std::optional(expected);
        if (create) {
            _backend->script(Verb::Post, u"/articles"_s, response);
            const auto answer = QCoro::waitFor(addArticle(u"Riz"_s, 1500));
            QCOMPARE(answer.errorMessage, want);
            QCOMPARE(answer.data.has_value(), !want);
        } else {
            _backend->script(Verb::Get, u"/shipments"_s, response);
            const auto answer = QCoro::waitFor(getShipments());
            QCOMPARE(answer.errorMessage, want);
            QCOMPARE(answer.data.has_value(), !want);
        }
    }

    // A long list is read away from the window's thread, and its caller goes on on its own thread with every
    // record, in order.
    void longListResumesItsCallerOnItsThread()
    {
        ordered_json many = ordered_json::array();
        for (int id = 1; id <= 3000; ++id)
            many.push_back(shipmentList([id](ordered_json &shipment) { shipment["id"] = id; })["shipments"][0]);
        const QByteArray body = text({{"shipments", many}});
        QVERIFY(body.size() > 256 * 1024);
        _backend->script(Verb::Get, u"/shipments"_s, FakeResponse::bytes(body, "application/json"));

        QThread *resumedOn = nullptr;
        const auto answer = QCoro::waitFor(shipmentsNoting(&resumedOn));
        QCOMPARE(resumedOn, QCoreApplication::instance()->thread());
        QCOMPARE(answer.errorMessage, std::nullopt);
        QCOMPARE(answer.data->size(), 3000);
        QCOMPARE(answer.data->first().id, 1);
        QCOMPARE(answer.data->last().id, 3000);
        QCOMPARE(answer.data->last().shipmentLines->first().article->name, u"Riz"_s);
    }

    // Every JSON type but the accepted one, under each reading rule of a record inside a list: a fault (the
    // connection text, no data) for the strict rules, 0 for the rules that read numbers from text.
    void wrongTypeInRecord_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected"); // null: success

        struct Rule
        {
            const char *name;
            const char *key;
            bool inLine;
            QList<const char *> accepted; // the kinds of value the rule takes
            bool tolerant;
        };
        const QList<std::pair<const char *, ordered_json>> values = {{"null", nullptr}, {"false", false},
            {"integer", 7}, {"negative", -7}, {"fraction", 7.5}, {"exponent", ordered_json::parse("7e0")},
            {"huge integer", ordered_json::parse("123456789012345678901234567890")}, {"text", "7"}, {"empty text", ""},
            {"object", ordered_json::object()}, {"array", ordered_json::array()},
            {"array of number", ordered_json::array({1})}};
        const QList<Rule> rules = {
            {"integer", "id", false, {"null", "integer", "negative"}, false},
            {"text", "status", false, {"null", "text", "empty text"}, false},
            {"text with default", "payment_status", false, {"null", "text", "empty text"}, false},
            {"object", "driver", false, {"null", "object"}, false},
            {"list", "shipment_lines", false, {"null", "array"}, false},
            {"nested object", "article", true, {"null", "object"}, false},
            {"integer, default 0", "qty_departure", true, {"null", "integer", "negative"}, false},
            {"decimal from text", "unit_price", true, {}, true},
        };
        for (const Rule &rule : rules)
            for (const auto &[valueName, value] : values) {
                const bool accepted = rule.tolerant || rule.accepted.contains(QByteArrayView(valueName));
                QTest::addRow("%s %s: %s", rule.name, rule.key, valueName)
                    << text(withValue(rule.key, value, rule.inLine)) << (accepted ? QString() : ApiTexts::connection);
            }
        // An element of a record's list that is not an object fails the list.
        QTest::newRow("line a number") << text(withValue("shipment_lines", ordered_json::array({1}), false))
                                       << ApiTexts::connection;
    }

    void wrongTypeInRecord()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        _backend->script(Verb::Get, u"/shipments"_s, FakeResponse::bytes(answer, "application/json"));
        const auto response = QCoro::waitFor(getShipments());
        if (expected.isNull()) {
            QCOMPARE(response.errorMessage, std::nullopt);
            QCOMPARE(response.data->size(), 1);
        } else {
            QCOMPARE(response.errorMessage, std::optional(expected));
            QCOMPARE(response.data, std::nullopt);
        }
    }

    void connectionRefused()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close(); // nothing listens there any more
        api::setApiBaseUrlForTesting(u"http://127.0.0.1:%1/api"_s.arg(port));
        QCOMPARE(QCoro::waitFor(getShipments()).errorMessage, std::optional(ApiTexts::connection));
        QCOMPARE(QCoro::waitFor(addArticle(u"Riz"_s, 1)).errorMessage, std::optional(ApiTexts::connection));
    }

    // The distribution's creation shows the fault's own description: what the wire did, in French, as every other
    // text the user reads (libcurl's own words are English).
    void ownDescriptionIsFrench_data()
    {
        QTest::addColumn<QByteArray>("written"); // what the server writes before it closes; null: nothing listens
        QTest::addColumn<QString>("expected");
        const auto answer = [](const QByteArray &body, qsizetype declared = -1) {
            return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                + QByteArray::number(declared < 0 ? body.size() : declared) + "\r\n\r\n" + body;
        };
        QTest::newRow("connection refused") << QByteArray() << api::FaultTexts::refused;
        QTest::newRow("answer lost") << QByteArray("") << api::FaultTexts::answerLost;
        QTest::newRow("body cut short") << answer(R"({"distribution":{)", 400) << api::FaultTexts::cutBody;
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n") << api::FaultTexts::notHttp;
        QTest::newRow("not JSON") << answer("<html>") << api::FaultTexts::notJson;
        QTest::newRow("no record")
            << answer(R"({"distribution":5})")
            << u"La réponse du serveur n'a pas la forme attendue : aucun objet sous « distribution »."_s;
        QTest::newRow("record of the wrong type") << answer(R"({"distribution":{"id":"x"}})")
                                                  << u"La réponse du serveur n'a pas la forme attendue : « id »."_s;
    }

    void ownDescriptionIsFrench()
    {
        QFETCH(QByteArray, written);
        QFETCH(QString, expected);
        QTcpServer server;
        if (written.isNull()) {
            QVERIFY(server.listen(QHostAddress::LocalHost));
            const quint16 port = server.serverPort();
            server.close(); // nothing listens there any more
            api::setApiBaseUrlForTesting(u"http://127.0.0.1:%1/api"_s.arg(port));
        } else {
            QVERIFY(answerWithThenClose(server, written));
        }
        const auto distribution = QCoro::waitFor(addDistribution({{"shipment_id", 1}}));
        QCOMPARE(distribution.errorMessage.value_or(u"<no error>"_s), expected);
        // The other families keep the connection text.
        QCOMPARE(QCoro::waitFor(getShipments()).errorMessage, std::optional(ApiTexts::connection));
    }

    // A request the server received, then closed its connection on without answering, is not sent again: a
    // write may already have been stored (one click, one record), and a read reports its failure after one
    // attempt. The connection a first answer left open is not taken for the next request either: each request
    // has a connection of its own.
    void requestLostWithItsAnswerIsNotSentAgain_data()
    {
        QTest::addColumn<QByteArray>("requestLine");
        QTest::addColumn<int>("call");
        QTest::newRow("POST") << QByteArray("POST /api/articles HTTP/1.1") << 0;
        QTest::newRow("PUT") << QByteArray("PUT /api/articles/3 HTTP/1.1") << 1;
        QTest::newRow("DELETE") << QByteArray("DELETE /api/shipments/1/lines/2 HTTP/1.1") << 2;
        QTest::newRow("GET") << QByteArray("GET /api/shipments HTTP/1.1") << 3;
    }

    void requestLostWithItsAnswerIsNotSentAgain()
    {
        QFETCH(QByteArray, requestLine);
        QFETCH(int, call);
        ClosingServer server(requestLine);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        api::setApiBaseUrlForTesting(u"http://127.0.0.1:%1/api"_s.arg(server.serverPort()));

        // A first exchange, answered, leaves its connection open on the server's side.
        QCOMPARE(QCoro::waitFor(getArticles()).errorMessage, std::nullopt);

        std::optional<QString> error;
        switch (call) {
        case 0:
            error = QCoro::waitFor(addArticle(u"Riz"_s, 1500)).errorMessage;
            break;
        case 1:
            error = QCoro::waitFor(updateArticle(3, u"Riz"_s, 1500)).errorMessage;
            break;
        case 2:
            error = QCoro::waitFor(deleteShipmentLine(1, 2)).errorMessage;
            break;
        default:
            error = QCoro::waitFor(getShipments()).errorMessage;
            break;
        }
        QCOMPARE(error, std::optional(ApiTexts::connection));
        QTest::qWait(200); // room for a request sent again
        QCOMPARE(server.count(requestLine), 1);
        QCOMPARE(server.requestLines.size(), 2);
        QCOMPARE(server.connections, 2);
    }

    // The status line, the headers and part of the body arrive, then the server closes the connection.
    void droppedMidAnswer_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("mid body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                                "Content-Length: 400\r\n\r\n{\"shipments\":[{\"id\":1,");
        // The part that arrived is itself a whole JSON answer: still not an answer.
        QTest::newRow("whole JSON, short of its length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 400\r\n\r\n{\"shipments\":[]}");
        // Qt's reply may end without an error when a chunked answer stops after a whole chunk, so the chunk that
        // arrived holds part of a JSON answer: either way the call must fail.
        QTest::newRow("mid chunked") << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                                   "Transfer-Encoding: chunked\r\n\r\ne\r\n{\"shipments\":[\r\n");
        // Long enough to be read as it arrives: that reading stops with the connection.
        QTest::newRow("long body, short of its length")
            << "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 3000000\r\n\r\n"
               "{\"shipments\":[{\"id\":1,\"notes\":\""
                + QByteArray(1500000, 'n');
        QTest::newRow("mid headers") << QByteArray("HTTP/1.1 200 OK\r\nContent-Ty");
        QTest::newRow("status line only") << QByteArray("HTTP/1.1 200 OK\r\n");
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n");
    }

    void droppedMidAnswer()
    {
        QFETCH(QByteArray, written);
        QTcpServer server;
        QVERIFY(answerWithThenClose(server, written));
        QCOMPARE(QCoro::waitFor(getShipments()).errorMessage, std::optional(ApiTexts::connection));
    }

    // A long compressed answer comes out longer than the room made for the length it declared: the room grows
    // as the answer arrives, and the answer is read whole all the same.
    void longCompressedAnswerIsReadWhole()
    {
        QByteArray notes(2 << 20, 'a');
        QRandomGenerator random(7);
        for (char &letter : notes)
            letter = char('a' + random.bounded(26));
        notes += QByteArray(40 << 20, 'n');
        const QByteArray body
            = text(shipmentList([&](ordered_json &shipment) { shipment["notes"] = notes.toStdString(); }));
        // qCompress gives the length, then a zlib stream: what "deflate" means on the wire.
        const QByteArray compressed = qCompress(body).sliced(4);
        QVERIFY(compressed.size() > (1 << 20));
        QTcpServer server;
        QVERIFY(answerWithThenClose(server,
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: deflate\r\nContent-Length: "
                + QByteArray::number(compressed.size()) + "\r\n\r\n" + compressed));
        const auto answer = QCoro::waitFor(getShipments());
        QCOMPARE(answer.errorMessage, std::nullopt);
        QCOMPARE(answer.data->size(), 1);
        QCOMPARE(answer.data->first().notes, std::optional(QString::fromLatin1(notes)));
    }

    // No request has a time-out: an answer that never ends is waited for until its caller goes away or the
    // connection closes. A caller that is destroyed while it waits is never resumed into, and the client
    // keeps working.
    void neverEndingAnswerCanBeAbandoned_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::newRow("no answer") << FakeResponse::noAnswer();
        QTest::newRow("body never finished") << FakeResponse::unfinished(200, R"({"shipments":[)");
    }

    void neverEndingAnswerCanBeAbandoned()
    {
        QFETCH(FakeResponse, response);
        _backend->script(Verb::Get, u"/shipments"_s, response);
        _backend->script(Verb::Get, u"/shipments"_s, response);

        bool resumed = false;
        auto *waiter = new Waiter(&resumed);
        QCoro::Task<> waiting = waiter->load();
        // A task dropped by its caller while it waits.
        {
            auto dropped = getShipments();
        }
        QTRY_COMPARE(_backend->requests().size(), 2);
        // However long the loop runs meanwhile, the call waits on an answer that never ends.
        QTest::qWait(200);
        QVERIFY(!waiting.isReady());

        delete waiter; // the screen goes away while its call waits
        // The connection closes at last: both calls end, and neither touches what is gone.
        const QString base = _backend->baseUrl();
        _backend.reset();
        QTRY_VERIFY(waiting.isReady());
        QVERIFY(!resumed);

        // The client goes on as before.
        _backend = signedin::startSignedIn();
        QVERIFY(_backend);
        const auto after = QCoro::waitFor(getShipments());
        QCOMPARE(after.errorMessage, std::nullopt);
    }

    // A caller that stays and sees the connection close gets the connection text.
    void neverEndingAnswerEndsWhenTheConnectionCloses()
    {
        _backend->script(Verb::Get, u"/shipments"_s, FakeResponse::unfinished(200, R"({"shipments":[)"));
        bool resumed = false;
        Waiter waiter(&resumed);
        QCoro::Task<> waiting = waiter.load();
        QTRY_COMPARE(_backend->requests().size(), 1);
        // The head and the first bytes reach the client, which goes on waiting for the rest as long as the
        // connection stays.
        QTest::qWait(100);
        QVERIFY(!resumed);
        _backend.reset();
        QTRY_VERIFY(resumed);
        QCOMPARE(waiter.answer, std::optional(ApiTexts::connection));
    }
};

QTEST_GUILESS_MAIN(FaultsTest)
#include "tst_faults.moc"
