// A long answer's list read one element at a time: it accepts, refuses (with the same fault) and reads
// exactly what the parse of the whole text does, and the records read from it are the same.

#include "app/models/customer.h"
#include "app/models/json_read.h"
#include "app/services/bases/answer_reading.h"
#include "fuzz/json_outline.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr std::size_t whole = std::numeric_limits<std::size_t>::max();

} // namespace

class TestJsonLongList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheWholeParse_data();
    void readsAsTheWholeParse();
    void longAnswerGivesTheSameRecords();
};

void TestJsonLongList::readsAsTheWholeParse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    const auto row = [](const char *name, const char *text, bool valid) {
        QTest::newRow(name) << QByteArray(text) << valid;
    };
    // Read by element: the list's start, as a fault about it shows it, is the whole parse's.
    row("list's start in a fault's account", R"({"data":[{"id":1,"name":"un"},{"id":2,"name":"deux"},{"id":3}]})",
        true);
    row("list under a key", R"({"message":"ok","data":[{"id":1},{"id":2},{"id":3}]})", true);
    row("root list", R"(  [ {"id":1} , {"id":2},{"id":3} ] )", true);
    row("brackets and commas in texts", R"({"data":[{"t":"a,]}[{"},{"t":"\"],["},{"t":"\\"}]})", true);
    row("list not the first member",
        R"({"a":[1],"data":[[1,2],[3,[4]],{"x":[5,6]},"un texte assez long"],"z":{"b":[7]}})", true);
    row("repeated key, the last counts", R"({"data":[1,2,3,4,5,6,7,8,9,10,11,12,13,14],"data":[7,8]})", true);
    row("nested lists", R"([[1,[2,3]],[4],[5,[6,[7]]]])", true);
    row("trailing comma", R"({"data":[{"id":1},{"id":2},]})", false);
    row("empty element", R"({"data":[{"id":1},,{"id":2}]})", false);
    row("unbalanced element", R"({"data":[{"id":1},{"id":[2},{"id":3}]})", false);
    row("list closed by a brace", R"({"data":[{"id":1},{"id":2}})", false);
    row("garbage between elements", R"({"data":[{"id":1} x,{"id":2}]})", false);
    row("bad text in an element", R"({"data":[{"id":1},{"t":"\q"},{"id":2}]})", false);
    row("unterminated text", R"({"data":[{"id":1},{"t":"abc}]})", false);
    row("trailing content after the root", R"({"data":[1,2,3]} {})", false);
    row("member without value", R"({"x":,"data":[1,2,3]})", false);
    row("two lists, the longer one is read by element", R"({"a":[1,2],"b":[10,20,30,40,50,60,70,80,90]})", true);
}

void TestJsonLongList::readsAsTheWholeParse()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    const std::string byElement = documentOutline(text, 0);
    QCOMPARE(byElement, documentOutline(text, whole));
    QCOMPARE(byElement.rfind("fault: ", 0) != 0, valid);
    if (valid) {
        const JsonDocument document(text, 0);
        QVERIFY(document.readsByElement());
        const JsonDocument parsedWhole(text, whole);
        QVERIFY(!parsedWhole.readsByElement());
        if (const auto data = document.root().isObject() ? document.root().member("data") : std::nullopt)
            QCOMPARE(data->describe(), parsedWhole.root().member("data")->describe());
    }
}

void TestJsonLongList::longAnswerGivesTheSameRecords()
{
    // More than the length from which lists are read by element, with a bad element last.
    QByteArray list = "[";
    const int count = 9000;
    for (int i = 0; i < count; ++i)
        list += R"({"id":)" + QByteArray::number(i) + R"(,"name":"Client numéro )" + QByteArray::number(i)
            + R"( — « Ouagadougou »","phone":"+226 70 00 00 00","address":"Secteur 15, rue 15.42, porte 7"},)";
    const QByteArray good = "{\"customers\":" + list.chopped(1) + "]}";
    QVERIFY(std::size_t(good.size()) > JsonDocument::elementwiseFrom);
    const QByteArray bad = "{\"customers\":" + list + R"({"id":"seven"}]})";

    const auto read = [](const QByteArray &body) {
        api::Exchange exchange;
        exchange.answer = {200, body, "application/json"};
        return api::respond<QList<Customer>>(
            api::Families::list, std::move(exchange), api::listUnder<Customer>("customers"));
    };
    const auto answer = read(good);
    QVERIFY(answer.data);
    QCOMPARE(answer.data->size(), count);
    QCOMPARE(answer.data->last().id, std::optional<qint64>(count - 1));
    QCOMPARE(answer.data->at(17).name, std::optional(u"Client numéro 17 — « Ouagadougou »"_s));

    const auto refused = read(bad);
    QVERIFY(!refused.data);
    // The same fault as a short answer's.
    const auto shortAnswer = read(R"({"customers":[{"id":"seven"}]})");
    QVERIFY(shortAnswer.errorMessage);
    QCOMPARE(refused.errorMessage, shortAnswer.errorMessage);
}

QTEST_GUILESS_MAIN(TestJsonLongList)
#include "tst_json_long_list.moc"
