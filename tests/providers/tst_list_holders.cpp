// The list holders and the per-record holders against the fake back end, with answers that arrive late:
// what a screen sees during a reload, which answer decides when loads overlap, what a failure leaves, and
// which record a detail screen gets.

#include "app/providers/article_provider.h"
#include "app/providers/customer_provider.h"
#include "app/providers/distribution_provider.h"
#include "app/providers/driver_provider.h"
#include "app/providers/employee_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/store/product_categoory_provider.h"
#include "app/providers/store/product_order_provider.h"
#include "app/providers/store/product_provider.h"
#include "app/providers/store/product_transaction_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/providers/vehicle_provider.h"
#include "app/services/bases/request.h"
#include "platform/store/key_value_store.h"
#include "support/fake_backend.h"
#include "support/signed_in.h"

#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using Verb = FakeBackend::Method;

namespace {

const QString connectionText = u"Erreur de connexion/communication avec server"_s;

Json shipment(qint64 id, const char *sheet)
{
    return Json {{"id", id}, {"sheet_number", sheet}};
}

FakeResponse shipments(std::initializer_list<Json> records)
{
    return FakeResponse::json(Json {{"shipments", Json(records)}});
}

/** "loading", "error:<text>" or "data:F-1,F-2" (the sheet numbers). */
QString describe(const ListState<Shipment> &state)
{
    if (state.isLoading())
        return u"loading"_s;
    if (state.hasError())
        return u"error:"_s + state.errorText();
    QStringList sheets;
    for (const Shipment &s : state.value())
        sheets << s.sheetNumber.value_or(u"?"_s);
    return u"data:"_s + sheets.join(u',');
}

/** A per-record state: "loading", "error:<text>", "<none>" when the loaded list has no such id, else the
    sheet number. */
QString describe(const RecordState<Shipment> &s)
{
    if (s.isLoading())
        return u"loading"_s;
    if (s.hasError())
        return u"error:"_s + s.errorText();
    if (!s.value())
        return u"<none>"_s;
    return s.value()->sheetNumber.value_or(u"?"_s);
}

/** Every state a holder publishes, in order, as described above. */
template<class H> class Recorder : public QObject
{
public:
    explicit Recorder(H &holder)
    {
        state::watch(holder, this, [this](const auto &s) { seen << describe(s); });
    }
    QStringList seen;
};

/** Uses one list holder and tells what it holds: the ids of its records, or its error. */
using HolderProbe = std::function<QString()>;

template<class Notifier> HolderProbe probe(Notifier &(*provider)(state::Scope &))
{
    return [provider] {
        const auto &state = provider(state::Scope::current()).state();
        if (state.isLoading())
            return u"loading"_s;
        if (state.hasError())
            return u"error:"_s + state.errorText();
        QStringList ids;
        for (const auto &record : state.value())
            ids << (record.id ? QString::number(*record.id) : u"?"_s);
        return ids.join(u',');
    };
}

} // namespace

Q_DECLARE_METATYPE(HolderProbe)
Q_DECLARE_METATYPE(FakeResponse)

