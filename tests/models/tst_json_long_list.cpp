// A long answer's list read one element at a time: it accepts, refuses (with the same fault) and reads
// exactly what the parse of the whole text does, and the records read from it are the same.

#include "app/models/customer.h"
#include "app/models/json/arrival.h"
#include "app/models/json/list_walk.h"
#include "app/models/json/long_list.h"
#include "app/models/json_read.h"
#include "app/models/shipment.h"
#include "app/models/shipment_line.h"
#include "app/services/bases/answer_reading.h"
#include "fuzz/json_outline.h"

#include <QTest>

#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr std::size_t whole = std::numeric_limits<std::size_t>::max();

/// {"data":[{"i":0},{"i":1},...]} with `count` elements, element `broken` (if any) replaced by `brokenText`.
QByteArray numberedList(int count, int broken = -1, const char *brokenText = "")
{
    QByteArray text = R"({"data":[)";
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ',';
        text += i == broken ? QByteArray(brokenText) : R"({"i":)" + QByteArray::number(i) + '}';
    }
    return text + "]}";
}

/// One customer's element text.
QByteArray customerText(int id, const QByteArray &name)
{
    return R"({"id":)" + QByteArray::number(id) + R"(,"name":")" + name + R"(","phone":"+226 70 )"
        + QByteArray::number(id % 100) + R"("})";
}

/// A record that counts how many of its kind are alive.
struct Counted
{
    static inline std::atomic<int> alive {0};
    qint64 number = 0;

    Counted() { ++alive; }
    explicit Counted(qint64 n) : number(n) { ++alive; }
    Counted(const Counted &other) : number(other.number) { ++alive; }
    Counted &operator=(const Counted &) = default;
    ~Counted() { --alive; }
};

/// A shipment `levels` records deep: it holds a distribution, which holds a shipment, and so on.
QByteArray nestedShipment(int levels, bool shipment = true)
{
    const QByteArray id = shipment ? R"({"id":1)" : R"({"id":2)";
    if (levels <= 1)
        return id + '}';
    return shipment ? id + R"(,"distributions":[)" + nestedShipment(levels - 1, false) + "]}"
                    : id + R"(,"shipment":)" + nestedShipment(levels - 1, true) + '}';
}

QByteArray listOf(const QList<QByteArray> &elements)
{
    return R"({"customers":[)" + elements.join(',') + "]}";
}

/// The customers of a list read by element, with the memos given.
QList<Customer> readCustomers(const QByteArray &text, const ListMemo<Customer> *previous, ListMemo<Customer> *next)
{
    const JsonDocument document(text, 0);
    return readEach<Customer>(
        *document.root().member("customers"),
        [](const JsonValue &element, qsizetype) { return Customer::fromJson(element); }, previous, next);
}

