// The writes the holders own: each sends its request, and only once the server accepted it starts the reloads
// that follow it, in their order, whether or not anybody still awaits it (the screen that asked may be gone);
// a refusal reloads nothing. Also the per-record holders' four states as a detail screen sees them.

#include "app/providers/article_provider.h"
#include "app/providers/customer_provider.h"
#include "app/providers/distribution_provider.h"
#include "app/providers/driver_provider.h"
#include "app/providers/shipment_cart_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/store/product_order_provider.h"
#include "app/providers/store/product_sale_cart_provider.h"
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

/** Starts one write and hands back whether it failed, once awaited; the task may also be dropped at once. */
using StartWrite = std::function<QCoro::Task<bool>()>;

template<class T> QCoro::Task<bool> failed(QCoro::Task<ApiResponse<T>> write)
{
    const ApiResponse<T> response = co_await std::move(write);
    co_return response.errorMessage.has_value();
}

/** A sale of two units of one product, its items and total out of the sale cart as the sale screen sends them. */
QCoro::Task<bool> saleWrite()
{
    Product product;
    product.id = 3;
    product.name = u"Sac"_s;
    product.defaultSalePrice = 1500;
    auto &cart = productSaleCartProvider();
    cart.clear();
    cart.addProduct(product);
    cart.addProduct(product);
    return failed(productTransactionProvider().creatTransaction(
        u"2025-03-07"_s, cart.saleItems(), 8, cart.total(), cart.total()));
}

nlohmann::ordered_json checkBody()
{
    return {{"validate_all", true}, {"lines", nlohmann::ordered_json::array()}, {"force", true}};
}

/** Every list holder a write may reload; all are loaded before each test, so a reload shows as loading. */
QStringList loadingHolders()
{
    QStringList loading;
    auto check = [&loading](const QString &name, const auto &holder) {
        if (holder.state().isLoading())
            loading << name;
    };
    check(u"customers"_s, customerProvider());
    check(u"drivers"_s, driverProvider());
    check(u"vehicles"_s, vehicleProvider());
    check(u"articles"_s, articleProvider());
    check(u"shipments"_s, shipmentProvider());
    check(u"transactions"_s, transactionProvider());
    check(u"distributions"_s, distributionProvider());
    check(u"shop sales"_s, productTransactionProvider());
    check(u"purchase orders"_s, productOrderProvider());
    return loading;
}

} // namespace

Q_DECLARE_METATYPE(StartWrite)

