// The distribution draft: what each operation leaves in the draft (and when it leaves it alone), the
// amounts it adds up, the exact bytes of the two request bodies it builds, and the draft rebuilt from a saved
// distribution.

#include "app/models/json_body.h"
#include "app/providers/distribution_draft_provider.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

Article article(std::optional<qint64> id, const QString &name)
{
    Article made;
    made.id = id;
    made.name = name;
    return made;
}

Customer customer(std::optional<qint64> id, const QString &name)
{
    Customer made;
    made.id = id;
    made.name = name;
    return made;
}

// The rows name these articles by bare id, as in removeLine(1, 10) for rice, so changing an id
// here means changing those rows too.
const Article rice = article(10, u"Riz"_s);
const Article sugar = article(11, u"Sucre"_s);
const Article oil = article(12, u"Huile"_s);
const Article salt = article(13, u"Sel"_s);
// Has no id, so it can be put in the draft but not be reached by article id, and it is left out of
// both request bodies.
const Article parcel = article(std::nullopt, u"Colis"_s);

// The id comes last here so that it can default to 0, the value for a line the server has not
// saved yet; the braces pass it first.
DistributionLineDraft line(qint64 customerId, const Article &article, double quantity, double unitPrice, qint64 id = 0)
{
    return DistributionLineDraft {id, customerId, article, quantity, unitPrice};
}

/** "A,B | 1:[Riz#57 q2 p1500, Sucre#0 q0.5 p300] 3:[]": customers, then each key with its lines, in
    map order. */
QString describe(const DistributionDraftState &draft)
{
    QStringList customers;
    for (const Customer &c : draft.customers)
        customers << c.name.value_or(u"?"_s);
    QStringList keys;
    // Keys are printed apart from the customers because neither list implies the other: a key may
    // exist for someone not among the customers, and a customer without an id has no key. The
    // number after # shows whether a line kept its server id.
    for (const qint64 key : draft.linesByCustomer.keys()) {
        QStringList lines;
        for (const DistributionLineDraft &l : draft.linesByCustomer.value(key))
            lines << u"%1#%2 q%3 p%4"_s.arg(l.article.name.value_or(u"?"_s)).arg(l.id).arg(l.quantity).arg(l.unitPrice);
        keys << u"%1:[%2]"_s.arg(key).arg(lines.join(u", "));
    }
    return customers.join(u',') + u" | "_s + keys.join(u' ');
}

/** A saved line: server id (none when 0), customer (none when its id is below 0: a customer without an id), article. */
DistributionLine savedLine(
    qint64 id, std::optional<Customer> owner, std::optional<Article> article, double qty, double unitPrice)
{
    // Customer and customerId are both taken from owner, so an owner without an id gives a line
    // that has a customer but an empty customerId. An id of 0 leaves the line's own id unset.
    DistributionLine made;
    if (id)
        made.id = id;
    if (owner) {
        made.customer = *owner;
        made.customerId = owner->id;
    }
    if (article)
        made.article = *article;
    made.qty = qty;
    made.unitPrice = unitPrice;
    return made;
}

using DraftOp = std::function<void(DistributionDraftNotifier &)>;
using SavedLines = std::optional<QList<DistributionLine>>;

// Stands for "the draft as it was". A cleared draft still prints " | ", so the marker cannot be
// mistaken for it.
const QString unchanged = u"<unchanged>"_s;
// Must match what filledDraft builds. Key 3 is there although A is the one name before the bar,
// and some rows append their new key to this text.
const QString fixture = u"A | 1:[Riz#57 q2 p1500, Sucre#0 q0.5 p300] 3:[Huile#0 q1 p100]"_s;

} // namespace

// SavedLines is an optional list so that a distribution with no lines loaded and one with an empty
// list can be two separate rows.
Q_DECLARE_METATYPE(DraftOp)
Q_DECLARE_METATYPE(SavedLines)

class TestDistributionDraft : public QObject
{
    Q_OBJECT

private:
    // Renewed around each data row by init and cleanup, so each row begins with an empty draft
    // before filledDraft runs.
    std::optional<state::ScopeOverride> _scope;

