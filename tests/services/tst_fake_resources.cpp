// The fake back end's resources as the client reads them: every list parses into its records, and the flows
// the screens rely on behave as the back end does (a create returns the record and a message, the quantity
// check moves the shipment on and bills it, a distribution bills each customer, a payment settles).

#include "app/services/article_service.h"
#include "app/services/bases/base_service.h"
#include "app/services/bases/request.h"
#include "app/services/customer_service.h"
#include "app/services/driver_service.h"
#include "app/services/employee_service.h"
#include "app/services/shipment/distribution_service.h"
#include "app/services/shipment/shipment_line_service.h"
#include "app/services/shipment/shipment_service.h"
#include "app/services/store/product_category_service.h"
#include "app/services/store/product_order_service.h"
#include "app/services/store/product_sale_service.h"
#include "app/services/store/product_service.h"
#include "app/services/transaction/payment_service.h"
#include "app/services/transaction/transaction_service.h"
#include "app/services/user/auth_service.h"
#include "app/services/user/user_service.h"
#include "app/services/vehicle_service.h"
#include "support/fake_backend.h"
#include "support/signed_in.h"

#include <QCoroTask>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using nlohmann::ordered_json;

namespace {

/// The number of records a list call gave, or -1 with its error.
template<typename F> std::function<qsizetype()> count(F function)
{
    // Returning a lambda delays the request. Qt Test runs everyListParses_data before init, when
    // no back end is running and nobody is signed in, so the call may only happen once the row
    // itself executes.
    return [function] {
        const auto response = QCoro::waitFor(function());
        if (response.errorMessage)
            qWarning().noquote() << *response.errorMessage;
        // An expected count is never negative, so -1 fails a row even where zero records are
        // expected. The data is read only when there is no error.
        return response.errorMessage ? -1 : response.data->size();
    };
}

// The result points into the caller's list, so the response that owns the list must outlive it.
// That is why callers keep the response in a named variable before searching it. The first match
// wins, and nullptr means no record has this id.
template<typename T> const T *findId(const QList<T> &records, qint64 id)
{
    for (const T &record : records)
        if (record.id == id)
            return &record;
    return nullptr;
}

} // namespace

// Each test, and each data row, gets its own FakeBackend from init. Changes such as a new password
// or a checked shipment therefore never reach the next test, and the fixed ids and counts used
// below hold in whatever order the tests run.
class TestFakeResources : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> _backend;