class TestListHolders : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeBackend> _backend;
    std::optional<state::ScopeOverride> _scope;

    int requestsTo(const QString &path) const
    {
        int count = 0;
        for (const FakeRequest &request : _backend->requests())
            count += request.path == u"/api"_s + path ? 1 : 0;
        return count;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        _backend = signedin::startSignedIn(3);
        QVERIFY(_backend);
        _scope.emplace();
    }

    void cleanup()
    {
        _scope.reset(); // the holders first: answers still on their way find them gone
        _backend.reset();
    }

    void everyHolderLoadsItsOwnResource_data()
    {
        QTest::addColumn<HolderProbe>("holder");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key"); // empty: the answer itself is the list

        QTest::newRow("shipments") << probe(&shipmentProvider) << u"/shipments"_s << u"shipments"_s;
        QTest::newRow("distributions") << probe(&distributionProvider) << u"/distributions"_s << u"distributions"_s;
        QTest::newRow("transactions") << probe(&transactionProvider) << u"/transactions"_s << u"transactions"_s;
        QTest::newRow("customers") << probe(&customerProvider) << u"/customers"_s << u"customers"_s;
        QTest::newRow("articles") << probe(&articleProvider) << u"/articles"_s << u"articles"_s;
        QTest::newRow("drivers") << probe(&driverProvider) << u"/drivers"_s << u"drivers"_s;
        QTest::newRow("vehicles") << probe(&vehicleProvider) << u"/vehicles"_s << u"vehicles"_s;
        QTest::newRow("employees") << probe(&employeeProvider) << u"/employees/3"_s << u"employees"_s;
        QTest::newRow("products") << probe(&productProvider) << u"/shops/3/products"_s << QString();
        QTest::newRow("categories") << probe(&productCategoryProvider) << u"/shops/categories"_s << QString();
        QTest::newRow("purchase orders") << probe(&productOrderProvider) << u"/shops/product-orders"_s << u"orders"_s;
        QTest::newRow("shop sales") << probe(&productTransactionProvider) << u"/shops/product-sales"_s
                                    << u"transactions"_s;
    }

    // Each holder must ask its own client function, once on first use, and keep the server's order and
    // duplicates; an empty list is data, not an error.
    void everyHolderLoadsItsOwnResource()
    {
        QFETCH(HolderProbe, holder);
        QFETCH(QString, path);
        QFETCH(QString, key);
        const Json records = Json::array({{{"id", 9}}, {{"id", 2}}, {{"id", 9}}});
        const Json body = key.isEmpty() ? records : Json {{key.toStdString(), records}};
        _backend->script(Verb::Get, path, FakeResponse::json(body).delayed(20));

        QCOMPARE(holder(), u"loading"_s);
        QTRY_COMPARE(holder(), u"9,2,9"_s);
        QCOMPARE(requestsTo(path), 1);
        QCOMPARE(_backend->requests().size(), 1);
    }

    void emptyListIsData()
    {
        _backend->script(Verb::Get, u"/shipments"_s, shipments({}));
        QTRY_COMPARE(describe(shipmentProvider().state()), u"data:"_s);
    }

    // A reload must drop the old list at once, and every detail built on the list must follow.
    void reloadShowsLoadingThenTheNewList()
    {
        _backend->script(Verb::Get, u"/shipments"_s, shipments({shipment(1, "F-1")}));
        auto &list = shipmentProvider();
        QTRY_COMPARE(describe(list.state()), u"data:F-1"_s);
        Recorder listSeen(list);
        Recorder detailSeen(singleShipmentProvider(1));

        _backend->script(Verb::Get, u"/shipments"_s, shipments({shipment(1, "F-1 bis")}).delayed(50));
        list.getAllShipments();
        QCOMPARE(describe(list.state()), u"loading"_s);
        QCOMPARE(describe(singleShipmentProvider(1).state()), u"loading"_s);

        QTRY_COMPARE(listSeen.seen, (QStringList {u"loading"_s, u"data:F-1 bis"_s}));
        QCOMPARE(detailSeen.seen, (QStringList {u"loading"_s, u"F-1 bis"_s}));
        QCOMPARE(requestsTo(u"/shipments"_s), 2);
    }

    void newestLoadDecides_data()
    {
        QTest::addColumn<int>("firstDelay");
        QTest::addColumn<int>("secondDelay");
        QTest::newRow("the older answer arrives last") << 300 << 10;
        QTest::newRow("the older answer arrives first") << 10 << 150;
    }

    // A slow answer from before a change must not overwrite the list reloaded after it; both requests
    // still go out.
    void newestLoadDecides()
    {
        QFETCH(int, firstDelay);
        QFETCH(int, secondDelay);
        _backend->script(Verb::Get, u"/shipments"_s, shipments({shipment(1, "before")}).delayed(firstDelay));
        _backend->script(Verb::Get, u"/shipments"_s, shipments({shipment(1, "after")}).delayed(secondDelay));
        auto &list = shipmentProvider(); // the first load
        Recorder seen(list);
        QCoro::waitFor(list.getAllShipments()); // the second, started last
        QTRY_COMPARE(requestsTo(u"/shipments"_s), 2);

        QVERIFY(_backend->waitForAnswered(2)); // both answers are in
        QCOMPARE(seen.seen, (QStringList {u"loading"_s, u"data:after"_s}));
    }

    void failureBecomesTheErrorText_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("401") << FakeResponse::message(u"Unauthenticated."_s, 401) << u"Autorisation requière"_s;
        QTest::newRow("500") << FakeResponse::message(u"boom"_s, 500)
                             << u"Une erreur s'est produite, assurez-vous des informations saisies et réessayez!"_s;
        QTest::newRow("dropped connection") << FakeResponse::dropped() << connectionText;
        QTest::newRow("a record of the wrong shape")
            << FakeResponse::json(Json {{"shipments", Json::array({{{"id", "seven"}}})}}) << connectionText;
    }

    // The error state carries the client's text unchanged, no retry follows, and a detail screen gets
    // the same error, not a record that is missing.
    void failureBecomesTheErrorText()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, expected);
        _backend->script(Verb::Get, u"/shipments"_s, answer.delayed(20));
        auto &detail = singleShipmentProvider(1);
        QTRY_COMPARE(describe(shipmentProvider().state()), u"error:"_s + expected);
        QCOMPARE(describe(detail.state()), u"error:"_s + expected);
        // A retry would be sent once the failure is in. A dropped connection is no answer to count: the error
        // state above is then the fact, and the settling turns of the wait let a retry show.
        QVERIFY(_backend->waitForAnswered(answer.delivery == FakeResponse::Delivery::Complete ? 1 : 0));
        QCOMPARE(requestsTo(u"/shipments"_s), 1);
    }

    // The first watch of a member, before any list screen, makes the list holder and sends one request;
    // the member is loading until the answer, then gives the first record of its id, or none.
    void memberTakesTheFirstRecordOfItsId()
    {
        _backend->script(Verb::Get, u"/shipments"_s,
            shipments(
                {{{"sheet_number", "no id"}}, shipment(4, "F-4 first"), shipment(5, "F-5"), shipment(4, "F-4 second")})
                .delayed(30));
        Recorder four(singleShipmentProvider(4));
        auto &unknown = singleShipmentProvider(6);
        auto &zero = singleShipmentProvider(0);
        QCOMPARE(describe(singleShipmentProvider(4).state()), u"loading"_s);
        QCOMPARE(&singleShipmentProvider(4), &singleShipmentProvider(4));

        QTRY_COMPARE(four.seen, QStringList {u"F-4 first"_s});
        QCOMPARE(describe(unknown.state()), u"<none>"_s);
        QCOMPARE(describe(zero.state()), u"<none>"_s); // a record without an id is not id 0
        QCOMPARE(requestsTo(u"/shipments"_s), 1);
    }

    // singleTransactionProvider must look in all transactions, never in the shop's sales.
    void transactionMemberReadsAllTransactionsOnly()
    {
        _backend->script(Verb::Get, u"/shops/product-sales"_s,
            FakeResponse::json(Json {{"transactions", Json::array({{{"id", 5}, {"notes", "vente"}}})}}));
        _backend->script(Verb::Get, u"/transactions"_s,
            FakeResponse::json(Json {{"transactions", Json::array({{{"id", 5}, {"notes", "général"}}})}}).delayed(30));
        auto &sales = productTransactionProvider();
        QTRY_VERIFY(sales.state().hasData());
        auto &member = singleTransactionProvider(5);
        QVERIFY(member.state().isLoading()); // all transactions are still loading
        QTRY_VERIFY(member.state().hasData());
        QCOMPARE(member.state().value().value_or(Transaction()).notes, u"général"_s);
    }
};

QTEST_GUILESS_MAIN(TestListHolders)
#include "tst_list_holders.moc"