    /** Customer A (1) with a saved line of rice and a new one of sugar; C (3), not among the customers,
        with a line of oil. */
    DistributionDraftNotifier &filledDraft()
    {
        auto &draft = distributionDraftProvider();
        // Customers must be set before the lines: setCustomers drops the keys of those not in its
        // list, so a call after the last addLine would remove key 3 and its oil.
        draft.setCustomers({customer(1, u"A"_s)});
        draft.addLine(1, line(1, rice, 2, 1500, 57));
        draft.addLine(1, line(1, sugar, 0.5, 300));
        draft.addLine(3, line(3, oil, 1, 100));
        return draft;
    }

private Q_SLOTS:
    void init() { _scope.emplace(); }
    void cleanup() { _scope.reset(); }

    void operations_data()
    {
        QTest::addColumn<DraftOp>("operation");
        QTest::addColumn<QString>("expected"); // unchanged: no new state, no watcher told

        // The lambdas copy these customers with [=] because they run in operations(), long after
        // this function has returned; a capture by reference would dangle.
        const Customer a = customer(1, u"A"_s), b = customer(2, u"B"_s), none = customer(std::nullopt, u"X"_s);
        QTest::newRow("setCustomers keeps who stays, drops the others") << DraftOp([=](auto &d) {
            d.setCustomers({a, b});
        }) << u"A,B | 1:[Riz#57 q2 p1500, Sucre#0 q0.5 p300] 2:[]"_s;
        // The customer list is kept as given, X and the second B included, while the keys skip X
        // and hold B once. Key 1 comes after key 2 because keys follow the new list, and its lines
        // move with it.
        QTest::newRow("setCustomers: no key without an id, one key per id at its first place") << DraftOp([=](auto &d) {
            d.setCustomers({b, none, a, b});
        }) << u"B,X,A,B | 2:[] 1:[Riz#57 q2 p1500, Sucre#0 q0.5 p300]"_s;
        QTest::newRow("addLine replaces the article's line whole, id included")
            << DraftOp([](auto &d) { d.addLine(1, line(1, rice, 5, 1600)); })
            << u"A | 1:[Riz#0 q5 p1600, Sucre#0 q0.5 p300] 3:[Huile#0 q1 p100]"_s;
        // addLine makes the key but does not add the customer to the list: A stays alone before
        // the bar.
        QTest::newRow("addLine for a new customer makes its key last")
            << DraftOp([](auto &d) { d.addLine(2, line(2, rice, 1, 10)); }) << fixture + u" 2:[Riz#0 q1 p10]"_s;
        QTest::newRow("addLines keeps the server id of a line given with id 0")
            << DraftOp([](auto &d) { d.addLines(1, {line(1, rice, 4, 1500)}); })
            << u"A | 1:[Riz#57 q4 p1500, Sucre#0 q0.5 p300] 3:[Huile#0 q1 p100]"_s;
        // Sugar had id 0 and takes 8. Together with the row before, this gives the rule: a given
        // id of 0 keeps the id already there, any id from 1 up replaces it.
        QTest::newRow("addLines takes a given id of 1 or more")
            << DraftOp([](auto &d) { d.addLines(1, {line(1, sugar, 1, 1, 8)}); })
            << u"A | 1:[Riz#57 q2 p1500, Sucre#8 q1 p1] 3:[Huile#0 q1 p100]"_s;
        QTest::newRow("addLines: a later line replaces one appended by the same call") << DraftOp([](auto &d) {
            // The first salt line is appended, then the second finds it by article and replaces
            // it, so one line remains with quantity 2 and price 6. Matching has to look at the
            // list as it grows, not as it was before the call.
            d.addLines(3, {line(3, salt, 1, 5), line(3, salt, 2, 6)});
        }) << u"A | 1:[Riz#57 q2 p1500, Sucre#0 q0.5 p300] 3:[Huile#0 q1 p100, Sel#0 q2 p6]"_s;
        QTest::newRow("removeLine") << DraftOp([](auto &d) { d.removeLine(1, 10); })
                                    << u"A | 1:[Sucre#0 q0.5 p300] 3:[Huile#0 q1 p100]"_s;
        // Unlike the updates further down, removeLine leaves a trace for an unknown customer: an
        // empty list under key 5.
        QTest::newRow("removeLine for a customer without a key makes the key")
            << DraftOp([](auto &d) { d.removeLine(5, 10); }) << fixture + u" 5:[]"_s;
        QTest::newRow("removeLine never removes a line whose article has no id") << DraftOp([](auto &d) {
            // Article id 0 is tried because a missing id read as 0 would match the parcel and
            // remove it.
            d.addLine(3, line(3, parcel, 1, 1));
            d.removeLine(3, 0);
        }) << u"A | 1:[Riz#57 q2 p1500, Sucre#0 q0.5 p300] 3:[Huile#0 q1 p100, Colis#0 q1 p1]"_s;
        QTest::newRow("updateQuantity") << DraftOp([](auto &d) { d.updateQuantity(1, 11, 3); })
                                        << u"A | 1:[Riz#57 q2 p1500, Sucre#0 q3 p300] 3:[Huile#0 q1 p100]"_s;
        QTest::newRow("updateUnitPrice") << DraftOp([](auto &d) { d.updateUnitPrice(3, 12, 125.5); })
                                         << u"A | 1:[Riz#57 q2 p1500, Sucre#0 q0.5 p300] 3:[Huile#0 q1 p125.5]"_s;
        // Customer 3 has a key but no rice. The update must neither add the line nor publish an
        // equal state.
        QTest::newRow("updateQuantity of an article the customer lacks")
            << DraftOp([](auto &d) { d.updateQuantity(3, 10, 9); }) << unchanged;
        // An update must not make the missing key either, which would print as 9:[].
        QTest::newRow("updateQuantity for a customer without a key")
            << DraftOp([](auto &d) { d.updateQuantity(9, 10, 9); }) << unchanged;
        QTest::newRow("updateUnitPrice for a customer without a key")
            << DraftOp([](auto &d) { d.updateUnitPrice(9, 10, 9); }) << unchanged;
        QTest::newRow("clear") << DraftOp([](auto &d) { d.clear(); }) << u" | "_s;
    }