/// What is read of `text` while it is written into `room` in slices of `slice` bytes; with `pause`, the reader is
/// given time to parse the elements before the end comes.
JsonReadAhead readWhileArriving(QByteArray &room, const QByteArray &text, qsizetype slice, bool pause)
{
    room = QByteArray();
    room.reserve(text.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    JsonArrival arrival(room.constData(), std::size_t(room.capacity()));
    for (qsizetype at = 0; at < text.size(); at += slice) {
        room.append(text.constData() + at, std::min(slice, text.size() - at));
        arrival.arrived(std::size_t(room.size()));
    }
    if (pause)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return arrival.end(std::size_t(room.size()));
}

/// Whether the document of `text`, read ahead as `ahead`, refuses it before any of its elements is read.
bool refusedUnread(QByteArray text, const JsonReadAhead &ahead)
{
    try {
        const JsonDocument document(std::move(text), ahead, 0);
        document.checkElements();
        return false;
    } catch (const JsonSyntaxFault &) {
        return true;
    } catch (const JsonElementRefused &) {
        return true;
    }
}

/// Checks that `text`, read while it arrives in slices of several lengths, gives the list the walk of the whole
/// text finds and a document that reads as the whole parse does (`expected`, its outline).
void checkReadWhileArriving(const QByteArray &text, const std::string &expected)
{
    const std::optional<ListSpan> walked = longestList(text.constData(), std::size_t(text.size()));
    for (const qsizetype slice : {qsizetype(1), qsizetype(7), qsizetype(64), qsizetype(1000), text.size()})
        for (const bool pause : {false, true}) {
            if (slice == 1 && text.size() > 20000)
                continue;
            QByteArray room;
            const JsonReadAhead ahead = readWhileArriving(room, text, slice, pause);
            const auto where = [&] {
                return qPrintable(u"slices of %1%2"_s.arg(slice).arg(pause ? u", paused"_s : u""_s));
            };
            QVERIFY2(ahead.text == room.constData() && ahead.size == std::size_t(text.size()), where());
            QCOMPARE(ahead.list.has_value(), walked.has_value());
            if (walked) {
                QCOMPARE(ahead.list->open, walked->open);
                QCOMPARE(ahead.list->close, walked->close);
                QCOMPARE(ahead.list->member, walked->member);
                QVERIFY2(ahead.list->elements == walked->elements, where());
                QVERIFY(ahead.list->checked <= walked->elements.size());
            }
            QCOMPARE(outlineOf([&] { return JsonDocument(std::move(room), ahead, 0); }), expected);
            // A text refused is refused by its document before any element is read: as it is made, or once the
            // elements not read are checked.
            if (expected.rfind("fault: ", 0) == 0) {
                const JsonReadAhead again = readWhileArriving(room, text, slice, pause);
                QVERIFY(refusedUnread(std::move(room), again));
            }
        }
}

enum class Change { None, OneRenamed, Reversed, RemovedAndAdded, Respaced, Repeated, Refused };

} // namespace

class TestJsonLongList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheWholeParse_data();
    void readsAsTheWholeParse();
    void longAnswerGivesTheSameRecords();
    void readWhileArrivingJudgesTheBytesAsAWhole_data();
    void readWhileArrivingJudgesTheBytesAsAWhole();
    void longTextFaultsAsTheWholeParse_data();
    void longTextFaultsAsTheWholeParse();
    void partsKeepTheOrderAndTheFirstFault_data();
    void partsKeepTheOrderAndTheFirstFault();
    void recordsNestedToTheLimitReadOnEveryThread();
    void answerCheckedAsReadIsTheWholeTextsAnswer_data();
    void answerCheckedAsReadIsTheWholeTextsAnswer();
    void readAgainTakesTheUnchangedRecords_data();
    void readAgainTakesTheUnchangedRecords();
    void repeatedValuesAreMadeOnce_data();
    void repeatedValuesAreMadeOnce();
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

    // The walk reads the text by blocks of 64 bytes: quotes, escapes, brackets and commas in texts, and the
    // elements' own ends, at every place in a block and across the end of one.
    QByteArray plain, escaped, deep;
    for (int shift = 0; shift < 140; ++shift) {
        const QByteArray pad(shift, 'x');
        plain += R"({"p":")" + pad + R"(","t":"],[{,}","n":[1,{"m":"]"}]},)";
        escaped += R"({"p":")" + pad + R"(","t":"\"],[{\\","u":"\\","v":"a\\\"b"},)";
        deep += R"({"a":{"b":[[1,2],[3,{"c":"]]],"}]],"p":")" + pad + R"("}},)";
    }
    const auto list = [](const QByteArray &elements) {
        return elements.chopped(1);
    };
    QTest::newRow("texts across blocks, no escape") << "{\"data\":[" + list(plain) + "]}" << true;
    QTest::newRow("escapes across blocks") << "{\"data\":[" + list(escaped) + "]}" << true;
    QTest::newRow("escapes and plain texts, root list") << "[" + list(escaped + plain) + "]" << true;
    QTest::newRow("elements deeper than blocks") << "{\"ok\":1,\"data\":[" + list(deep) + "]}" << true;
    QTest::newRow("text left open across blocks") << "{\"data\":[" + list(plain) + R"(,"abc]})" << false;
}

