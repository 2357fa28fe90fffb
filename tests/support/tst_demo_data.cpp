// The demo that the fake-backend program serves: the same records for the same day, dated from that day back
// (never after it, with money in and out in its month), read by the client without a fault, with every status,
// category, payment method and reference kind one that the screens' label tables know. Guards against a demo
// whose month shows 0 FCFA, a transaction without its related record, and keys shown raw.

#include "app/models/distribution.h"
#include "app/models/employee.h"
#include "app/models/product.h"
#include "app/models/product_order.h"
#include "app/models/product_sale.h"
#include "app/models/shipment.h"
#include "app/services/bases/base_service.h"
#include "app/services/bases/request.h"
#include "app/services/customer_service.h"
#include "app/services/employee_service.h"
#include "app/services/shipment/distribution_service.h"
#include "app/services/shipment/shipment_service.h"
#include "app/services/store/product_category_service.h"
#include "app/services/store/product_order_service.h"
#include "app/services/store/product_sale_service.h"
#include "app/services/store/product_service.h"
#include "app/services/transaction/transaction_service.h"
#include "app/services/user/auth_service.h"
#include "app/views/kit/dash_figures.h"
#include "app/views/kit/value_texts.h"
#include "support/demo_data.h"
#include "support/fake_backend.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

const QStringList collections {u"users"_s, u"articles"_s, u"customers"_s, u"drivers"_s, u"vehicles"_s, u"employees"_s,
    u"shipments"_s, u"shipment_lines"_s, u"distributions"_s, u"distribution_lines"_s, u"categories"_s, u"products"_s,
    u"product_orders"_s, u"product_sales"_s, u"transactions"_s};

// The keys of the screens' label tables: the shipment edit sheet and list (statuses, payment statuses), the
// distribution card, the purchase-order list, the transaction detail (statuses, kinds) and the payment sheet.
const QSet<QString> shipmentStatuses {u"on_the_way"_s, u"arrived"_s, u"checked"_s, u"distributed"_s};
const QSet<QString> paymentStatuses {u"pending"_s, u"partially_paid"_s, u"paid"_s};
const QSet<QString> distributionStatuses {u"completed"_s, u"in_progress"_s};
const QSet<QString> orderStatuses {u"pending"_s, u"checked"_s};
const QSet<QString> paymentMethods {u"cash"_s, u"mobile_money"_s, u"bank_transfer"_s, u"check"_s};
const QSet<QString> refTypes {u"shipment"_s, u"distribution"_s, u"employee"_s, u"product_sale"_s, u"product_order"_s};
// The transaction detail keeps a table of its own, which lacks "rent", "other_income" and "other_expense".
const QSet<QString> detailCategories {u"sale"_s, u"purchase"_s, u"salary"_s, u"transport_fee"_s, u"parcel_fee"_s,
    u"contractor_payment"_s, u"customer_sale"_s, u"refund"_s, u"unloading_fee"_s, u"distribution"_s,
    u"product_purchase"_s, u"product_transport"_s, u"product_sale"_s, u"other"_s};

QString dump(const FakeStore &store)
{
    QString all;
    for (const QString &collection : collections)
        all += collection + u'=' + QString::fromStdString(store.list(collection).dump()) + u'\n';
    return all;
}

/** Every date of the demo's records, as "yyyy-MM-dd", from the keys that hold one. */
void collectDates(const Json &value, QStringList &dates)
{
    static const QRegularExpression day(u"^\\d{4}-\\d{2}-\\d{2}"_s);
    if (value.is_object()) {
        for (const auto &[key, field] : value.items()) {
            if (field.is_string() && (key.ends_with("_date") || key == "created_at")) {
                const QString text = QString::fromStdString(field.get<std::string>());
                if (day.match(text).hasMatch())
                    dates.append(text.left(10));
            } else {
                collectDates(field, dates);
            }
        }
    } else if (value.is_array()) {
        for (const Json &element : value)
            collectDates(element, dates);
    }
}

QList<Transaction> parsedTransactions(const FakeStore &store)
{
    QList<Transaction> transactions;
    for (const Json &record : store.list(u"transactions"_s))
        transactions.append(Transaction::fromJson(record));
    return transactions;
}

template<typename T> QList<T> served(QCoro::Task<ApiResponse<QList<T>>> call)
{
    const auto response = QCoro::waitFor(std::move(call));
    if (response.errorMessage)
        qWarning().noquote() << "the client refused the list:" << *response.errorMessage;
    return response.data.value_or(QList<T>());
}

} // namespace