    void operations()
    {
        QFETCH(DraftOp, operation);
        QFETCH(QString, expected);
        auto &draft = filledDraft();
        const DistributionDraftState before = draft.state();
        // Set up after the fixture, so the signals from filling the draft do not count.
        QSignalSpy told(&draft, &state::HolderBase::changed);

        operation(draft);

        QCOMPARE(describe(before), fixture); // a state once set is never changed
        if (expected == unchanged) {
            QCOMPARE(told.count(), 0);
            QCOMPARE(describe(draft.state()), fixture);
        } else {
            // More than one signal is allowed because the parcel row makes two changes.
            QVERIFY(told.count() >= 1);
            QCOMPARE(describe(draft.state()), expected);
        }
    }

    void customerTotal()
    {
        auto &draft = filledDraft();
        QCOMPARE(draft.customerTotal(1), 3150.0); // 2 × 1500 + 0.5 × 300
        QCOMPARE(draft.customerTotal(3), 100.0);
        // Customer 2 has no key, and the total of nothing is 0 instead of an error.
        QCOMPARE(draft.customerTotal(2), 0.0);
    }

    void distributedQuantity_data()
    {
        // An empty list is a valid row: the loop in the test then adds no line and the sum is 0.
        QTest::addColumn<QList<double>>("quantities"); // of rice, one customer each
        QTest::addColumn<qint64>("expected");
        QTest::newRow("none") << QList<double> {} << qint64(0);
        // 2.5 + 2.4 = 4.9, which rounds to 5; cutting off the fraction would give 4.
        QTest::newRow("2.5 and 2.4") << QList<double> {2.5, 2.4} << qint64(5);
        // Rounding each quantity first would give 4.
        QTest::newRow("1.5 and 1.5 round once") << QList<double> {1.5, 1.5} << qint64(3);
        QTest::newRow("a half goes up") << QList<double> {0.5} << qint64(1);
        // As doubles the sum is 4.499999999999999.
        QTest::newRow("4.1, 0.1 and 0.3 make 4.5") << QList<double> {4.1, 0.1, 0.3} << qint64(5);
        // The sum -1.5 becomes -2. Rounding by adding a half and taking the floor would give -1.
        QTest::newRow("a negative half goes away from zero") << QList<double> {-1.5} << qint64(-2);
    }