void TestJsonLongList::readsAsTheWholeParse()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    const std::string byElement = documentOutline(text, 0);
    QCOMPARE(byElement, documentOutline(text, whole));
    QCOMPARE(byElement.rfind("fault: ", 0) != 0, valid);
    checkReadWhileArriving(text, byElement);
    if (valid) {
        const JsonDocument document(text, 0);
        QVERIFY(document.readsByElement());
        const JsonDocument parsedWhole(text, whole);
        QVERIFY(!parsedWhole.readsByElement());
        if (const auto data = document.root().isObject() ? document.root().member("data") : std::nullopt)
            QCOMPARE(data->describe(), parsedWhole.root().member("data")->describe());
    }
}

void TestJsonLongList::readWhileArrivingJudgesTheBytesAsAWhole_data()
{
    // Characters of every length cut by the slices at every place, and the faults of UTF-8 wherever they fall.
    QTest::addColumn<QByteArray>("text");
    const QByteArray many = R"([{"t":"é€𝄞a"},{"t":"𝄞€é"},{"t":"ñ"}])";
    QTest::newRow("two, three and four bytes") << many;
    QTest::newRow("a lone continuation byte") << QByteArray(R"(["ab)") + char(0x80) + R"(cd"])";
    QTest::newRow("five continuing bytes") << QByteArray(R"(["𝄞)") + char(0x80) + R"("])";
    QTest::newRow("overlong") << QByteArray("[\"\xc0\xaf\"]");
    QTest::newRow("a surrogate") << QByteArray("[\"\xed\xa0\x80\"]");
    QTest::newRow("cut at the end") << QByteArray(R"(["ab","c)") + QByteArray("\xe2\x82");
    QTest::newRow("a lead byte at the end") << QByteArray(R"(["é")") + QByteArray("\xf0");
    QTest::newRow("a NUL in a text") << QByteArray("[\"a\0b\"]", 7);
    QTest::newRow("a NUL last") << QByteArray("[1,2]\0", 6);
    QTest::newRow("a NUL first") << QByteArray("\0[1,2]", 6);
    QTest::newRow("long, sound") << "[" + many.mid(1, many.size() - 2).repeated(300) + "]";
    QByteArray late = "[" + many.mid(1, many.size() - 2).repeated(300) + "]";
    late.insert(late.size() - 40, char(0xff));
    QTest::newRow("long, a bad byte late") << late;
}

void TestJsonLongList::readWhileArrivingJudgesTheBytesAsAWhole()
{
    QFETCH(QByteArray, text);
    const bool sound = simdjson::validate_utf8(text.constData(), std::size_t(text.size()));
    for (const qsizetype slice : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(5), qsizetype(4096)}) {
        QByteArray room;
        const JsonReadAhead ahead = readWhileArriving(room, text, slice, false);
        QVERIFY2(ahead.validUtf8 == sound, qPrintable(u"slices of %1"_s.arg(slice)));
        QCOMPARE(ahead.holdsNul, text.contains('\0'));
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
        exchange.answer = {200, body, "application/json", {}};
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

    // Read in parts at once, the earliest fault is the answer's, whatever a later part meets first.
    QByteArray twice = list;
    const QByteArray early = R"("id":3000,)";
    twice.replace(twice.indexOf(early), early.size(), R"("id":"seven",)");
    twice = "{\"customers\":" + twice + R"({"id":1,"name":5}]})";
    const auto refusedTwice = read(twice);
    QVERIFY(!refusedTwice.data);
    QCOMPARE(refusedTwice.errorMessage, shortAnswer.errorMessage);
}

void TestJsonLongList::longTextFaultsAsTheWholeParse_data()
{
    // Long enough to be checked in several parts at once: a fault in any part is the whole parse's.
    QTest::addColumn<int>("broken");
    QTest::addColumn<QByteArray>("brokenText");
    QTest::newRow("sound") << -1 << QByteArray();
    QTest::newRow("first element") << 0 << QByteArray(R"({"i":0 x})");
    QTest::newRow("in a middle part") << 2100 << QByteArray(R"({"i":"\q"})");
    QTest::newRow("last element") << 3999 << QByteArray(R"({"i":[})");
    QTest::newRow("element too deep") << 3000 << QByteArray(1100, '[') + QByteArray(1100, ']');
}

void TestJsonLongList::longTextFaultsAsTheWholeParse()
{
    QFETCH(int, broken);
    QFETCH(QByteArray, brokenText);
    const QByteArray text = numberedList(4000, broken, brokenText.constData());
    const std::string byElement = documentOutline(text, 0);
    QCOMPARE(byElement, documentOutline(text, whole));
    QCOMPARE(byElement.rfind("fault: ", 0) == 0, broken >= 0);
    checkReadWhileArriving(text, byElement);
}

void TestJsonLongList::partsKeepTheOrderAndTheFirstFault_data()
{
    constexpr int count = 4000;
    QTest::addColumn<QList<int>>("failing"); // the elements whose reading throws
    QTest::addColumn<int>("reported"); // the element the thrown fault names; -1 when none fails
    QTest::newRow("none") << QList<int> {} << -1;
    QTest::newRow("first element") << QList<int> {0} << 0;
    QTest::newRow("last element") << QList<int> {count - 1} << count - 1;
    QTest::newRow("a later part's, then an earlier part's") << QList<int> {count - 5, count / 4 + 1} << count / 4 + 1;
    QTest::newRow("two in one part") << QList<int> {7, 5} << 5;
    QTest::newRow("one in every part") << QList<int> {3 * count / 4 + 9, count / 2 + 9, count / 4 + 9, 9} << 9;
}

void TestJsonLongList::partsKeepTheOrderAndTheFirstFault()
{
    QFETCH(QList<int>, failing);
    QFETCH(int, reported);
    constexpr int count = 4000;
    const JsonDocument document(numberedList(count), 0);
    const JsonValue data = *document.root().member("data");
    QVERIFY(JsonListParts::count(data) > 1 || std::thread::hardware_concurrency() < 2);
    int named = -1;
    const int aliveBefore = Counted::alive;
    QList<Counted> records;
    try {
        records = readEach<Counted>(data, [&](const JsonValue &element, qsizetype index) {
            const qint64 number = JsonRecordReader(element).integerOr0("i");
            if (number != index)
                throw std::logic_error("element " + std::to_string(number) + " read as " + std::to_string(index));
            if (failing.contains(int(index)))
                throw std::runtime_error(std::to_string(index));
            return Counted(number);
        });
    } catch (const std::runtime_error &fault) {
        named = std::stoi(fault.what());
    }
    QCOMPARE(named, reported);
    // The records made before a fault are let go, each once; those given are the list's.
    QCOMPARE(Counted::alive - aliveBefore, int(records.size()));
    if (reported < 0) {
        QCOMPARE(records.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(records[i].number, qint64(i));
    }
    records.clear();
    QCOMPARE(Counted::alive - aliveBefore, 0);
}

void TestJsonLongList::recordsNestedToTheLimitReadOnEveryThread()
{
    // The deepest a shipment nests (its distribution's shipment's distribution ...), as one element is read alone.
    const auto readsAlone = [](const QByteArray &element) {
        try {
            Shipment::fromJson(JsonDocument(element).root());
            return true;
        } catch (const JsonFault &) {
            return false;
        }
    };
    int deepest = 1;
    while (deepest < 1000 && readsAlone(nestedShipment(deepest + 1)))
        ++deepest;
    QVERIFY(deepest > 8 && deepest < 1000);
    // A list read in parts on several threads, each element nested that deep: every thread reads them whole.
    constexpr int count = 1024;
    const QByteArray text = R"({"shipments":[)" + QList<QByteArray>(count, nestedShipment(deepest)).join(',') + "]}";
    const JsonDocument document(text, 0);
    const JsonValue shipments = *document.root().member("shipments");
    QVERIFY(JsonListParts::count(shipments) > 1 || std::thread::hardware_concurrency() < 2);
    const QList<Shipment> read = readEach<Shipment>(
        shipments, [](const JsonValue &element, qsizetype) { return Shipment::fromJson(element); });
    QCOMPARE(read.size(), count);
    for (const Shipment &shipment : read) {
        int levels = 0;
        for (const Shipment *at = &shipment; at;) {
            ++levels;
            if (!at->distributions || at->distributions->isEmpty())
                break;
            const Distribution &held = at->distributions->first();
            ++levels;
            at = held.shipment ? &*held.shipment : nullptr;
        }
        QCOMPARE(levels, deepest);
    }
}

void TestJsonLongList::answerCheckedAsReadIsTheWholeTextsAnswer_data()
{
    // An answer's long list is checked as its elements are read, the others after: what it gives stays what the
    // whole text, parsed whole first, gives, whichever fault comes first in the reading.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("recordFault"); // the element whose record cannot be read; -1 when none
    QTest::addColumn<int>("broken"); // the element that is not JSON; -1 when none
    QTest::addColumn<bool>("readsList");
    QTest::addColumn<bool>("readAhead"); // read while it arrived, as the transport does
    QTest::addColumn<bool>("again"); // read a second time, after the sound list, through the memo
    QTest::newRow("sound") << 200 << -1 << -1 << true << false << false;
    QTest::newRow("sound, read ahead") << 200 << -1 << -1 << true << true << false;
    QTest::newRow("sound, read again") << 200 << -1 << -1 << true << false << true;
    QTest::newRow("a record's fault alone") << 200 << 5 << -1 << true << false << false;
    QTest::newRow("a record's fault, then a broken element") << 200 << 5 << 5990 << true << false << false;
    QTest::newRow("the same, read ahead") << 200 << 5 << 5990 << true << true << false;
    QTest::newRow("a broken element among unchanged ones") << 200 << -1 << 3000 << true << false << true;
    QTest::newRow("a broken element the reader never reaches") << 200 << -1 << 2500 << false << false << false;
    QTest::newRow("a broken element in a refusal") << 422 << -1 << 2500 << true << false << false;
    QTest::newRow("a refusal, sound") << 422 << -1 << -1 << true << false << false;
}

void TestJsonLongList::answerCheckedAsReadIsTheWholeTextsAnswer()
{
    QFETCH(int, status);
    QFETCH(int, recordFault);
    QFETCH(int, broken);
    QFETCH(bool, readsList);
    QFETCH(bool, readAhead);
    QFETCH(bool, again);
    constexpr int count = 6000;
    const QByteArray name = "Client " + QByteArray(180, 'x');
    QList<QByteArray> elements;
    for (int i = 0; i < count; ++i)
        elements.append(customerText(i, name + QByteArray::number(i)));
    const QByteArray sound = listOf(elements);
    if (recordFault >= 0)
        elements[recordFault] = R"({"id":"seven"})";
    if (broken >= 0)
        elements[broken] = R"({"id":1,"name":"\q"})"; // a walk of its brackets takes it, a parse does not
    const QByteArray text = listOf(elements);
    QVERIFY(std::size_t(text.size()) > JsonDocument::elementwiseFrom);
    const api::Family &family = api::Families::distribution; // a fault gives its own description

    using Response = ApiResponse<QList<Customer>>;
    const auto reader = [readsList](std::shared_ptr<const ListMemo<Customer>> previous = {},
                            std::shared_ptr<ListMemo<Customer>> next = {}) {
        return [readsList, read = api::listUnder<Customer>("customers", std::move(previous), std::move(next))](
                   Response &response, const JsonValue &answer) mutable {
            if (readsList)
                read(response, answer);
        };
    };
    // What the text parsed whole first gives: its fault, its refusal, or the records (or their fault).
    Response expected;
    try {
        const JsonDocument whole(text, std::numeric_limits<std::size_t>::max());
        const api::Outcome outcome = family.outcomeFor(status);
        if (outcome != api::Outcome::Success)
            expected.errorMessage = api::failureText(outcome, whole.root());
        else
            reader()(expected, whole.root());
    } catch (...) {
        expected.errorMessage = api::faultText(family, api::currentFaultDescription());
    }

    auto next = std::make_shared<ListMemo<Customer>>();
    std::shared_ptr<const ListMemo<Customer>> previous;
    if (again) {
        api::Exchange first;
        first.answer = {200, sound, "application/json", {}};
        QVERIFY(api::respond<QList<Customer>>(family, std::move(first), reader(nullptr, next)).data);
        QVERIFY(!next->hashes.empty());
        previous = std::exchange(next, std::make_shared<ListMemo<Customer>>());
    }
    api::Exchange exchange;
    if (readAhead) {
        QByteArray room;
        const JsonReadAhead ahead = readWhileArriving(room, text, 64 * 1024, false);
        exchange.answer = {status, std::move(room), "application/json", std::make_shared<const JsonReadAhead>(ahead)};
    } else {
        exchange.answer = {status, text, "application/json", {}};
    }
    const Response got = api::respond<QList<Customer>>(family, std::move(exchange), reader(previous, next));
    QCOMPARE(got.errorMessage, expected.errorMessage);
    QCOMPARE(got.data.has_value(), expected.data.has_value());
    if (expected.data) {
        QCOMPARE(got.data->size(), expected.data->size());
        QCOMPARE(got.data->at(count / 2).name, expected.data->at(count / 2).name);
        QCOMPARE(got.data->last().id, expected.data->last().id);
    }
    QVERIFY2(broken < 0 || expected.errorMessage == api::FaultTexts::notJson,
        "a broken element makes the answer's fault");
}

QTEST_GUILESS_MAIN(TestJsonLongList)
#include "tst_json_long_list.moc"

void TestJsonLongList::readAgainTakesTheUnchangedRecords_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Change>("change");
    QTest::newRow("the same list, in parts") << 1200 << Change::None;
    QTest::newRow("the same list, one part") << 100 << Change::None;
    QTest::newRow("one record renamed") << 1200 << Change::OneRenamed;
    QTest::newRow("the order reversed") << 1200 << Change::Reversed;
    QTest::newRow("one removed, one added") << 1200 << Change::RemovedAndAdded;
    QTest::newRow("the same record written otherwise") << 1200 << Change::Respaced;
    QTest::newRow("one element twice") << 1200 << Change::Repeated;
    QTest::newRow("the second answer refused") << 1200 << Change::Refused;
}

void TestJsonLongList::readAgainTakesTheUnchangedRecords()
{
    QFETCH(int, count);
    QFETCH(Change, change);
    QList<QByteArray> first;
    for (int i = 0; i < count; ++i)
        first.append(customerText(i, "Client " + QByteArray::number(i)));
    ListMemo<Customer> memo;
    const QList<Customer> before = readCustomers(listOf(first), nullptr, &memo);
    QCOMPARE(memo.records.size(), count);
    QCOMPARE(memo.hashes.size(), std::size_t(count));

    QList<QByteArray> second = first;
    switch (change) {
    case Change::None:
        break;
    case Change::OneRenamed:
        second[count / 3] = customerText(count / 3, "Cliente renommée");
        break;
    case Change::Reversed:
        std::reverse(second.begin(), second.end());
        break;
    case Change::RemovedAndAdded:
        second.removeAt(5);
        second.append(customerText(count, "Nouveau client"));
        break;
    case Change::Respaced:
        second[7] = "{ " + second[7].mid(1);
        break;
    case Change::Repeated:
        second.insert(count / 2, second[10]);
        break;
    case Change::Refused:
        second[count - 2] = R"({"id":"sept"})";
        break;
    }
    ListMemo<Customer> nextMemo;
    QList<Customer> after;
    try {
        after = readCustomers(listOf(second), &memo, &nextMemo);
    } catch (const JsonFault &) {
        QCOMPARE(change, Change::Refused);
        QVERIFY(nextMemo.records.isEmpty() && nextMemo.hashes.empty());
        // The memo read before is left as it was, for the next load.
        QCOMPARE(readCustomers(listOf(first), &memo, nullptr).first().name, before.first().name);
        return;
    }
    QVERIFY(change != Change::Refused);
    // A long list whose texts are all the same, in the same order, is the list read before, shared whole.
    QCOMPARE(after.constData() == before.constData(), change == Change::None && count > 1000);

    // Exactly what a read from nothing gives, each record taken again where its text is one read before.
    const QList<Customer> fresh = readCustomers(listOf(second), nullptr, nullptr);
    QCOMPARE(after.size(), fresh.size());
    QCOMPARE(nextMemo.records.size(), after.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        QCOMPARE(after[i].id, fresh[i].id);
        QCOMPARE(after[i].name, fresh[i].name);
        QCOMPARE(after[i].phone, fresh[i].phone);
        const qsizetype was = first.indexOf(second[i]);
        QCOMPARE(after[i].name->isSharedWith(*before[qMax(was, qsizetype(0))].name), was >= 0);
    }
    // The next read takes from this one's memo in turn.
    const QList<Customer> third = readCustomers(listOf(second), &nextMemo, nullptr);
    QVERIFY(third.first().name->isSharedWith(*after.first().name));
}

void TestJsonLongList::repeatedValuesAreMadeOnce_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("shared"); // whether the two make one record
    QTest::addColumn<bool>("kept"); // whether the first, met again, gives the record made before
    const QByteArray rice = R"({"id":1,"name":"Riz","default_price":"500.00"})";
    QTest::newRow("the same text") << rice << rice << true << true;
    QTest::newRow("other spaces") << rice << QByteArray(R"({ "id" : 1 , "name" : "Riz", "default_price" : "500.00" })")
                                  << true << true;
    QTest::newRow("the same text, escaped")
        << rice << QByteArray(R"({"id":1,"name":"R\u0069z","default_price":"500.00"})") << true << true;
    QTest::newRow("another name") << rice << QByteArray(R"({"id":1,"name":"Riz ","default_price":"500.00"})") << false
                                  << true;
    QTest::newRow("another price") << rice << QByteArray(R"({"id":1,"name":"Riz","default_price":"500.50"})") << false
                                   << true;
    QTest::newRow("a number for a text") << rice << QByteArray(R"({"id":1,"name":"Riz","default_price":500})") << false
                                         << true;
    const QByteArray deep = R"({"id":1,"name":"Riz","x":)" + QByteArray(20, '[') + QByteArray(20, ']') + "}";
    QTest::newRow("nested too deep to be compared") << deep << deep << false << false;
}

void TestJsonLongList::repeatedValuesAreMadeOnce()
{
    // In a long list, a nested record and a short text that many elements hold are made once and shared;
    // every record is still what its element alone reads.
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, shared);
    QFETCH(bool, kept);
    constexpr int count = 3000;
    QList<QByteArray> elements;
    for (int i = 0; i < count; ++i)
        elements.append(R"({"id":)" + QByteArray::number(i) + R"(,"type":"article","qty_departure":)"
            + QByteArray::number(i % 7) + R"(,"article":)" + (i % 2 ? second : first) + "}");
    const JsonDocument document("{\"data\":[" + elements.join(',') + "]}", 0);
    QVERIFY(document.readsByElement());
    const JsonValue data = *document.root().member("data");
    QVERIFY(JsonListParts::count(data) > 1 || std::thread::hardware_concurrency() < 2);
    const QList<ShipmentLine> lines = readEach<ShipmentLine>(
        data, [](const JsonValue &element, qsizetype) { return ShipmentLine::fromJson(element); });
    QCOMPARE(lines.size(), count);

    for (int i = 0; i < count; ++i) {
        const JsonDocument alone(elements[i], whole);
        const ShipmentLine expected = ShipmentLine::fromJson(alone.root());
        const ShipmentLine &line = lines[i];
        QCOMPARE(line.id, expected.id);
        QCOMPARE(line.type, expected.type);
        QCOMPARE(line.qtyDeparture, expected.qtyDeparture);
        QVERIFY(line.article && expected.article);
        QCOMPARE(line.article->id, expected.article->id);
        QCOMPARE(line.article->name, expected.article->name);
        QCOMPARE(line.article->defaultPrice, expected.article->defaultPrice);
    }
    // Records of a part read on one thread: the first ones of the list.
    const ShipmentLine &a = lines[0], &b = lines[1], &c = lines[2];
    QVERIFY(a.type->isSharedWith(*c.type));
    QCOMPARE(a.article.shared() == b.article.shared(), shared);
    QCOMPARE(a.article.shared() == c.article.shared(), kept);
}