private Q_SLOTS:
    // Redirects the standard paths to Qt's test locations, so that what is looked up through them
    // does not touch the user's own files. It has to run before the first sign-in, and Qt calls it
    // once ahead of the first init.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The order matters: the base URL is only asked for after the server has started, and the
    // sign-in needs that URL to be set. A failure here keeps the test body from running.
    void init()
    {
        _backend = std::make_unique<FakeBackend>();
        QVERIFY(_backend->start());
        api::setApiBaseUrlForTesting(_backend->baseUrl());
        QVERIFY(QCoro::waitFor(signedin::signInWithPassword(u"demo"_s, u"demo"_s)));
    }

    void cleanup()
    {
        // Logging out comes first, while the back end is still there to answer; resetting it
        // earlier would leave the request without a server.
        QVERIFY(QCoro::waitFor(logout()));
        _backend.reset();
    }

    void everyListParses_data()
    {
        QTest::addColumn<std::function<qsizetype()>>("list");
        QTest::addColumn<qsizetype>("expected");
        // The counts are those of a fresh back end. The qsizetype casts are needed because Qt Test
        // requires the streamed type to match the column type exactly, and a plain 3 is an int.
        QTest::newRow("articles") << count(getArticles) << qsizetype(3);
        QTest::newRow("customers") << count(getCustomers) << qsizetype(3);
        QTest::newRow("drivers") << count(getDrivers) << qsizetype(2);
        QTest::newRow("vehicles") << count(getVehicles) << qsizetype(2);
        QTest::newRow("employees of the company") << count(getEmployees) << qsizetype(2);
        QTest::newRow("shipments") << count(getShipments) << qsizetype(2);
        QTest::newRow("distributions") << count(getDistributions) << qsizetype(0);
        QTest::newRow("transactions") << count(TransactionService::getTransactions) << qsizetype(1);
        QTest::newRow("categories") << count(getCategories) << qsizetype(2);
        QTest::newRow("products of the company") << count(getProducts) << qsizetype(2);
        QTest::newRow("purchase orders") << count(getProductOrders) << qsizetype(0);
        QTest::newRow("sales") << count(ProductSaleService::getTransactions) << qsizetype(0);
    }

    void everyListParses()
    {
        QFETCH(std::function<qsizetype()>, list);
        QFETCH(qsizetype, expected);
        // The request is sent here, inside the row, with the session that init opened.
        QCOMPARE(list(), expected);
    }

    void signInAndUser()
    {
        // A refused login must not disturb the session opened by init: the user details are read
        // with it right after.
        const auto refused = QCoro::waitFor(AuthService::login(u"demo"_s, u"wrong"_s));
        QCOMPARE(refused.errorMessage, std::optional(u"Identifiants incorrects."_s));
        const auto user = QCoro::waitFor(getUserDetails());
        QCOMPARE(user.data->company->id, std::optional<qint64>(1));
        // The mismatch is tried before the real change, and it must leave the password alone,
        // since the next call still gives "demo" as the current one.
        const auto mismatch = QCoro::waitFor(changePassword(u"demo"_s, u"new1"_s, u"new2"_s));
        QCOMPARE(mismatch.errorMessage, std::optional(u"La confirmation ne correspond pas."_s));
        const auto changed = QCoro::waitFor(changePassword(u"demo"_s, u"new1"_s, u"new1"_s));
        QCOMPARE(changed.errorMessage, std::nullopt);
        // Signing in with the new password proves that the change was stored and not merely
        // acknowledged.
        QCOMPARE(QCoro::waitFor(AuthService::login(u"demo"_s, u"new1"_s)).errorMessage, std::nullopt);
        QCOMPARE(QCoro::waitFor(AuthService::logoutUser()).successMessage.has_value(), true);
    }

    void createsReturnTheRecordAndAMessage()
    {
        const auto vehicle = QCoro::waitFor(addVehicle(u"DK-9"_s, u"Volvo"_s));
        QCOMPARE(vehicle.errorMessage, std::nullopt);
        QVERIFY(vehicle.successMessage);
        QCOMPARE(vehicle.data->plateNumber, std::optional(u"DK-9"_s));
        // The same plate a second time is refused, with the reason in errorMessage.
        QCOMPARE(QCoro::waitFor(addVehicle(u"DK-9"_s, u"Volvo"_s)).errorMessage,
            std::optional(u"Cette immatriculation existe déjà."_s));

        const auto employee = QCoro::waitFor(updateEmployee(2, u"Cheikh"_s, u"78"_s, u"Chef"_s, 130000));
        QCOMPARE(employee.data->baseSalary, std::optional(130000.0));

        // The purchase price has a fraction on purpose: 4000.5 must come back as it was sent, not
        // rounded to a whole amount.
        const auto product = QCoro::waitFor(creatProduct(1, u"Huile 5 L"_s, u"Bidon"_s, 12, 300, 4000.5, 5000));
        QCOMPARE(product.errorMessage, std::nullopt);
        QCOMPARE(product.data->name, std::optional(u"Huile 5 L"_s));
        QCOMPARE(product.data->qtyStock, 12);
        QCOMPARE(product.data->defaultPurchasePrice, 4000.5);
        // Two products at the start plus the new one.
        QCOMPARE(QCoro::waitFor(getProducts()).data->size(), 3);
    }

    // The road of a shipment: it arrives, its quantities are checked (which bills it), it is distributed
    // (one transaction per customer), and a customer pays.
    void shipmentRoad()
    {
        QCOMPARE(QCoro::waitFor(updateShipment(1, {{"status", "arrived"}})).errorMessage, std::nullopt);
        const auto check = QCoro::waitFor(addShipmentLine(1,
            {{"validate_all", true},
                {"lines",
                    {{{"id", 1}, {"qty_arrival", 20}}, {{"id", 2}, {"qty_arrival", 9}},
                        {{"id", 3}, {"qty_arrival", 1}}}},
                {"force", true}}));
        QCOMPARE(check.successMessage, std::optional(u"Quantités validées avec des différences."_s));

        // The shipment is read again through the list, which shows that the check changed the
        // stored record and not only its own answer.
        const auto shipments = QCoro::waitFor(getShipments());
        const Shipment *shipment = findId(*shipments.data, 1);
        QVERIFY(shipment);
        QCOMPARE(shipment->status, std::optional(u"checked"_s));
        QCOMPARE(shipment->transactions->size(), 1);
        // Billing uses the quantities that arrived: 20 × 1500 = 30000, 9 × 2500.5 = 22504.5 and 1
        // × 7000, together 59504.5.
        QCOMPARE(shipment->transactions->at(0).amount, std::optional(20 * 1500 + 9 * 2500.5 + 7000.0));
        // The difference is negative when fewer arrive: 9 received gives -1.
        QCOMPARE(shipment->shipmentLines->at(1).difference, -1);

        const auto distribution
            = QCoro::waitFor(addDistribution({{"shipment_id", 1}, {"distribution_date", "2024-05-06"}, {"notes", ""},
                {"lines",
                    {{{"customer_id", 1}, {"article_id", 1}, {"qty", 12}, {"unit_price", 1500.0}},
                        {{"customer_id", 2}, {"article_id", 1}, {"qty", 8}, {"unit_price", 1500.0}}}}}));
        QCOMPARE(distribution.errorMessage, std::nullopt);
        QCOMPARE(distribution.data->distributionLines->size(), 2);
        QCOMPARE(distribution.data->transactions->size(), 2);
        QCOMPARE(distribution.data->shipment->status, std::optional(u"distributed"_s));

        // This holds the id of the first customer's transaction, not an amount.
        const qint64 owed = *distribution.data->transactions->at(0).id;
        // The refused payment must leave no trace: the transaction is later expected to hold
        // exactly one payment.
        const auto over = QCoro::waitFor(addPayment(owed, u"cash"_s, u"2024-05-07 10:00:00.000"_s, 1e9));
        QCOMPARE(over.errorMessage, std::optional(u"Le montant dépasse le reste à payer."_s));
        // 18000 is the whole bill of 12 × 1500, so this single payment settles it.
        QCOMPARE(QCoro::waitFor(addPayment(owed, u"cash"_s, u"2024-05-07 10:00:00.000"_s, 18000)).errorMessage,
            std::nullopt);
        const auto transactions = QCoro::waitFor(TransactionService::getTransactions());
        const Transaction *paid = findId(*transactions.data, owed);
        QVERIFY(paid);
        QCOMPARE(paid->status, std::optional(u"paid"_s));
        QCOMPARE(paid->payments->size(), 1);
    }

    void purchaseOrderAndSaleMoveTheStock()
    {
        const auto order = QCoro::waitFor(addProductOrder(
            {{"order_date", "2024-05-06"}, {"currency", "EUR"}, {"exchange_rate", 655.957}, {"notes", nullptr},
                {"lines",
                    {{{"product_id", 2}, {"qty_ordered", 10}, {"purchase_price_foreign", 1.5},
                        {"transport_price", 100.0}, {"sale_price", 1500.0}}}}}));
        QCOMPARE(order.errorMessage, std::nullopt);
        QCOMPARE(order.data->status, std::optional(u"pending"_s));
        // The back end assigns the line's id, so it is taken from the answer; the quantity check
        // refers to the line by it.
        const qint64 lineId = *order.data->lines->at(0).id;
        const auto check = QCoro::waitFor(
            controlProductOrder(*order.data->id, u"2024-05-08"_s, {{{"id", lineId}, {"qty_received", 9}}}));
        QCOMPARE(check.errorMessage, std::nullopt);

        // 4 × 1500 = 6000 equals both amounts passed, so the sale is paid at once.
        const auto sale = QCoro::waitFor(ProductSaleService::creatTransaction(
            u"2024-05-09"_s, {{{"product_id", 2}, {"qty", 4}, {"unit_sale_price", 1500.0}}}, 1, 6000, 6000));
        QCOMPARE(sale.errorMessage, std::nullopt);
        QCOMPARE(sale.data->transaction->status, std::optional(u"paid"_s));

        const auto products = QCoro::waitFor(getProducts());
        // Stock grows by the 9 received, not the 10 ordered, and falls by the 4 sold: 15 + 9 - 4 =
        // 20.
        QCOMPARE(findId(*products.data, 2)->qtyStock, 15 + 9 - 4);
        QCOMPARE(QCoro::waitFor(ProductSaleService::getTransactions()).data->size(), 1);
        const auto orders = QCoro::waitFor(getProductOrders());
        // 10 ordered less 9 received leaves 1 missing.
        QCOMPARE(orders.data->at(0).lines->at(0).qtyMissing, 1);
    }
};

// Creates a QCoreApplication, which gives QCoro::waitFor its event loop without needing a display.
QTEST_GUILESS_MAIN(TestFakeResources)
#include "tst_fake_resources.moc"