    void distributedQuantity()
    {
        QFETCH(QList<double>, quantities);
        QFETCH(qint64, expected);
        auto &draft = distributionDraftProvider();
        draft.setCustomers({customer(1, u"A"_s)});
        for (qsizetype i = 0; i < quantities.size(); ++i) {
            draft.addLine(i + 1, line(i + 1, rice, quantities.at(i), 1)); // customers 2, 3 are outside the list
            // The same customer also gets 7 of sugar, so a sum that failed to filter by article
            // would be far off. The rice quantities of customers outside the list still count.
            draft.addLine(i + 1, line(i + 1, sugar, 7, 1));
        }
        QCOMPARE(draft.getDistributedQuantity(rice.id.value()), expected);
    }

    // Keys walk in the order they were first made (3 before 1 here), lines in the order added; the
    // server reads "qty" as an integer when whole and "unit_price" always as a decimal.
    void requestBodies()
    {
        auto &draft = distributionDraftProvider();
        // Id 41 marks a line the server already has; the lines below have none and go out with id
        // 0 in the second body.
        draft.addLine(3, line(3, oil, 3.0, 1500, 41));
        draft.addLine(1, line(1, rice, 2.25, 99.5));
        // This line, the salt at -1 and the parcel without an article id are in the draft but in
        // neither body: a request line needs a quantity above 0 and an article id. Rice at price 0
        // does go out, so a price of 0 is no reason to drop a line.
        draft.addLine(3, line(3, sugar, 0, 10));
        draft.addLine(3, line(3, salt, -1, 10));
        draft.addLine(3, line(3, parcel, 2, 10));
        draft.addLine(3, line(3, rice, 0.5, 0));
        // The keys take the order of this list, so customer 1 comes before customer 3 in both
        // bodies although key 3 was made first. Both customers are listed, so both keep their
        // lines.
        draft.setCustomers({customer(1, u"A"_s), customer(3, u"C"_s)}); // keys keep their places

        // The arguments are date, notes and shipment id, while the body starts with the shipment
        // id. Quotes in the notes are escaped and the é goes out as plain UTF-8. The lines of this
        // body carry no id.
        QCOMPARE(toJsonBytes(draft.buildDistributionPayload(u"2026-03-01"_s, u"Livré \"vite\""_s, 12)),
            "{\"shipment_id\":12,\"distribution_date\":\"2026-03-01\",\"notes\":\"Livré \\\"vite\\\"\",\"lines\":["
            "{\"customer_id\":1,\"article_id\":10,\"qty\":2.25,\"unit_price\":99.5},"
            "{\"customer_id\":3,\"article_id\":12,\"qty\":3,\"unit_price\":1500.0},"
            "{\"customer_id\":3,\"article_id\":10,\"qty\":0.5,\"unit_price\":0.0}]}"_ba);
        QCOMPARE(toJsonBytes(draft.buildLinesPayload()),
            "{\"lines\":[{\"id\":0,\"customer_id\":1,\"article_id\":10,\"qty\":2.25,\"unit_price\":99.5},"
            "{\"id\":41,\"customer_id\":3,\"article_id\":12,\"qty\":3,\"unit_price\":1500.0},"
            "{\"id\":0,\"customer_id\":3,\"article_id\":10,\"qty\":0.5,\"unit_price\":0.0}]}"_ba);
    }