class TestWrites : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeBackend> _backend;
    std::optional<state::ScopeOverride> _scope;

    /** "POST /customers", ... for every request received, without the "/api" prefix. */
    QStringList received() const
    {
        QStringList seen;
        for (const FakeRequest &request : _backend->requests())
            seen << QString::fromLatin1(request.method) + u' ' + request.path.mid(4);
        return seen;
    }

    /** The writes among them: every request but the reads. */
    QStringList sent() const
    {
        QStringList writes = received();
        writes.removeIf([](const QString &request) { return request.startsWith(u"GET "_s); });
        return writes;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        _backend = signedin::startSignedIn(3);
        QVERIFY(_backend);
        _scope.emplace();
        loadingHolders(); // the first use of each starts its first load
        QTRY_COMPARE(loadingHolders(), QStringList());
        _backend->clearRequests();
    }

    void cleanup()
    {
        _scope.reset(); // the holders first: answers still on their way find them gone
        _backend.reset();
    }

    void writes_data()
    {
        QTest::addColumn<StartWrite>("write");
        QTest::addColumn<Verb>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("reloads"); // the requests after the write, in order

        QTest::newRow("customer") << StartWrite(
            [] { return failed(customerProvider().addCustomer(u"Awa"_s, u"77"_s)); })
                                  << Verb::Post << u"/customers"_s << QStringList {u"GET /customers"_s};
        QTest::newRow("driver") << StartWrite([] { return failed(driverProvider().addDriver(u"Moussa"_s)); })
                                << Verb::Post << u"/drivers"_s << QStringList {u"GET /drivers"_s};
        QTest::newRow("vehicle") << StartWrite(
            [] { return failed(vehicleProvider().addVehicle(u"AA-1"_s, u"Renault"_s)); })
                                 << Verb::Post << u"/vehicles"_s << QStringList {u"GET /vehicles"_s};
        QTest::newRow("new article") << StartWrite([] { return failed(articleProvider().addArticle(u"Riz"_s, 1500)); })
                                     << Verb::Post << u"/articles"_s << QStringList {u"GET /articles"_s};
        QTest::newRow("changed article") << StartWrite(
            [] { return failed(articleProvider().updateArticle(1, u"Riz"_s, 1500)); })
                                         << Verb::Put << u"/articles/1"_s << QStringList {u"GET /articles"_s};
        QTest::newRow("quantity check") << StartWrite([] {
            return failed(shipmentProvider().addShipmentLine(1, checkBody()));
        }) << Verb::Post << u"/shipments/1/lines/validate"_s
                                        << QStringList {u"GET /shipments"_s, u"GET /transactions"_s};
        QTest::newRow("shipment update") << StartWrite([] {
            return failed(shipmentProvider().updateShipment(1, {{"loading_date", "2025-03-07"}}));
        }) << Verb::Put << u"/shipments/1"_s
                                         << QStringList {u"GET /shipments"_s};
        QTest::newRow("added lines") << StartWrite([] {
            return failed(shipmentProvider().addNewShipmentLine(1, {{"lines", nlohmann::ordered_json::array()}}));
        }) << Verb::Post << u"/shipments/1/lines/addLines"_s
                                     << QStringList {u"GET /shipments"_s};
        QTest::newRow("parcel price") << StartWrite([] {
            return failed(
                shipmentProvider().estimateShipmentLineParcel(1, {{"parcels", nlohmann::ordered_json::array()}}));
        }) << Verb::Post << u"/shipments/1/parcels/estimate"_s
                                      << QStringList {u"GET /shipments"_s, u"GET /transactions"_s};
        QTest::newRow("line removal") << StartWrite([] { return failed(shipmentProvider().deleteShipmentLine(1, 2)); })
                                      << Verb::Delete << u"/shipments/1/lines/2"_s
                                      << QStringList {u"GET /shipments"_s, u"GET /transactions"_s};
        const auto payment = [](const char *refType) {
            return StartWrite([refType] {
                return failed(transactionProvider().addPayment(
                    5, QString::fromLatin1(refType), u"cash"_s, u"2026-12-15 10:00:00"_s, 1000));
            });
        };
        QTest::newRow("payment, shipment") << payment("shipment") << Verb::Post << u"/transactions/payments"_s
                                           << QStringList {u"GET /transactions"_s, u"GET /shipments"_s};
        QTest::newRow("payment, distribution") << payment("distribution") << Verb::Post << u"/transactions/payments"_s
                                               << QStringList {u"GET /transactions"_s, u"GET /distributions"_s};
        // The distribution detail's payment sheet: its blocks follow the distributions, reloaded first.
        QTest::newRow("payment, distribution detail") << StartWrite([] {
            return failed(transactionProvider().addPayment(5, u"distribution"_s, u"cash"_s, u"2026-12-15 10:00:00"_s,
                1000, TransactionNotifier::ReloadOrder::referenceListFirst));
        }) << Verb::Post << u"/transactions/payments"_s
                                                      << QStringList {u"GET /distributions"_s, u"GET /transactions"_s};
        QTest::newRow("payment, shop sale") << payment("product_sale") << Verb::Post << u"/transactions/payments"_s
                                            << QStringList {u"GET /transactions"_s, u"GET /shops/product-sales"_s};
        QTest::newRow("payment, purchase order")
            << payment("product_order") << Verb::Post << u"/transactions/payments"_s
            << QStringList {u"GET /transactions"_s, u"GET /shops/product-orders"_s};
        QTest::newRow("payment, salary") << payment("employee") << Verb::Post << u"/transactions/payments"_s
                                         << QStringList {u"GET /transactions"_s};
        // The sale answers once both reloads have ended, the shop's sales first.
        QTest::newRow("sale") << StartWrite(saleWrite) << Verb::Post << u"/shops/product-sales"_s
                              << QStringList {u"GET /shops/product-sales"_s, u"GET /transactions"_s};
        QTest::newRow("purchase order") << StartWrite([] {
            return failed(productOrderProvider().addProductOrder({{"currency", "EUR"}}));
        }) << Verb::Post << u"/shops/product-orders"_s
                                        << QStringList {u"GET /shops/product-orders"_s};
        QTest::newRow("order check") << StartWrite([] {
            return failed(productOrderProvider().controlProductOrder(4, u"2025-03-07"_s, {}));
        }) << Verb::Post << u"/shops/product-orders/4/check"_s
                                     << QStringList {u"GET /shops/product-orders"_s, u"GET /transactions"_s};
        QTest::newRow("distribution") << StartWrite([] {
            return failed(distributionProvider().addDistribution({{"shipment_id", 1}}));
        }) << Verb::Post << u"/distributions"_s
                                      << QStringList {
                                             u"GET /distributions"_s, u"GET /shipments"_s, u"GET /transactions"_s};
        QTest::newRow("distribution sync")
            << StartWrite([] {
                   return failed(
                       distributionProvider().syncDistributionLines(2, {{"lines", nlohmann::ordered_json::array()}}));
               })
            << Verb::Post << u"/distributions/2/sync-lines"_s
            << QStringList {u"GET /distributions"_s, u"GET /shipments"_s, u"GET /transactions"_s};
    }

    // The screen that asked is gone as soon as the write is sent: nobody awaits the task, and the reloads
    // must still follow the server's acceptance, in their order.
    void writes()
    {
        QFETCH(StartWrite, write);
        QFETCH(Verb, verb);
        QFETCH(QString, path);
        QFETCH(QStringList, reloads);
        // The answer of a created or changed record carries it under its kind's key; the others, a message.
        nlohmann::ordered_json answer = {{"message", "ok"}};
        for (const char *kind : {"customer", "driver", "vehicle", "article"})
            answer[kind] = {{"id", 1}, {"name", "x"}};
        for (const char *kind : {"sale", "order", "distribution"})
            answer[kind] = {{"id", 1}};
        _backend->script(verb, path, FakeResponse::json(answer).delayed(20));

        write(); // dropped at once

        QTRY_COMPARE(received().size(), reloads.size() + 1);
        QVERIFY2(received().first().endsWith(u' ' + path), qPrintable(received().first()));
        QCOMPARE(received().mid(1), reloads);
    }

    void refusedWritesReloadNothing_data() { writes_data(); }

    // A refusal must leave every list as it was: a reload would show loading at once.
    void refusedWritesReloadNothing()
    {
        QFETCH(StartWrite, write);
        QFETCH(Verb, verb);
        QFETCH(QString, path);
        _backend->script(verb, path, FakeResponse::message(u"Refusé"_s, 422));

        QVERIFY(QCoro::waitFor(write()));

        QCOMPARE(loadingHolders(), QStringList());
        QCOMPARE(received().size(), 1);
    }

    // The saved shipment empties the cart even when the recap is gone, and the list reloads.
    void savedShipmentEmptiesTheCart()
    {
        Article rice;
        rice.id = 10;
        shipmentCartProvider().addOrUpdate(rice, 5, 100);
        _backend->script(
            Verb::Post, u"/shipments"_s, FakeResponse::json({{"message", "ok"}, {"shipment", {{"id", 9}}}}));
        shipmentProvider().addShipment({{"lines", nlohmann::ordered_json::array()}});
        QTRY_COMPARE(received(), (QStringList {u"POST /shipments"_s, u"GET /shipments"_s}));
        QVERIFY(shipmentCartProvider().state().isEmpty());
    }

    // Lines added to a recorded shipment come out of the same cart: it is emptied once the list has reloaded,
    // even when the page that sent them is gone.
    void addedLinesEmptyTheCartAfterTheReload()
    {
        Article rice;
        rice.id = 10;
        shipmentCartProvider().addOrUpdate(rice, 5, 100);
        _backend->script(Verb::Post, u"/shipments/1/lines/addLines"_s, FakeResponse::json({{"message", "ok"}}));
        _backend->script(Verb::Get, u"/shipments"_s,
            FakeResponse::json({{"shipments", nlohmann::ordered_json::array()}}).delayed(50));
        shipmentProvider().addNewShipmentLine(1, {{"lines", nlohmann::ordered_json::array()}});
        QTRY_COMPARE(received(), (QStringList {u"POST /shipments/1/lines/addLines"_s, u"GET /shipments"_s}));
        QVERIFY(!shipmentCartProvider().state().isEmpty());
        QTRY_VERIFY(shipmentCartProvider().state().isEmpty());
        QVERIFY(shipmentProvider().state().hasData());
    }

    void refusedShipmentKeepsTheCart()
    {
        Article rice;
        rice.id = 10;
        shipmentCartProvider().addOrUpdate(rice, 5, 100);
        _backend->script(Verb::Post, u"/shipments"_s, FakeResponse::message(u"Refusé"_s, 422));
        QVERIFY(QCoro::waitFor(failed(shipmentProvider().addShipment({{"lines", nlohmann::ordered_json::array()}}))));
        QCOMPARE(shipmentCartProvider().state().size(), 1);
        QCOMPARE(loadingHolders(), QStringList());
    }

    // A line removal answers only once both reloads have ended, so the screen shows its message over the fresh
    // shipment; the quantity check answers at once.
    void lineRemovalAnswersAfterItsReloads()
    {
        _backend->script(Verb::Delete, u"/shipments/1/lines/2"_s, FakeResponse::json({{"message", "ok"}}));
        _backend->script(Verb::Get, u"/transactions"_s,
            FakeResponse::json({{"transactions", nlohmann::ordered_json::array()}}).delayed(50));
        QVERIFY(!QCoro::waitFor(failed(shipmentProvider().deleteShipmentLine(1, 2))));
        QVERIFY(shipmentProvider().state().hasData());
        QVERIFY(transactionProvider().state().hasData());
    }

    void theSameWriteIsNotStartedTwiceWhileItRuns_data()
    {
        QTest::addColumn<StartWrite>("first");
        QTest::addColumn<StartWrite>("again");
        QTest::addColumn<bool>("refused"); // the second is the same write
        QTest::addColumn<Verb>("verb");
        QTest::addColumn<QString>("path");
        const auto orderCheck = [](qint64 orderId) {
            return StartWrite(
                [orderId] { return failed(productOrderProvider().controlProductOrder(orderId, u"2025-03-07"_s, {})); });
        };
        const auto order = [](const char *currency) {
            return StartWrite([currency] {
                return failed(productOrderProvider().addProductOrder({{"currency", currency}}));
            });
        };
        const auto quantityCheck = [](qint64 shipmentId) {
            return StartWrite(
                [shipmentId] { return failed(shipmentProvider().addShipmentLine(shipmentId, checkBody())); });
        };
        const auto payment = [](double amount) {
            return StartWrite([amount] {
                return failed(transactionProvider().addPayment(
                    5, u"distribution"_s, u"cash"_s, u"2026-12-15 10:00:00"_s, amount));
            });
        };
        const StartWrite creation([] { return failed(distributionProvider().addDistribution({{"shipment_id", 1}})); });
        const StartWrite sync([] {
            return failed(
                distributionProvider().syncDistributionLines(2, {{"lines", nlohmann::ordered_json::array()}}));
        });
        // The cart's order is one order, whatever the recap made of it.
        QTest::newRow("the cart's order")
            << order("EUR") << order("USD") << true << Verb::Post << u"/shops/product-orders"_s;
        QTest::newRow("an order's check")
            << orderCheck(4) << orderCheck(4) << true << Verb::Post << u"/shops/product-orders/4/check"_s;
        QTest::newRow("two orders' checks")
            << orderCheck(4) << orderCheck(5) << false << Verb::Post << u"/shops/product-orders/4/check"_s;
        QTest::newRow("a shipment's check")
            << quantityCheck(1) << quantityCheck(1) << true << Verb::Post << u"/shipments/1/lines/validate"_s;
        QTest::newRow("the draft, created then synced")
            << creation << sync << true << Verb::Post << u"/distributions"_s;
        QTest::newRow("the draft, created twice") << creation << creation << true << Verb::Post << u"/distributions"_s;
        QTest::newRow("the same sale") << StartWrite(saleWrite) << StartWrite(saleWrite) << true << Verb::Post
                                       << u"/shops/product-sales"_s;
        QTest::newRow("the same payment")
            << payment(1000) << payment(1000) << true << Verb::Post << u"/transactions/payments"_s;
        QTest::newRow("two payments") << payment(1000) << payment(500) << false << Verb::Post
                                      << u"/transactions/payments"_s;
        QTest::newRow("the shipment cart") << StartWrite([] {
            return failed(shipmentProvider().addShipment({{"lines", nlohmann::ordered_json::array()}}));
        }) << StartWrite([] {
            return failed(shipmentProvider().addNewShipmentLine(1, {{"lines", nlohmann::ordered_json::array()}}));
        }) << true << Verb::Post << u"/shipments"_s;
    }

    // A screen left while its save runs, opened again on the same cart or the same pending order: the holder
    // refuses the second save at once and sends nothing, and takes the next one once the first has answered.
    void theSameWriteIsNotStartedTwiceWhileItRuns()
    {
        QFETCH(StartWrite, first);
        QFETCH(StartWrite, again);
        QFETCH(bool, refused);
        QFETCH(Verb, verb);
        QFETCH(QString, path);
        _backend->script(verb, path, FakeResponse::message(u"Refusé"_s, 422).delayed(200));

        QCoro::Task<bool> running = first();
        QCoro::Task<bool> second = again();
        if (refused) {
            QVERIFY(second.isReady());
            QVERIFY(QCoro::waitFor(std::move(second)));
        }
        QVERIFY(QCoro::waitFor(std::move(running)));
        if (!refused)
            QCoro::waitFor(std::move(second));
        QCOMPARE(sent().size(), refused ? 1 : 2);
        QCOMPARE(sent().first(), QString::fromLatin1(verb == Verb::Put ? "PUT" : "POST") + u' ' + path);

        // Answered (here refused), the write may be tried again.
        QCoro::waitFor(again());
        QCOMPARE(sent().size(), refused ? 2 : 3);
    }

    void aRefusedSecondSaveSaysSo()
    {
        _backend->script(Verb::Post, u"/shops/product-orders"_s, FakeResponse::message(u"Refusé"_s, 422).delayed(100));
        QCoro::Task<ApiResponse<ProductOrder>> first = productOrderProvider().addProductOrder({{"currency", "EUR"}});
        const ApiResponse<ProductOrder> second
            = QCoro::waitFor(productOrderProvider().addProductOrder({{"currency", "EUR"}}));
        QCOMPARE(second.errorMessage, std::optional<QString>(writes::alreadyRunning));
        const std::optional<QString> firstError = QCoro::waitFor(std::move(first)).errorMessage;
        QVERIFY(firstError && *firstError != writes::alreadyRunning); // the server's own refusal
    }

    // What a detail screen reads through the four states: loading during every reload (never "not found"), the
    // list's error, the record, and none only when the loaded list lacks the id.
    void recordHolderFollowsTheList()
    {
        _backend->script(Verb::Get, u"/transactions"_s,
            FakeResponse::json({{"transactions", {{{"id", 5}, {"notes", "a"}}}}}).delayed(30));
        auto &present = singleTransactionProvider(5);
        auto &missing = singleTransactionProvider(6);
        transactionProvider().getAllTransactions();
        QVERIFY(present.state().isLoading());
        QVERIFY(missing.state().isLoading());
        QTRY_VERIFY(present.state().hasData());
        QCOMPARE(present.state().value().value_or(Transaction()).notes, u"a"_s);
        QVERIFY(missing.state().hasData());
        QVERIFY(!missing.state().value());

        _backend->script(Verb::Get, u"/transactions"_s, FakeResponse::message(u"Panne"_s, 500).delayed(30));
        transactionProvider().getAllTransactions();
        QVERIFY(present.state().isLoading());
        QTRY_VERIFY(present.state().hasError());
        QCOMPARE(present.state().errorText(), transactionProvider().state().errorText());
        QVERIFY(!present.state().errorText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWrites)
#include "tst_writes.moc"