class TestDemoData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sameDaySameDemo()
    {
        const QDate day(2026, 12, 15);
        FakeStore first;
        FakeStore second;
        demo::fill(first, day);
        demo::fill(second, day);
        QCOMPARE(dump(first), dump(second));
        // The demo replaces what was there: nothing of a fixture survives a second fill.
        demo::fill(second, day.addDays(-40));
        QVERIFY(dump(first) != dump(second));
        QCOMPARE(second.list(u"users"_s).size(), std::size_t(1));
    }

    void datedFromTheDayBack_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::newRow("mid-month") << QDate(2026, 12, 15);
        QTest::newRow("first of the month") << QDate(2027, 3, 1);
        QTest::newRow("leap day") << QDate(2028, 2, 29);
        QTest::newRow("new year's day") << QDate(2027, 1, 1);
        QTest::newRow("end of a long month") << QDate(2026, 8, 31);
    }
    void datedFromTheDayBack()
    {
        QFETCH(QDate, today);
        FakeStore store;
        demo::fill(store, today);

        QStringList dates;
        for (const QString &collection : collections)
            collectDates(store.list(collection), dates);
        QVERIFY(!dates.isEmpty());
        std::sort(dates.begin(), dates.end());
        const QString last = today.toString(Qt::ISODate);
        QVERIFY2(dates.constLast() <= last, qPrintable(dates.constLast() + u" is after "_s + last));
        const QDate earliest = QDate(today.year(), today.month(), 1).addMonths(-(demo::months - 1));
        QVERIFY2(dates.constFirst() >= earliest.toString(Qt::ISODate), qPrintable(dates.constFirst()));

        // The dashboard's month shows money in and out, whatever the day of the month.
        const QDateTime evening(today, QTime(23, 59));
        const QList<Transaction> transactions = parsedTransactions(store);
        QVERIFY(dash::monthTotal(transactions, u"credit"_s, evening) > 0);
        QVERIFY(dash::monthTotal(transactions, u"debit"_s, evening) > 0);
        // And the months before it too: payments are spread over the whole span.
        for (int back = 1; back < demo::months; ++back) {
            const QDateTime monthEnd(
                QDate(today.year(), today.month(), 1).addDays(-1).addMonths(1 - back), QTime(23, 59));
            QVERIFY2(dash::monthTotal(transactions, u"credit"_s, monthEnd) > 0, qPrintable(monthEnd.toString()));
        }

        // Every shipment status the edit sheet offers, each shipment with article lines, some with parcels.
        QSet<QString> statuses;
        for (const Json &shipment : store.list(u"shipments"_s))
            statuses.insert(QString::fromStdString(shipment["status"].get<std::string>()));
        QCOMPARE(statuses, shipmentStatuses);
        int parcels = 0;
        for (const Json &shipment : store.list(u"shipments"_s)) {
            const Json lines = store.select(u"shipment_lines"_s,
                [&](const Json &l) { return l["shipment_id"] == shipment["id"] && l["type"] == "article"; });
            QVERIFY(!lines.empty());
        }
        for (const Json &line : store.list(u"shipment_lines"_s))
            parcels += line["type"] == "parcel";
        QVERIFY(parcels > 0);
    }

    void everyServedRecordReadsWithKnownKeys()
    {
        FakeBackend backend;
        demo::fill(backend.store(), QDate::currentDate());
        QVERIFY(backend.start());
        api::setApiBaseUrlForTesting(backend.baseUrl());
        const auto signIn = QCoro::waitFor(
            AuthService::login(QString::fromLatin1(demo::username), QString::fromLatin1(demo::password)));
        QCOMPARE(signIn.errorMessage, std::nullopt);
        QVERIFY(QCoro::waitFor(saveSignIn(*signIn.token, *signIn.data)));

        const QList<Shipment> shipments = served(getShipments());
        QCOMPARE(shipments.size(), qsizetype(backend.store().list(u"shipments"_s).size()));
        for (const Shipment &shipment : shipments) {
            QVERIFY(shipmentStatuses.contains(shipment.status.value_or(u"none"_s)));
            QVERIFY(paymentStatuses.contains(shipment.paymentStatus.value_or(u"none"_s)));
            QVERIFY(shipment.shipmentLines && !shipment.shipmentLines->isEmpty());
            for (const ShipmentLine &line : *shipment.shipmentLines)
                QVERIFY(line.type == u"parcel"_s || (line.article && line.article->name));
            // A checked shipment was billed, and its bill is the one its header shows.
            if (shipment.status == u"checked"_s || shipment.status == u"distributed"_s)
                QCOMPARE(shipment.transactions.value_or(QList<Transaction>()).size(), qsizetype(1));
            if (shipment.status == u"distributed"_s)
                QCOMPARE(shipment.distributions.value_or(QList<Distribution>()).size(), qsizetype(1));
        }

        const QList<Distribution> distributions = served(getDistributions());
        QVERIFY(!distributions.isEmpty());
        for (const Distribution &distribution : distributions) {
            QVERIFY(distributionStatuses.contains(distribution.status.value_or(u"none"_s)));
            QVERIFY(distribution.distributionLines && !distribution.distributionLines->isEmpty());
            QVERIFY(distribution.transactions && !distribution.transactions->isEmpty());
        }

        const QList<Transaction> transactions = served(TransactionService::getTransactions());
        QCOMPARE(transactions.size(), qsizetype(backend.store().list(u"transactions"_s).size()));
        QSet<QString> kinds;
        for (const Transaction &transaction : transactions) {
            const QString category = transaction.category.value_or(u"none"_s);
            QVERIFY2(categoryLabel(category) != category, qPrintable(category));
            QVERIFY2(detailCategories.contains(category), qPrintable(category));
            QVERIFY(paymentStatuses.contains(transaction.status.value_or(u"none"_s)));
            for (const Payment &payment : transaction.payments.value_or(QList<Payment>()))
                QVERIFY(paymentMethods.contains(payment.paymentMethod));
            if (!transaction.refType)
                continue;
            QVERIFY2(refTypes.contains(*transaction.refType), qPrintable(*transaction.refType));
            kinds.insert(*transaction.refType);
            // The related record arrives with the transaction, of the kind it names.
            const bool related = (*transaction.refType == u"shipment"_s && transaction.relatedShipment())
                || (*transaction.refType == u"distribution"_s && transaction.relatedDistribution())
                || (*transaction.refType == u"employee"_s && transaction.relatedEmployee())
                || (*transaction.refType == u"product_sale"_s && transaction.relatedProductSale())
                || (*transaction.refType == u"product_order"_s && transaction.relatedProductOrder());
            QVERIFY2(related, qPrintable(u"transaction %1"_s.arg(*transaction.id)));
        }
        QCOMPARE(kinds, refTypes);
        QVERIFY(dash::monthTotal(transactions, u"credit"_s, QDateTime::currentDateTime()) > 0);

        for (const ProductOrder &order : served(getProductOrders())) {
            QVERIFY(orderStatuses.contains(order.status.value_or(u"none"_s)));
            QVERIFY(order.transaction && order.lines && !order.lines->isEmpty());
        }
        const QList<Transaction> sales = served(ProductSaleService::getTransactions());
        QVERIFY(!sales.isEmpty());
        QVERIFY(!served(getProducts()).isEmpty());
        QVERIFY(!served(getCategories()).isEmpty());
        QVERIFY(!served(getCustomers()).isEmpty());
        const QList<Employee> employees = served(getEmployees());
        QVERIFY(!employees.isEmpty());
        for (const Employee &employee : employees)
            QVERIFY(employee.salaryTransactions && !employee.salaryTransactions->isEmpty());

        QVERIFY(QCoro::waitFor(logout()));
    }

    // A transaction row's second line names the customer, the notes or the employee: the raw kind of the record
    // behind it ("distribution", "product_order") is what a row shows only when the server sends nothing else,
    // and the demo always sends something else.
    void transactionRowsNameWhatTheyAreAbout()
    {
        FakeStore store;
        demo::fill(store, QDate(2026, 12, 15));
        for (const Transaction &transaction : parsedTransactions(store)) {
            const QString second = descriptionFor(transaction);
            const QString what = u"transaction %1: %2"_s.arg(*transaction.id).arg(second);
            QVERIFY2(!refTypes.contains(second), qPrintable(what));
            QVERIFY2(categoryLabel(transaction.category) != transaction.category, qPrintable(what));
        }
    }

    // A new purchase order starts in dollars: at the dollar's rate, each product bought at its default purchase
    // price and carried at its default transport price still sells at a profit.
    void defaultPricesMakeAMargin()
    {
        FakeStore store;
        demo::fill(store, QDate(2026, 12, 15));
        const double dollar = 600;
        for (const Json &record : store.list(u"products"_s)) {
            const Product product = Product::fromJson(record);
            const double cost = product.defaultPurchasePrice * dollar + product.defaultTransportPrice;
            QVERIFY2(product.defaultPurchasePrice < 100 && cost < product.defaultSalePrice,
                qPrintable(product.name.value_or(QString())));
        }
    }
};

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demo_data.moc"