    void reopen_data()
    {
        QTest::addColumn<SavedLines>("lines");
        QTest::addColumn<QString>("customers"); // as reopen returns them
        QTest::addColumn<QString>("expected"); // the draft after it; unchanged: the draft as it was

        // The rows compare two results of one call: the customers reopen returns and the draft it
        // leaves.
        const Customer awa = customer(1, u"Awa"_s), bintou = customer(2, u"Bintou"_s);
        QTest::newRow("one customer per line")
            << SavedLines({savedLine(57, awa, rice, 2, 1500), savedLine(58, bintou, sugar, 0.5, 300)})
            << u"Awa,Bintou"_s << u"Awa,Bintou | 1:[Riz#57 q2 p1500] 2:[Sucre#58 q0.5 p300]"_s;
        // The customer keeps the place of its first line and takes the copy of its last.
        QTest::newRow("a customer on several lines comes once")
            << SavedLines({savedLine(57, awa, rice, 2, 1500), savedLine(58, bintou, sugar, 1, 300),
                   savedLine(59, customer(1, u"Awa Diop"_s), oil, 4, 100)})
            << u"Awa Diop,Bintou"_s
            << u"Awa Diop,Bintou | 1:[Riz#57 q2 p1500, Huile#59 q4 p100] 2:[Sucre#58 q1 p300]"_s;
        QTest::newRow("the same article twice: the later line replaces the earlier")
            << SavedLines({savedLine(57, awa, rice, 2, 1500), savedLine(60, awa, rice, 3, 1400)}) << u"Awa"_s
            << u"Awa | 1:[Riz#60 q3 p1400]"_s;
        // A line without an article still brings its customer; one without a customer id brings nothing.
        QTest::newRow("lines without a customer id or an article") << SavedLines(
            {savedLine(57, std::nullopt, rice, 1, 10), savedLine(58, customer(std::nullopt, u"X"_s), rice, 1, 10),
                savedLine(59, bintou, std::nullopt, 1, 10), savedLine(0, awa, sugar, 1, 100)})
                                                                   << u"Bintou,Awa"_s
                                                                   << u"Bintou,Awa | 2:[] 1:[Sucre#0 q1 p100]"_s;
        // With no customer to rebuild from, reopen refuses: it returns no customer and the draft
        // of the moment survives whole. The two rows below reach the same result from an empty
        // list and from no list at all.
        QTest::newRow("no line has a customer")
            << SavedLines({savedLine(57, std::nullopt, rice, 1, 10)}) << u""_s << unchanged;
        QTest::newRow("an empty distribution") << SavedLines(QList<DistributionLine>()) << u""_s << unchanged;
        QTest::newRow("a distribution without its lines") << SavedLines() << u""_s << unchanged;
    }

    // Reopening a saved distribution to edit it: nothing of the draft before it stays, unless it is refused.
    void reopen()
    {
        QFETCH(SavedLines, lines);
        QFETCH(QString, customers);
        QFETCH(QString, expected);
        Distribution saved;
        saved.id = 5;
        saved.distributionLines = lines;
        // Starts from a filled draft, so anything that survived a reopen, such as key 3 with its
        // oil, would show in the text. It also gives a refused reopen something to keep.
        auto &draft = filledDraft();

        QStringList names;
        for (const Customer &each : draft.reopen(saved))
            names << each.name.value_or(u"?"_s);

        QCOMPARE(names.join(u','), customers);
        QCOMPARE(describe(draft.state()), expected == unchanged ? fixture : expected);
    }

    void requestBodiesOfAnEmptyDraft()
    {
        auto &draft = distributionDraftProvider();
        // The draft is not empty here: it holds a line, but with quantity 0, so no request line
        // comes of it.
        draft.addLine(1, line(1, rice, 0, 1500));
        QVERIFY(draft.buildRequestLines().empty());
        // With nothing to send, "lines" is still written as an empty array, and a null QString for
        // the notes becomes "" instead of null.
        QCOMPARE(toJsonBytes(draft.buildDistributionPayload(u"2026-03-01"_s, QString(), 7)),
            "{\"shipment_id\":7,\"distribution_date\":\"2026-03-01\",\"notes\":\"\",\"lines\":[]}"_ba);
        QCOMPARE(toJsonBytes(draft.buildLinesPayload()), "{\"lines\":[]}"_ba);
    }
};

QTEST_GUILESS_MAIN(TestDistributionDraft)
#include "tst_distribution_draft.moc"
