// The request layer's pure rules, each as one table: how an answer's status maps through every family and
// function table, how "errors" is read, how answers are decoded by their charset, and how form, multipart and
// header sets are written. What goes over the wire is checked against the fake back end in tst_client.

#include "app/models/api_response.h"
#include "app/services/bases/answer_reading.h"
#include "app/services/bases/header_set.h"
#include "app/services/bases/request_encoding.h"
#include "app/services/bases/response_family.h"

#include <QTest>

using nlohmann::ordered_json;

namespace {

/// A record that needs an integer "id": enough to see whether the data was parsed.
struct Probe
{
    qint64 id = 0;
    // Throws when "id" is missing or is no integer, so a test can make the parsing of a record
    // fail at will, for example with {"id":"x"}. The exception has to be turned into an error text
    // by the request layer.
    static Probe fromJson(const JsonValue &json)
    {
        const std::optional<qint64> id = JsonRecordReader(json).integer("id");
        if (!id)
            throw std::runtime_error("probe without id");
        return Probe {*id};
    }
};

/// What a response says, whatever its data type.
struct Seen
{
    std::optional<QString> error;
    std::optional<QString> success;
    // Tells only whether data is present; the parsed values themselves are not compared.
    bool hasData = false;
};

// Drops the data type, so that lists, single records and empty answers can all be compared through
// the one type that run returns.
template<typename T> Seen seen(const ApiResponse<T> &response)
{
    return {response.errorMessage, response.successMessage, response.data.has_value()};
}

// Selects the reader that run hands to api::respond: a list under "items", a record under "item",
// or no data at all.
enum class Shape { List, Record, Nothing };

// The position in familyCases is part of the tests. The rows of the expected table follow the same
// order, and other tests pick a family by number: 1 record, 2 line, 8 login, 10 changePassword, 11
// payment, 12 category. Add a family at the end, or renumber those uses.
struct FamilyCase
{
    const char *name;
    // Points at the table itself, so the tests exercise the same object that api::respond is given
    // and can also read its flags, such as fault and readsSuccessMessage.
    const api::Family *family;
    Shape shape;
};

// Every table of the request layer, with the data shape its functions read on success.
const FamilyCase familyCases[] = {
    {"list", &api::Families::list, Shape::List},
    {"record", &api::Families::record, Shape::Record},
    {"line", &api::Families::line, Shape::Nothing},
    {"distribution", &api::Families::distribution, Shape::Record},
    {"record, 422 with message", &api::Families::recordWithMessageOn422, Shape::Record},
    {"user details", &api::Families::userDetails, Shape::Record},
    {"shop creation", &api::Families::shopCreation, Shape::Record},
    {"product order check", &api::Families::productOrderCheck, Shape::Nothing},
    {"login", &api::Families::login, Shape::Record},
    {"logoutUser", &api::Families::logoutUser, Shape::Nothing},
    {"changePassword", &api::Families::changePassword, Shape::Nothing},
    {"payment", &api::Families::payment, Shape::Nothing},
    {"category", &api::Families::category, Shape::Record},
};

// Sends one exchange through api::respond with the reader that fits the family's shape. The fields
// "items" and "item" are the ones fullAnswer carries, so each shape finds its data in the same
// body.
Seen run(const FamilyCase &familyCase, const api::Exchange &exchange)
{
    switch (familyCase.shape) {
    case Shape::List:
        return seen(api::respond<QList<Probe>>(*familyCase.family, exchange, api::listUnder<Probe>("items")));
    case Shape::Record:
        return seen(api::respond<Probe>(*familyCase.family, exchange, api::recordUnder<Probe>("item")));
    // Leaves the switch for the return below, which gives the function a result on every path
    // without a default case that would hide a newly added shape from compiler warnings.
    case Shape::Nothing:
        break;
    }
    // std::monostate stands in for a data type where nothing is read.
    return seen(api::respond<std::monostate>(*familyCase.family, exchange, api::noData()));
}

// Builds an exchange that got an answer: the first member, the fault, stays empty. The opposite
// case, a fault without an answer, is built directly in familyMapsEveryStatus.
api::Exchange answered(int status, const QByteArray &body, const QByteArray &contentType = "application/json")
{
    return api::Exchange {std::nullopt, api::Answer {status, body, contentType, {}}};
}

// One answer that holds every server text, so each outcome shows which one it took.
const QByteArray fullAnswer = R"({"message":"server message","error":"server error",)"
                              R"("errors":{"phone":["phone taken","phone too short"],"name":["name missing"]},)"
                              R"("items":[{"id":1},{"id":2}],"item":{"id":7}})";
// Kept apart from fullAnswer because there "errors" is an object, and one key cannot be both an
// object and a text.
const QByteArray errorsAsTextAnswer = R"({"errors":"errors as text"})";

// The description of a failed exchange. Families marked D must hand it on unchanged, while those
// marked C replace it with the connection text.
const QString fault = QStringLiteral("Connection refused");

} // namespace

// No network is involved. Exchanges are built by hand and passed through run, and the encoders,
// the decoder and the header sets are called directly. Nothing is shared between tests but the
// constants above, so rows can be added freely as long as the family numbers stay right.
class TestRequestLayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Makes any warning logged during a test fail it. Qt Test forgets the pattern when a test
    // function ends, so it is set in init rather than once for the whole class.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // Crosses the 13 families with 10 columns, giving 130 rows with names such as "record 400".
    // The expected outcome is a single letter, which keeps the whole mapping readable as a grid.
    void familyMapsEveryStatus_data()
    {
        QTest::addColumn<int>("familyIndex");
        QTest::addColumn<int>("status");
        QTest::addColumn<char>("expected");

        // S success, G generic text, A authorisation text, M "message", E "error", F first of errors,
        // T errors as text; the last column is a fault: C connection text, D the fault's own description.
        const int statuses[] = {200, 201, 400, 401, 403, 404, 422, 442, 500, 0};
        // Rows follow familyCases and letters follow statuses. For example, row 1, letter 2 is M:
        // a record call answered with 400 shows the server's "message". Every row has G under 201,
        // so only 200 counts as success.
        const char *expected[] = {
            // 200 201 400 401 403 404 422 442 500 fault
            "SGGAGGGGGC", // list
            "SGMAGMGGGC", // record
            "SGMAGGMMGC", // line
            "SGGAGMMGGD", // distribution
            "SGMAGMMGGC", // record, 422 with message (the vehicle creation)
            "SGGAGGGGGC", // user details
            "SGGAGGGGGC", // shop creation (products, sales)
            "SGMAGMGGGD", // product order check
            "SGGEEGFGGC", // login
            "SGGGGGFGGC", // logoutUser
            "SGGMMGFGGC", // changePassword
            "SGGAGMTGGC", // payment
            "SGGAGETGGC", // category
        };
        // Guards the number of rows only. Each string must also hold exactly ten letters, one per
        // status, because the loop below indexes it without checking its length.
        static_assert(std::size(expected) == std::size(familyCases));
        for (int f = 0; f < int(std::size(familyCases)); ++f)
            for (int s = 0; s < int(std::size(statuses)); ++s)
                QTest::addRow("%s %d", familyCases[f].name, statuses[s]) << f << statuses[s] << expected[f][s];
    }

    void familyMapsEveryStatus()
    {
        QFETCH(int, familyIndex);
        QFETCH(int, status);
        QFETCH(char, expected);
        const FamilyCase &familyCase = familyCases[familyIndex];

        // The T cells need the body whose "errors" is a text. With fullAnswer these families would
        // take the first field error, "phone taken", and the plain text would go untested.
        const api::Exchange exchange = status == 0
            ? api::Exchange {fault, {}}
            : answered(status, expected == 'T' ? errorsAsTextAnswer : fullAnswer);
        const Seen result = run(familyCase, exchange);

        // Each letter maps to a different outcome, so a family that reads the wrong field cannot
        // pass by chance. A letter missing from the map makes at() throw.
        const std::map<char, std::optional<QString>> errorTexts = {
            {'S', std::nullopt},
            {'G', ApiTexts::generic},
            {'A', ApiTexts::authorisation},
            {'M', QStringLiteral("server message")},
            {'E', QStringLiteral("server error")},
            {'F', QStringLiteral("phone taken")},
            {'T', QStringLiteral("errors as text")},
            {'C', ApiTexts::connection},
            {'D', fault},
        };
        QCOMPARE(result.error, errorTexts.at(expected));
        const bool succeeded = expected == 'S';
        // Data is expected only on success and only for shapes that read some; a failed answer
        // must carry none, although fullAnswer always contains both "items" and "item".
        QCOMPARE(result.hasData, succeeded && familyCase.shape != Shape::Nothing);
        // The flag comes from the family itself. This checks that api::respond obeys it, not which
        // families ought to set it.
        const bool messageOnSuccess = familyCase.family->readsSuccessMessage;
        QCOMPARE(result.success,
            succeeded && messageOnSuccess ? std::optional(QStringLiteral("server message")) : std::nullopt);
    }

    // A failure status without its server text must still carry a text, or callers read it as a success.
    void failureWithoutServerTextCarriesTheGenericText_data()
    {
        QTest::addColumn<int>("familyIndex");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The statuses chosen are those whose letter in the grid above names a server text, here
        // with that text left out.
        QTest::newRow("record 400, no message") << 1 << 400 << QByteArray("{}");
        // A null counts as missing, so it gives the generic text. A value of the wrong type, such
        // as a number, is a fault instead; see unreadableAnswerGivesTheFaultText_data.
        QTest::newRow("record 404, message null") << 1 << 404 << QByteArray(R"({"message":null})");
        QTest::newRow("line 422, no message") << 2 << 422 << QByteArray("{}");
        QTest::newRow("login 403, no error") << 8 << 403 << QByteArray("{}");
        QTest::newRow("login 422, no errors") << 8 << 422 << QByteArray("{}");
        QTest::newRow("payment 422, errors null") << 11 << 422 << QByteArray(R"({"errors":null})");
        QTest::newRow("category 404, no error") << 12 << 404 << QByteArray("{}");
    }

    void failureWithoutServerTextCarriesTheGenericText()
    {
        QFETCH(int, familyIndex);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const Seen result = run(familyCases[familyIndex], answered(status, body));
        QCOMPARE(result.error, std::optional(ApiTexts::generic));
        // Nothing may be delivered next to the error, even though the body was valid JSON.
        QCOMPARE(result.hasData, false);
    }

    void unreadableAnswerGivesTheFaultText_data()
    {
        QTest::addColumn<int>("familyIndex");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << 1 << 200 << QByteArray("<html>oops</html>");
        // A 401 on a list normally gives the authorisation text. With an empty body the fault text
        // wins, so an answer that cannot be read takes precedence over its status.
        QTest::newRow("empty body") << 0 << 401 << QByteArray();
        QTest::newRow("list key missing") << 0 << 200 << QByteArray(R"({"message":"ok"})");
        QTest::newRow("list key null") << 0 << 200 << QByteArray(R"({"items":null})");
        QTest::newRow("list element not an object") << 0 << 200 << QByteArray(R"({"items":[{"id":1},2]})");
        // One bad element fails the whole list. Dropping it silently would show the user an
        // incomplete list as if it were complete.
        QTest::newRow("one element fails to parse") << 0 << 200 << QByteArray(R"({"items":[{"id":1},{"id":"x"}]})");
        QTest::newRow("record key missing") << 1 << 200 << QByteArray(R"({"message":"ok"})");
        QTest::newRow("record key a list") << 1 << 200 << QByteArray(R"({"item":[]})");
        QTest::newRow("message not a text") << 1 << 400 << QByteArray(R"({"message":42})");
        // The payment family accepts a text or an object here, but a list is a fault.
        // changePassword answers the same body with the generic text, as firstOfErrors_data shows.
        QTest::newRow("errors as text given a list") << 11 << 422 << QByteArray(R"({"errors":["x"]})");
        // The body is valid JSON, yet "message" can only be looked up in an object.
        QTest::newRow("answer a list where an object is read") << 2 << 400 << QByteArray("[]");
        // The one row here whose family reports the fault's own description, so it is what
        // exercises the else branch of the test below.
        QTest::newRow("distribution, not JSON") << 3 << 200 << QByteArray("nope");
        // Deliberately not a raw string literal: the \n between a and b has to become a real line
        // break, which JSON forbids inside a text.
        QTest::newRow("a raw line break inside a text")
            << 1 << 200 << QByteArray("{\"item\":{\"id\":7,\"n\":\"a\nb\"}}");
        // A complete object at the start is not enough; the whole body must be one JSON value.
        QTest::newRow("text after the answer") << 1 << 200 << QByteArray(R"({"item":{"id":7}} x)");
    }

    void unreadableAnswerGivesTheFaultText()
    {
        QFETCH(int, familyIndex);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const FamilyCase &familyCase = familyCases[familyIndex];
        const Seen result = run(familyCase, answered(status, body));
        QVERIFY(result.error);
        QCOMPARE(result.hasData, false);
        // Families that report the fault's own description have no fixed wording to compare with,
        // so for them the text only has to be non-empty and different from the connection text.
        if (familyCase.family->fault == api::FaultText::Connection)
            QCOMPARE(*result.error, ApiTexts::connection);
        else
            QVERIFY2(*result.error != ApiTexts::connection && !result.error->isEmpty(), qPrintable(*result.error));
    }

    void firstOfErrors_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first field, first message")
            << QByteArray(R"({"errors":{"b":["b1","b2"],"a":["a1"]}})") << QStringLiteral("b1");
        // Guards the order of the answer. A JSON object type that sorts its keys would find "a"
        // first and give "a1".
        QTest::newRow("answer order, not sorted")
            << QByteArray(R"({"errors":{"z":["z1"],"a":["a1"]}})") << QStringLiteral("z1");
        QTest::newRow("a text in place of the list is taken whole")
            << QByteArray(R"({"errors":{"password":"too short"}})") << QStringLiteral("too short");
        // From here on there is no first error text to show. Each case must end in the generic
        // text, not in a fault and not in an empty message.
        QTest::newRow("empty object") << QByteArray(R"({"errors":{}})") << ApiTexts::generic;
        QTest::newRow("empty list") << QByteArray(R"({"errors":{"a":[]}})") << ApiTexts::generic;
        QTest::newRow("a number in the list") << QByteArray(R"({"errors":{"a":[3]}})") << ApiTexts::generic;
        QTest::newRow("a number in place of the list") << QByteArray(R"({"errors":{"a":3}})") << ApiTexts::generic;
        QTest::newRow("errors a list") << QByteArray(R"({"errors":["x"]})") << ApiTexts::generic;
        QTest::newRow("errors a text") << QByteArray(R"({"errors":"x"})") << ApiTexts::generic;
        QTest::newRow("errors null") << QByteArray(R"({"errors":null})") << ApiTexts::generic;
        QTest::newRow("no errors") << QByteArray(R"({"message":"m"})") << ApiTexts::generic;
    }

    void firstOfErrors()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // Family 10 maps 422 to the first of the errors, the F in its row of the grid.
        const Seen result = run(familyCases[10], answered(422, body)); // changePassword
        QCOMPARE(result.error, std::optional(expected));
    }

    // A payment or a category refused with the usual validation answer (an object of field errors) shows the
    // server's first error, not a connection failure.
    void errorsAsTextReadsAnObjectOfFieldErrors_data()
    {
        QTest::addColumn<int>("familyIndex");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // Payment and category are the two families with a T under 422, so both run through the
        // same bodies.
        for (const int family : {11, 12}) {
            const char *name = familyCases[family].name;
            QTest::addRow("%s, first field's first error", name)
                << family << QByteArray(R"({"errors":{"amount":["Montant invalide","trop grand"],"date":["x"]}})")
                << QStringLiteral("Montant invalide");
            QTest::addRow("%s, a text in place of the list", name)
                << family << QByteArray(R"({"errors":{"amount":"Montant invalide"}})")
                << QStringLiteral("Montant invalide");
            QTest::addRow("%s, an empty object", name) << family << QByteArray(R"({"errors":{}})") << ApiTexts::generic;
            // A number as the first error gives the generic text: the object was readable, so this
            // is not reported as a fault.
            QTest::addRow("%s, an unreadable first error", name)
                << family << QByteArray(R"({"errors":{"amount":[3]}})") << ApiTexts::generic;
            // A plain text is still shown whole, as it was before any object is considered.
            QTest::addRow("%s, a text", name)
                << family << QByteArray(R"({"errors":"refus"})") << QStringLiteral("refus");
        }
    }

    void errorsAsTextReadsAnObjectOfFieldErrors()
    {
        QFETCH(int, familyIndex);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const Seen result = run(familyCases[familyIndex], answered(422, body));
        QCOMPARE(result.error, std::optional(expected));
        QCOMPARE(result.hasData, false);
    }

    void answerIsDecodedByItsCharset_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("alwaysUtf8");
        QTest::addColumn<QString>("expected"); // null: a fault

        // The same word in both encodings: é takes the two bytes C3 A9 in UTF-8 and the single
        // byte E9 in ISO-8859-1. The quotes belong to the body, and decodeAnswer is expected to
        // keep them, since it turns bytes into text without parsing the JSON.
        const QByteArray utf8 = "\"caf\xC3\xA9\"";
        const QByteArray latin1 = "\"caf\xE9\"";
        const QString cafe = QStringLiteral("\"caf\u00E9\"");
        QTest::newRow("json without charset is UTF-8") << utf8 << QByteArray("application/json") << false << cafe;
        QTest::newRow("media type in capitals") << utf8 << QByteArray("Application/JSON") << false << cafe;
        QTest::newRow("utf-8 named") << utf8 << QByteArray("application/json; charset=utf-8") << false << cafe;
        QTest::newRow("charset quoted") << utf8 << QByteArray("application/json;charset=\"UTF-8\"") << false << cafe;
        QTest::newRow("latin1 named") << latin1 << QByteArray("application/json; charset=ISO-8859-1") << false << cafe;
        QTest::newRow("other type without charset is ISO-8859-1") << latin1 << QByteArray("text/html") << false << cafe;
        // Read as ISO-8859-1, each byte becomes a character of its own: C3 gives Ã and A9 gives ©.
        // The garbled text is the expected result and shows that UTF-8 is not guessed from the
        // bytes.
        QTest::newRow("no content type is ISO-8859-1")
            << utf8 << QByteArray() << false << QStringLiteral("\"caf\u00C3\u00A9\"");
        QTest::newRow("unknown charset") << utf8 << QByteArray("application/json; charset=klingon") << false
                                         << QString();
        // JSON without a charset is read as UTF-8, where E9 opens a longer sequence that the
        // closing quote cannot continue. That has to be a fault, not a replacement character in
        // the text.
        QTest::newRow("bytes not valid in the charset")
            << latin1 << QByteArray("application/json") << false << QString();
        // The three bytes EF BB BF must be gone from the result; left in front, they would become
        // an extra character before the JSON.
        QTest::newRow("a byte order mark is no part of the text")
            << "\xEF\xBB\xBF" + utf8 << QByteArray("application/json") << false << cafe;
        // With alwaysUtf8 set, the named charset is not applied: the two bytes give é and not two
        // characters.
        QTest::newRow("always UTF-8 overrides the charset")
            << utf8 << QByteArray("text/html; charset=iso-8859-1") << true << cafe;
        QTest::newRow("always UTF-8 ignores an unknown charset")
            << utf8 << QByteArray("text/html; charset=klingon") << true << cafe;
    }

    void answerIsDecodedByItsCharset()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, alwaysUtf8);
        QFETCH(QString, expected);
        // isNull rather than isEmpty: only a default-built QString marks a fault, so a row could
        // still expect an empty text.
        if (expected.isNull()) {
            // The exception type matters: anything other than an api::ExchangeFault fails the row.
            QVERIFY_THROWS_EXCEPTION(api::ExchangeFault, api::decodeAnswer(body, contentType, alwaysUtf8));
            return;
        }
        QCOMPARE(api::decodeAnswer(body, contentType, alwaysUtf8), expected);
    }

    void formComponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        // In a form body a blank is written as a plus, not as %20.
        QTest::newRow("blank as plus") << QStringLiteral("new_password confirmation")
                                       << QByteArray("new_password+confirmation");
        QTest::newRow("unreserved kept") << QStringLiteral("aZ09-._~") << QByteArray("aZ09-._~");
        // A plus in the text must become %2B, or the receiver would read it as a blank; & and =
        // would otherwise split the field.
        QTest::newRow("separators encoded") << QStringLiteral("a+b&c=d") << QByteArray("a%2Bb%26c%3Dd");
        // Stricter than a browser's form encoding, which leaves the asterisk as it is.
        QTest::newRow("sub-delimiters encoded") << QStringLiteral("*'()!$,;") << QByteArray("%2A%27%28%29%21%24%2C%3B");
        QTest::newRow("path characters encoded") << QStringLiteral("/?#@:") << QByteArray("%2F%3F%23%40%3A");
        QTest::newRow("line break and percent") << QStringLiteral("a\r\n%") << QByteArray("a%0D%0A%25");
        // The text is turned into UTF-8 first and then each byte is escaped: é gives C3 A9 and €
        // gives E2 82 AC.
        QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("é€") << QByteArray("%C3%A9%E2%82%AC");
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void formComponent()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(api::formComponent(text), encoded);
    }

    void formBodyKeepsItsOrder()
    {
        // "username" stands before "password" on purpose: a container sorted by name would swap
        // them and fail the comparison.
        const api::TextFields fields = {{QStringLiteral("username"), QStringLiteral("awa b")},
            {QStringLiteral("password"), QStringLiteral("p&ss=1")}};
        QCOMPARE(api::formEncode(fields), QByteArray("username=awa+b&password=p%26ss%3D1"));
    }

    void multipartBody()
    {
        const api::TextFields fields = {{QStringLiteral("name"), QStringLiteral("Riz parfumé")},
            {QStringLiteral("qty_stock"), QStringLiteral("12")}};
        // The given boundary is kept when no field contains it, which makes the body predictable
        // enough to compare byte for byte.
        const api::Multipart multipart = api::multipartEncode(fields, "XyZ");
        QCOMPARE(multipart.contentType(), QByteArray("multipart/form-data; boundary=XyZ"));
        // Values go out as raw UTF-8 without percent escapes. Each part ends with CRLF before the
        // next delimiter, and the closing delimiter carries two more dashes; receivers rely on
        // these exact bytes to split the body.
        QCOMPARE(multipart.body,
            QByteArray("--XyZ\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n"
                       "Riz parfum\xC3\xA9\r\n"
                       "--XyZ\r\nContent-Disposition: form-data; name=\"qty_stock\"\r\n\r\n"
                       "12\r\n--XyZ--\r\n"));

        // A value that holds the boundary would cut its part short: another boundary is chosen.
        const api::Multipart clash
            = api::multipartEncode({{QStringLiteral("description"), QStringLiteral("a XyZ b")}}, "XyZ");
        // The replacement is not a fixed text, so only its properties are checked: it differs from
        // the clashing one, it opens the body, and it does not occur in the value.
        QVERIFY(clash.boundary != "XyZ");
        QVERIFY(clash.body.startsWith("--" + clash.boundary + "\r\n"));
        QVERIFY(!clash.boundary.isEmpty() && !QByteArray("a XyZ b").contains(clash.boundary));
    }

    void headerSets_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("expected"); // "name: value" lines in order
        // The token is passed here too but must not show up in this set.
        QTest::newRow("accept") << int(api::HeaderSet::Accept) << QStringLiteral("t0k")
                                << QByteArray("Accept: application/json");
        QTest::newRow("token") << int(api::HeaderSet::Token) << QStringLiteral("t0k")
                               << QByteArray("Accept: application/json\nAuthorization: Bearer t0k");
        // An empty token does not drop the header: "Bearer " is still written, with its trailing
        // blank.
        QTest::newRow("token, empty") << int(api::HeaderSet::Token) << QString()
                                      << QByteArray("Accept: application/json\nAuthorization: Bearer ");
        QTest::newRow("JSON") << int(api::HeaderSet::Json) << QStringLiteral("t0k")
                              << QByteArray("Authorization: Bearer t0k\nContent-Type: application/json");
        // The same two headers as the JSON set, with Accept added at the end. The order is
        // compared, so moving a header fails the row.
        QTest::newRow("full JSON")
            << int(api::HeaderSet::FullJson) << QStringLiteral("t0k")
            << QByteArray("Authorization: Bearer t0k\nContent-Type: application/json\nAccept: application/json");
        // The content type has no boundary here; the value that includes it comes from
        // contentType() of the encoded body, as multipartBody shows.
        QTest::newRow("multipart")
            << int(api::HeaderSet::Multipart) << QStringLiteral("t0k")
            << QByteArray("Accept: application/json\nAuthorization: Bearer t0k\nContent-Type: multipart/form-data");
    }

    void headerSets()
    {
        QFETCH(int, set);
        QFETCH(QString, token);
        QFETCH(QByteArray, expected);
        QByteArrayList lines;
        for (const auto &[name, value] : api::headersFor(api::HeaderSet(set), token))
            lines.append(name + ": " + value);
        // Joining the lines compares names, values, order and number of headers at once, so an
        // extra header fails as surely as a missing one.
        QCOMPARE(lines.join('\n'), expected);
    }
};

// None of these tests needs a window, so a QCoreApplication is enough and they run without a
// display.
QTEST_GUILESS_MAIN(TestRequestLayer)
#include "tst_request_layer.moc"
