// The server's records as their fromJson builds them out of real-looking answers (fixtures beside
// this file), the values the tolerant keys fall back to, the keys whose wrong type fails the whole
// record, the records written back (the signed-in user), and what a transaction's "ref_model" gives.

#include "app/models/employee.h"
#include "app/models/json_body.h"
#include "app/models/product_order.h"
#include "app/models/product_sale.h"
#include "app/models/shipment.h"
#include "app/models/user.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace QTest {
// These specialisations let a failed QCOMPARE print the held value or "none". The test library
// frees the returned text with delete[], so the literal has to be copied with qstrdup. They must
// come before the comparisons that use them.
template<> char *toString(const std::optional<QString> &value)
{
    return value ? toString(*value) : qstrdup("none");
}
template<> char *toString(const std::optional<qint64> &value)
{
    return value ? toString(*value) : qstrdup("none");
}
template<> char *toString(const std::optional<double> &value)
{
    return value ? toString(*value) : qstrdup("none");
}
} // namespace QTest

namespace {

Json fixture(const char *name)
{
    // The fixtures are read from Qt resources built into the program, so the result does not
    // depend on the working directory.
    QFile file(u":/models/fixtures/"_s + QString::fromLatin1(name));
    // A missing fixture ends the run at once, since an empty text in its place would show up as a
    // confusing parse error.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return Json::parse(file.readAll().toStdString());
}

// Parses `json` as the record named `record`; false when the parse faulted.
bool parses(const QByteArray &record, const Json &json)
{
    // The records built here are thrown away; what counts is whether fromJson raised a JsonFault.
    // An unlisted name ends the process instead of returning false, because a row expecting a
    // failure would otherwise pass on a typing error.
    try {
        if (record == "User")
            User::fromJson(json);
        else if (record == "Company")
            Company::fromJson(json);
        else if (record == "Article")
            Article::fromJson(json);
        else if (record == "Customer")
            Customer::fromJson(json);
        else if (record == "Driver")
            Driver::fromJson(json);
        else if (record == "Vehicle")
            Vehicle::fromJson(json);
        else if (record == "Employee")
            Employee::fromJson(json);
        else if (record == "Shipment")
            Shipment::fromJson(json);
        else if (record == "ShipmentLine")
            ShipmentLine::fromJson(json);
        else if (record == "Distribution")
            Distribution::fromJson(json);
        else if (record == "DistributionLine")
            DistributionLine::fromJson(json);
        else if (record == "Transaction")
            Transaction::fromJson(json);
        else if (record == "Payment")
            Payment::fromJson(json);
        else if (record == "Product")
            Product::fromJson(json);
        else if (record == "ProductCategory")
            ProductCategory::fromJson(json);
        else if (record == "ProductOrder")
            ProductOrder::fromJson(json);
        else if (record == "ProductOrderLine")
            ProductOrderLine::fromJson(json);
        else if (record == "ProductSale")
            ProductSale::fromJson(json);
        else if (record == "ProductSaleItem")
            ProductSaleItem::fromJson(json);
        else
            qFatal("unknown record %s", record.constData());
    } catch (const JsonFault &) {
        return false;
    }
    return true;
}

// Runs the callable and hands back the path of the fault it raised. Without a fault the result is
// "no fault", which matches no expected path, so the comparison fails and says why.
std::string faultPath(const auto &parse)
{
    try {
        parse();
    } catch (const JsonFault &fault) {
        return fault.path();
    }
    return "no fault";
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot with a matching _data function
// runs once for each row that function adds; the others run once.
class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesUserWithCompany();
    void userRoleLabelFallsBackToRole();
    void userDefaults();
    void userToJsonBytes();
    void userReadBackFromStoreLosesWhatIsNotWritten();
    void productCategoryToJsonBytes();

    void parsesDirectoryRecords();
    void parsesEmployeeWithSalaryPayments();
    void parsesShipmentInFull();
    void transportRecordDefaults();
    void parsesTransaction();
    void transactionDefaults();
    void transactionAmounts_data();
    void transactionAmounts();
    void parsesShopRecords();
    void shopQuantitiesAreReadFromText();

    void wrongTypeFailsTheRecord_data();
    void wrongTypeFailsTheRecord();
    void faultPathLeadsToTheBadValue();
    void deeplyNestedAnswerFailsInsteadOfCrashing();
    void emptyRecordsHaveEveryFieldNone();

    void transactionReferences_data();
    void transactionReferences();
};

void TestRecords::parsesUserWithCompany()
{
    const User user = User::fromJson(fixture("user.json"));
    QCOMPARE(user.id, 3);
    QCOMPARE(user.name, u"Awa Ndiaye"_s);
    QCOMPARE(user.username, u"awa"_s);
    QCOMPARE(user.firstName, u"Awa"_s);
    QCOMPARE(user.email, u"awa@tramelo.example"_s);
    QCOMPARE(user.phone, u"+221 77 000 00 00"_s);
    QCOMPARE(user.role, u"admin"_s);
    QCOMPARE(user.roleLabel, u"Administrateur"_s);
    // False differs from the default of true, so this shows that the key was read and not filled
    // in.
    QCOMPARE(user.isActive, false);
    QCOMPARE(user.fcmtoken, u"fcm-abc"_s);
    // A failed check returns from the test function, so the company is not dereferenced below when
    // it is missing.
    QVERIFY(user.company);
    QCOMPARE(user.company->id, 9);
    QCOMPARE(user.company->name, u"Tramelo"_s);
    QCOMPARE(user.company->legalName, u"Tramelo SARL"_s);
    QCOMPARE(user.company->isActivated, true);
    QCOMPARE(user.company->phone, u"33 800 00 00"_s);
    QCOMPARE(user.company->email, u"contact@tramelo.example"_s);
    QCOMPARE(user.company->address, u"Dakar, Plateau"_s);
}

void TestRecords::userRoleLabelFallsBackToRole()
{
    // The label is taken from the role when "role_label" is absent, and the next line shows that
    // null counts the same.
    QCOMPARE(User::fromJson(Json::parse(R"({"role": "admin"})")).roleLabel, u"admin"_s);
    QCOMPARE(User::fromJson(Json::parse(R"({"role": "admin", "role_label": null})")).roleLabel, u"admin"_s);
    // With neither key there is nothing to copy, so the label stays none and does not become an
    // empty text.
    const User neither = User::fromJson(Json::object());
    QCOMPARE(neither.role, std::nullopt);
    QCOMPARE(neither.roleLabel, std::nullopt);
}

void TestRecords::userDefaults()
{
    const User user = User::fromJson(Json::parse(R"({"username": null, "is_active": null, "company": null})"));
    // The user name is the exception among the user's texts: null gives an empty text, where the
    // others give none.
    QCOMPARE(user.username, u""_s);
    QCOMPARE(user.isActive, true);
    QVERIFY(!user.company);
}

// The sign-in store keeps these bytes under "user"; the user holder reads them back at start-up.
void TestRecords::userToJsonBytes()
{
    // The comparison is byte for byte, so key order and the lack of spaces count too. First name,
    // role label, active flag and the company's legal name are not written, though the fixture has
    // them.
    const QByteArray full(
        R"({"id":3,"username":"awa","email":"awa@tramelo.example","phone":"+221 77 000 00 00",)"
        R"("name":"Awa Ndiaye","role":"admin","fcmtoken":"fcm-abc","company":{"id":9,"name":"Tramelo",)"
        R"("phone":"33 800 00 00","email":"contact@tramelo.example","address":"Dakar, Plateau",)"
        R"("is_activated":true}})");
    QCOMPARE(toJsonBytes(User::fromJson(fixture("user.json")).toJson()), full);

    // A default user writes its unset fields as null and keeps their keys. The user name is an
    // empty text and not null, in line with how it is read.
    const QByteArray empty(R"({"id":null,"username":"","email":null,"phone":null,"name":null,"role":null,)"
                           R"("fcmtoken":null,"company":null})");
    QCOMPARE(toJsonBytes(User().toJson()), empty);

    // The flag is the one field set here, which shows that false is written as false and that the
    // remaining fields become null.
    Company company;
    company.isActivated = false;
    const QByteArray companyBytes(
        R"({"id":null,"name":null,"phone":null,"email":null,"address":null,"is_activated":false})");
    QCOMPARE(toJsonBytes(company.toJson()), companyBytes);
}

void TestRecords::userReadBackFromStoreLosesWhatIsNotWritten()
{
    const User stored = User::fromJson(fixture("user.json"));
    // The full round trip: record to JSON, to bytes, parsed again and read by the same fromJson as
    // a server answer.
    const User user = User::fromJson(Json::parse(toJsonBytes(stored.toJson()).toStdString()));
    QCOMPARE(user.id, stored.id);
    QCOMPARE(user.username, stored.username);
    QCOMPARE(user.fcmtoken, stored.fcmtoken);
    QCOMPARE(user.firstName, std::nullopt);
    // The label was not written, so reading falls back to the role: "Administrateur" in the
    // fixture comes back as "admin".
    QCOMPARE(user.roleLabel, u"admin"_s);
    // The fixture's user is inactive, but the flag is not among the written keys, so reading back
    // gives the default of true.
    QCOMPARE(user.isActive, true);
    QCOMPARE(user.company->name, u"Tramelo"_s);
    QCOMPARE(user.company->legalName, std::nullopt);
}

void TestRecords::productCategoryToJsonBytes()
{
    const ProductCategory category = ProductCategory::fromJson(Json::parse(R"({"id": 7, "name": "Cuisine"})"));
    // The missing description is written as null; the key itself is kept.
    const QByteArray expected(R"({"id":7,"name":"Cuisine","description":null})");
    QCOMPARE(toJsonBytes(category.toJson()), expected);
}

void TestRecords::parsesDirectoryRecords()
{
    // One fixture holds four records under their own keys. All four must be present, since each
    // lookup below goes straight to its key.
    const Json directory = fixture("directory.json");

    const Article article = Article::fromJson(directory["article"]);
    QCOMPARE(article.id, 1);
    QCOMPARE(article.name, u"Riz 50 kg"_s);
    QCOMPARE(article.defaultPrice, 2500.0);

    const Customer customer = Customer::fromJson(directory["customer"]);
    QCOMPARE(customer.id, 4);
    QCOMPARE(customer.name, u"Boutique Fall"_s);
    QCOMPARE(customer.phone, u"77 111 22 33"_s);

    const Driver driver = Driver::fromJson(directory["driver"]);
    QCOMPARE(driver.id, 2);
    QCOMPARE(driver.name, u"Moussa"_s);
    QCOMPARE(driver.phone, u"76 000 00 00"_s);
    QCOMPARE(driver.numeroPermis, u"P-778"_s);
    // For drivers and vehicles this flag is an integer, 1 or 0 in the fixture, whereas a user's
    // flag is a boolean. A boolean sent here is a fault.
    QCOMPARE(driver.isActive, 1);

    const Vehicle vehicle = Vehicle::fromJson(directory["vehicle"]);
    QCOMPARE(vehicle.id, 5);
    QCOMPARE(vehicle.plateNumber, u"DK-1234-A"_s);
    QCOMPARE(vehicle.brand, u"Renault"_s);
    QCOMPARE(vehicle.type, u"truck"_s);
    QCOMPARE(vehicle.isActive, 0);

    // Keys read only for validation may be absent.
    QVERIFY(parses("Customer", Json::parse(R"({"id": 4})")));
}

void TestRecords::parsesEmployeeWithSalaryPayments()
{
    const Employee employee = Employee::fromJson(fixture("employee.json"));
    QCOMPARE(employee.id, 11);
    QCOMPARE(employee.name, u"Ibrahima Sow"_s);
    QCOMPARE(employee.phone, u"70 123 45 67"_s);
    QCOMPARE(employee.position, u"Magasinier"_s);
    QCOMPARE(employee.baseSalary, 150000.0);
    QCOMPARE(employee.isActive, 1);
    // The size is checked before first() is called: on a mismatch the test returns here and does
    // not read from an empty list.
    QCOMPARE(employee.salaryTransactions->size(), 1);
    const Transaction &salary = employee.salaryTransactions->first();
    QCOMPARE(salary.amount, 150000.0);
    QCOMPARE(salary.paidAmount, 50000.0);
    // The salary transaction points back at the employee by number, 11 being the id checked above.
    QCOMPARE(salary.refId, 11);
    // "ref_type" is "employee" but no "ref_model" was sent.
    QVERIFY(!salary.relatedEmployee());
    QCOMPARE(salary.payments->size(), 1);
    QCOMPARE(salary.payments->first().paymentMethod, u"mobile_money"_s);
    QCOMPARE(salary.payments->first().paymentDate, u"2024-04-02 09:30:00"_s);

    // An empty list and a missing key both end as a list with no entries, so code reading a parsed
    // employee can use it without testing for none.
    const Employee fresh = Employee::fromJson(Json::parse(R"({"salary_transactions": []})"));
    QVERIFY(fresh.salaryTransactions && fresh.salaryTransactions->isEmpty());
    QCOMPARE(fresh.baseSalary, 0.0);
    QVERIFY(Employee::fromJson(Json::object()).salaryTransactions->isEmpty());
}

void TestRecords::parsesShipmentInFull()
{
    const Shipment shipment = Shipment::fromJson(fixture("shipment.json"));
    QCOMPARE(shipment.id, 21);
    QCOMPARE(shipment.sheetNumber, u"FC-0021"_s);
    QCOMPARE(shipment.ig, u"IG-7"_s);
    QCOMPARE(shipment.sc, u"SC-3"_s);
    QCOMPARE(shipment.status, u"arrived"_s);
    QCOMPARE(shipment.loadingDate, u"2024-03-01"_s);
    // Dates stay texts exactly as sent. The loading date has no time while this one has
    // microseconds and a zone, and neither is normalised.
    QCOMPARE(shipment.arrivalDate, u"2024-03-04T08:00:00.000000Z"_s);
    QCOMPARE(shipment.unloadingDate, std::nullopt);
    // The driver and the vehicle cover the two opposite cases: the driver is a record with no free
    // text, the vehicle is free text with no record.
    QCOMPARE(shipment.driver->name, u"Moussa"_s);
    QCOMPARE(shipment.driverInfo, std::nullopt);
    QVERIFY(!shipment.vehicle);
    QCOMPARE(shipment.vehicleInfo, u"Camion loué DK-9"_s);
    QCOMPARE(shipment.paymentStatus, u"partially_paid"_s);
    QCOMPARE(shipment.notes, u"Pluie au départ"_s);

    // Later lines read entries 0 and 1, so the count has to hold first.
    QCOMPARE(shipment.shipmentLines->size(), 2);
    const ShipmentLine &article = shipment.shipmentLines->at(0);
    QCOMPARE(article.id, 210);
    QCOMPARE(article.type, u"article"_s);
    QCOMPARE(article.article->name, u"Riz 50 kg"_s);
    QCOMPARE(article.qtyDeparture, 40);
    QCOMPARE(article.qtyArrival, 38);
    // Arrival less departure: 38 - 40 = -2, negative when goods are missing.
    QCOMPARE(article.difference, -2);
    QCOMPARE(article.unitPrice, 2500.0);
    const ShipmentLine &parcel = shipment.shipmentLines->at(1);
    QCOMPARE(parcel.type, u"parcel"_s);
    QCOMPARE(parcel.description, u"Carton de pagnes"_s);
    // A parcel is described by text and has no article; its difference and unit price are plain
    // zeros, not none.
    QVERIFY(!parcel.article);
    QCOMPARE(parcel.difference, 0);
    QCOMPARE(parcel.unitPrice, 0.0);

    QCOMPARE(shipment.distributions->size(), 1);
    const Distribution &distribution = shipment.distributions->first();
    QCOMPARE(distribution.id, 31);
    QCOMPARE(distribution.shipmentId, 21);
    QCOMPARE(distribution.distributionDate, u"2024-03-05"_s);
    QCOMPARE(distribution.status, u"in_progress"_s);
    QCOMPARE(distribution.totalAmount, 95000.0);
    // Parsed in full at every level: the distribution's shipment holds its own distributions.
    QCOMPARE(distribution.shipment->sheetNumber, u"FC-0021"_s);
    QCOMPARE(distribution.shipment->distributions->first().id, 31);
    // The nesting ends here: the inner distribution has no lines, yet its list exists and is
    // empty.
    QVERIFY(distribution.shipment->distributions->first().distributionLines->isEmpty());
    const DistributionLine &line = distribution.distributionLines->first();
    QCOMPARE(line.id, 310);
    QCOMPARE(line.customerId, 4);
    QCOMPARE(line.article->id, 1);
    QCOMPARE(line.customer->name, u"Boutique Fall"_s);
    QCOMPARE(line.qty, 38.0);
    QCOMPARE(line.unitPrice, 2500.0);
    // Consistent with the two values above: 38 x 2500 = 95000, which is also the distribution's
    // total amount.
    QCOMPARE(line.total, 95000.0);
    QCOMPARE(distribution.transactions->first().customer->id, 4);

    QCOMPARE(shipment.transactions->size(), 1);
    QCOMPARE(shipment.transactions->first().amount, 20000.0);
    QCOMPARE(shipment.transactions->first().status, u"paid"_s);
}

void TestRecords::transportRecordDefaults()
{
    // Two kinds of tolerance in one line: a null quantity gives 0 under a rule that still rejects
    // text, while the price accepts text and gives 0 when it is unreadable.
    const ShipmentLine line
        = ShipmentLine::fromJson(Json::parse(R"({"qty_departure": null, "unit_price": "abc", "article": null})"));
    QCOMPARE(line.qtyDeparture, 0);
    QCOMPARE(line.qtyArrival, 0);
    QCOMPARE(line.unitPrice, 0.0);
    QCOMPARE(ShipmentLine::fromJson(Json::parse(R"({"unit_price": "2500"})")).unitPrice, 2500.0);

    // Parsed lists are empty, never none: only the empty record has none.
    const Shipment shipment = Shipment::fromJson(Json::parse(R"({"payment_status": null, "shipment_lines": null})"));
    // A null payment status takes the default "pending", but the shipment's own status has no
    // default and stays none, as the last check of this group shows.
    QCOMPARE(shipment.paymentStatus, u"pending"_s);
    QVERIFY(shipment.shipmentLines && shipment.shipmentLines->isEmpty());
    QVERIFY(shipment.distributions && shipment.distributions->isEmpty());
    QVERIFY(shipment.transactions && shipment.transactions->isEmpty());
    QCOMPARE(shipment.status, std::nullopt);

    // An empty object is a valid distribution: the status and total get defaults, the lists are
    // empty, and the shipment is none.
    const Distribution distribution = Distribution::fromJson(Json::object());
    QCOMPARE(distribution.status, u"in_progress"_s);
    QCOMPARE(distribution.totalAmount, 0.0);
    QVERIFY(!distribution.shipment);
    QVERIFY(distribution.distributionLines && distribution.distributionLines->isEmpty());
    QVERIFY(distribution.transactions && distribution.transactions->isEmpty());

    const DistributionLine distributionLine = DistributionLine::fromJson(Json::parse(R"({"total": "1e3"})"));
    QCOMPARE(distributionLine.qty, 0.0);
    // An exponent in a text is read as a number: "1e3" gives 1000. The quantity, which was not
    // sent, is 0.
    QCOMPARE(distributionLine.total, 1000.0);
    // The editor sends fractional quantities; the server echoes them as numbers or decimal texts.
    QCOMPARE(DistributionLine::fromJson(Json::parse(R"({"qty": 2.5})")).qty, 2.5);
    QCOMPARE(DistributionLine::fromJson(Json::parse(R"({"qty": "2.50"})")).qty, 2.5);
}

void TestRecords::parsesTransaction()
{
    const Transaction transaction = Transaction::fromJson(fixture("transaction.json"));
    QCOMPARE(transaction.id, 90);
    QCOMPARE(transaction.direction, u"credit"_s);
    QCOMPARE(transaction.category, u"shipment"_s);
    QCOMPARE(transaction.amount, 100000.0);
    // Half units are held exactly by a double, so the amounts in this test carry no rounding
    // error.
    QCOMPARE(transaction.paidAmount, 25000.5);
    QCOMPARE(transaction.status, u"partially_paid"_s);
    QCOMPARE(transaction.transactionDate, u"2024-03-06"_s);
    QCOMPARE(transaction.currency, u"EUR"_s);
    QCOMPARE(transaction.notes, u"Avance"_s);
    QCOMPARE(transaction.refType, u"shipment"_s);
    QCOMPARE(transaction.refId, 21);
    // The fixture's "ref_type" is "shipment", so "ref_model" was parsed as a shipment and this
    // getter hands it out.
    QCOMPARE(transaction.relatedShipment()->sheetNumber, u"FC-0021"_s);
    QCOMPARE(transaction.relatedShipment()->shipmentLines->first().qtyDeparture, 40);
    // The two payments, 20000 and 5000.5, add up to the paid amount of 25000.5.
    QCOMPARE(transaction.payments->size(), 2);
    QCOMPARE(transaction.payments->at(0).amount, 20000.0);
    QCOMPARE(transaction.payments->at(0).paymentMethod, u"bank_transfer"_s);
    QCOMPARE(transaction.payments->at(1).amount, 5000.5);
    QCOMPARE(transaction.payments->at(1).paymentMethod, u"cash"_s);
    QCOMPARE(transaction.customer->phone, u"77 111 22 33"_s);
    QCOMPARE(transaction.createdAt, u"2024-03-06T12:00:00Z"_s);
    // Worked out from the record's own amounts: 100000 - 25000.5 = 74999.5.
    QCOMPARE(transaction.remainingAmount(), 74999.5);
}

void TestRecords::transactionDefaults()
{
    // An empty object is accepted: the status, currency, amounts and reference number take
    // defaults, and just the referenced record stays none.
    const Transaction absent = Transaction::fromJson(Json::object());
    QCOMPARE(absent.status, u"pending"_s);
    QCOMPARE(absent.currency, u"XOF"_s);
    QCOMPARE(absent.amount, 0.0);
    QCOMPARE(absent.paidAmount, 0.0);
    QCOMPARE(absent.refId, 0);
    QVERIFY(absent.payments && absent.payments->isEmpty());
    QCOMPARE(absent.refModel.has_value(), false);

    // Null is treated like an absent key for these two fields as well.
    const Transaction nulls = Transaction::fromJson(Json::parse(R"({"currency": null, "ref_id": null})"));
    QCOMPARE(nulls.currency, u"XOF"_s);
    QCOMPARE(nulls.refId, 0);
    // The reference number goes through a tolerant rule: digits in a text count, and text that is
    // no number gives 0 and not a fault.
    QCOMPARE(Transaction::fromJson(Json::parse(R"({"ref_id": "42"})")).refId, 42);
    QCOMPARE(Transaction::fromJson(Json::parse(R"({"ref_id": "x"})")).refId, 0);
    QCOMPARE(Transaction::fromJson(Json::parse(R"({"amount": "15000.00"})")).amount, 15000.0);
}

void TestRecords::transactionAmounts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("paidPercentage");
    QTest::addColumn<double>("remainingAmount");

    // 5000 / 20000 x 100 = 25 percent, with 20000 - 5000 = 15000 left.
    QTest::newRow("quarter paid") << QByteArray(R"({"amount": 20000, "paid_amount": 5000})") << 25.0 << 15000.0;
    // A zero amount gives 0 percent, so there is no division by zero, while the remaining amount
    // is still 0 - 5000 = -5000.
    QTest::newRow("amount zero") << QByteArray(R"({"amount": 0, "paid_amount": 5000})") << 0.0 << -5000.0;
    // Nothing is clamped: overpaying gives more than 100 percent and a negative remainder.
    QTest::newRow("overpaid") << QByteArray(R"({"amount": 1000, "paid_amount": 1500})") << 150.0 << -500.0;
    QTest::newRow("nothing sent") << QByteArray("{}") << 0.0 << 0.0;
    // The text "NaN" is read as 0, so this behaves like a zero amount and the remainder is 0 - 10.
    // A real NaN would spread into both results.
    QTest::newRow("amount unreadable") << QByteArray(R"({"amount": "NaN", "paid_amount": 10})") << 0.0 << -10.0;
}

void TestRecords::transactionAmounts()
{
    QFETCH(QByteArray, json);
    QFETCH(double, paidPercentage);
    QFETCH(double, remainingAmount);

    const Transaction transaction = Transaction::fromJson(Json::parse(json.toStdString()));
    // QCOMPARE allows a tiny relative difference between doubles, but a row expecting 0 passes on
    // exactly 0 alone.
    QCOMPARE(transaction.paidPercentage(), paidPercentage);
    QCOMPARE(transaction.remainingAmount(), remainingAmount);
}

void TestRecords::parsesShopRecords()
{
    const ProductOrder order = ProductOrder::fromJson(fixture("product_order.json"));
    QCOMPARE(order.id, 50);
    QCOMPARE(order.orderDate, u"2024-02-10"_s);
    QCOMPARE(order.receivedDate, std::nullopt);
    QCOMPARE(order.currency, u"CNY"_s);
    QCOMPARE(order.exchangeRate, 84.5);
    QCOMPARE(order.status, u"pending"_s);
    QCOMPARE(order.notes, u"Conteneur 2"_s);
    QCOMPARE(order.transaction->refId, 50);
    QCOMPARE(order.lines->size(), 1);
    const ProductOrderLine &line = order.lines->first();
    QCOMPARE(line.id, 500);
    QCOMPARE(line.qtyOrdered, 100);
    QCOMPARE(line.qtyReceived, 98);
    // Ordered less received: 100 - 98 = 2.
    QCOMPARE(line.qtyMissing, 2);
    QCOMPARE(line.purchasePriceForeign, 12.5);
    // The foreign price times the order's exchange rate: 12.5 x 84.5 = 1056.25.
    QCOMPARE(line.purchasePriceFcfa, 1056.25);
    QCOMPARE(line.costPrice, 1300.0);
    QCOMPARE(line.salePrice, 1800.0);
    // Sale price less cost price: 1800 - 1300 = 500.
    QCOMPARE(line.profitPerUnit, 500.0);
    // The reference stays valid because the order that owns the line and its product lives until
    // the end of the test.
    const Product &product = *line.product;
    QCOMPARE(product.id, 60);
    QCOMPARE(product.name, u"Théière"_s);
    QCOMPARE(product.description, u"Inox 1 L"_s);
    QCOMPARE(product.defaultTransportPrice, 150.0);
    QCOMPARE(product.defaultPurchasePrice, 1056.25);
    QCOMPARE(product.defaultSalePrice, 1800.0);
    QCOMPARE(product.qtyStock, 12);
    QCOMPARE(product.category->name, u"Cuisine"_s);
    QCOMPARE(product.category->description, std::nullopt);

    const ProductSale sale = ProductSale::fromJson(fixture("product_sale.json"));
    QCOMPARE(sale.id, 40);
    QCOMPARE(sale.saleDate, u"2024-03-10"_s);
    // The items are a plain list, with no none state to test for, unlike the lines of an order.
    QCOMPARE(sale.items.size(), 2);
    QCOMPARE(sale.items[0].qty, 3);
    QCOMPARE(sale.items[0].total, 5400.0);
    QCOMPARE(sale.items[0].product->qtyStock, 9);
    // A sale item may come without its product; the item itself is still kept.
    QVERIFY(!sale.items[1].product);
    QCOMPARE(sale.transaction->paidPercentage(), 100.0);

    // The exchange rate arrives as text and is read as a number. Currency and status stay none,
    // where a transaction would fill in "XOF" and "pending".
    const ProductOrder bare = ProductOrder::fromJson(Json::parse(R"({"exchange_rate": "655.957"})"));
    QCOMPARE(bare.exchangeRate, 655.957);
    QCOMPARE(bare.currency, std::nullopt);
    QCOMPARE(bare.status, std::nullopt);
    QVERIFY(bare.lines && bare.lines->isEmpty());
}

// The shop's quantities go through "integer from text", unlike the transport quantities.
void TestRecords::shopQuantitiesAreReadFromText()
{
    const auto stock = [](const char *json) {
        return Product::fromJson(Json::parse(json)).qtyStock;
    };
    QCOMPARE(stock(R"({"qty_stock": "12"})"), 12);
    QCOMPARE(stock(R"({"qty_stock": 12})"), 12);
    // A fractional stock gives 0 and is not cut to 12.
    QCOMPARE(stock(R"({"qty_stock": 12.5})"), 0);
    QCOMPARE(stock("{}"), 0);
    // A whole number sent as a decimal is that number, not 0.
    QCOMPARE(ProductSaleItem::fromJson(Json::parse(R"({"qty": 5.0})")).qty, 5);
    // The same holds for a decimal in a text: "5.00" is whole and gives 5, where a transport
    // quantity of 5.0 would be a fault.
    QCOMPARE(ProductOrderLine::fromJson(Json::parse(R"({"qty_received": "5.00"})")).qtyReceived, 5);
}

void TestRecords::wrongTypeFailsTheRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("json");

    // The first argument is the row's title in the test output; the second must match a name known
    // to parses().
    const auto row = [](const char *name, const char *record, const char *json) {
        QTest::newRow(name) << QByteArray(record) << QByteArray(json);
    };
    // A list or a null in place of the record itself fails before a key is read.
    row("not an object", "Shipment", "[]");
    row("null instead of a record", "Transaction", "null");

    // Kept keys.
    row("user is_active text", "User", R"({"is_active": "1"})");
    // A null company is accepted as none, but another type in its place, even an empty list, is a
    // fault.
    row("user company list", "User", R"({"company": []})");
    row("company is_activated number", "Company", R"({"is_activated": 1})");
    row("driver is_active boolean", "Driver", R"({"is_active": true})");
    row("vehicle is_active text", "Vehicle", R"({"is_active": "1"})");
    row("employee salary_transactions object", "Employee", R"({"salary_transactions": {}})");
    // The amount is fine and the id is text, so the fault comes from inside the nested transaction
    // and fails the whole employee.
    row("employee salary transaction bad", "Employee", R"({"salary_transactions": [{"amount": 5, "id": "7"}]})");
    // Whole or not, a number written with a fraction is refused for transport quantities.
    row("shipment line qty_departure 5.0", "ShipmentLine", R"({"qty_departure": 5.0})");
    row("shipment line qty_arrival text", "ShipmentLine", R"({"qty_arrival": "3"})");
    row("shipment driver text", "Shipment", R"({"driver": "Moussa"})");
    row("shipment lines object", "Shipment", R"({"shipment_lines": {}})");
    row("shipment line a text", "Shipment", R"({"shipment_lines": ["x"]})");
    // The first line is valid. The record is still refused as a whole, so no shipment with a line
    // missing is handed on.
    row("shipment bad line among good", "Shipment", R"({"shipment_lines": [{"id": 1}, {"qty_departure": 1.5}]})");
    // The bad id sits two records down, in the shipment of a distribution, and still fails the
    // outermost shipment.
    row("shipment nested shipment bad", "Shipment", R"({"distributions": [{"shipment": {"id": 1.5}}]})");
    row("distribution shipment list", "Distribution", R"({"shipment": []})");
    row("transaction payments object", "Transaction", R"({"payments": {}})");
    // The type of "ref_type" is checked first: a number is a fault, not an unknown kind.
    row("transaction ref_type number", "Transaction", R"({"ref_type": 5, "ref_model": {}})");
    row("product category text", "Product", R"({"category": "Cuisine"})");
    row("product order lines object", "ProductOrder", R"({"lines": {}})");
    row("product order transaction bad", "ProductOrder", R"({"transaction": {"payments": "none"}})");
    row("product sale items text", "ProductSale", R"({"items": "x"})");

    // Validated-only keys: dropped, yet a wrong type still fails the parse.
    row("user company_id text", "User", R"({"company_id": "9"})");
    row("article ean_code number", "Article", R"({"ean_code": 123})");
    row("article category number", "Article", R"({"category": 1})");
    row("article unit boolean", "Article", R"({"unit": true})");
    row("article is_active text", "Article", R"({"is_active": "yes"})");
    row("customer address number", "Customer", R"({"address": 5})");
    row("customer customer_type number", "Customer", R"({"customer_type": 3})");
    row("customer is_active number", "Customer", R"({"is_active": 1})");
    row("driver shipments_count text", "Driver", R"({"shipments_count": "3"})");
    // A count is held to the strict integer rule as well, so 3.0 fails though it is whole.
    row("vehicle shipments_count decimal", "Vehicle", R"({"shipments_count": 3.0})");
    row("shipment line shipment_id text", "ShipmentLine", R"({"shipment_id": "21"})");
    row("shipment line customer number", "ShipmentLine", R"({"customer": 12})");
    // The dropped customer is checked as a full record and not just as an object: its own
    // validated-only key fails the line.
    row("shipment line customer bad inside", "ShipmentLine", R"({"customer": {"customer_type": 3}})");
    row("distribution line article_id text", "DistributionLine", R"({"article_id": "1"})");
    row("distribution line is_paid text", "DistributionLine", R"({"is_paid": "yes"})");
    row("distribution line status number", "DistributionLine", R"({"status": 1})");
    row("payment notes number", "Payment", R"({"notes": 5})");
    row("product unit number", "Product", R"({"unit": 1})");
    row("product sale customer number", "ProductSale", R"({"customer": 5})");
    row("product sale status number", "ProductSale", R"({"status": 1})");
    row("product sale notes list", "ProductSale", R"({"notes": []})");
}

void TestRecords::wrongTypeFailsTheRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, json);
    // The JSON text is parsed outside parses(), so a malformed row shows up as an error of its own
    // and not as the expected fault.
    QVERIFY(!parses(record, Json::parse(json.toStdString())));
}

void TestRecords::faultPathLeadsToTheBadValue()
{
    // Deliberately not const: one value of an otherwise good answer is replaced, so the fault can
    // come from that place alone.
    Json shipment = fixture("shipment.json");
    // Index 1 is the second line. The double 5.0 is refused where the integer 5 would be accepted.
    shipment["shipment_lines"][1]["qty_departure"] = 5.0;
    // Keys are joined with dots and list positions are given in brackets, counted from 0.
    QCOMPARE(faultPath([&] { Shipment::fromJson(shipment); }), "shipment_lines[1].qty_departure");

    // The id "31" is text where an integer is needed. The path to it crosses the referenced
    // record, a shipment and a list, which shows that each level adds its own part.
    const Json transaction
        = Json::parse(R"({"ref_type": "distribution", "ref_model": {"shipment": {"distributions": [{"id": "31"}]}}})");
    QCOMPARE(faultPath([&] { Transaction::fromJson(transaction); }), "ref_model.shipment.distributions[0].id");
}

// A distribution holds its shipment, which holds distributions: a hostile answer could nest them
// until the recursive parse ran out of stack.
void TestRecords::deeplyNestedAnswerFailsInsteadOfCrashing()
{
    // `levels` distributions, each inside the shipment of the one before.
    const auto nested = [](int levels) {
        // The text is assembled by loops, so that building the input needs no recursion of its
        // own.
        std::string text;
        // Each round opens three containers: the distribution, its shipment and the list in it.
        // The closing loop ends them in reverse order.
        for (int i = 0; i < levels; ++i)
            text += R"({"id": 1, "shipment": {"id": 2, "distributions": [)";
        // The innermost distribution is an empty object, which is valid, so depth is the one
        // reason left for a refusal.
        text += "{}";
        for (int i = 0; i < levels; ++i)
            text += "]}}";
        return Json::parse(text);
    };
    // The argument is parsed before parses() is entered, so the JSON text itself must be readable
    // at this depth. The refusal has to be a JsonFault from building the records: 5000 rounds make
    // 15000 nested containers.
    QVERIFY(!parses("Distribution", nested(5000)));
    // Far deeper than anything the server sends still parses.
    QVERIFY(parses("Distribution", nested(20)));
}

void TestRecords::emptyRecordsHaveEveryFieldNone()
{
    // Built without fromJson, so no default is filled in: the payment status is none here but
    // "pending" after parsing an empty object.
    const Shipment shipment;
    QCOMPARE(shipment.paymentStatus, std::nullopt);
    // For lists, none means that nothing was parsed, whereas a parsed shipment holds empty lists.
    QVERIFY(!shipment.shipmentLines && !shipment.distributions && !shipment.transactions);

    const Distribution distribution;
    QCOMPARE(distribution.status, std::nullopt);
    QCOMPARE(distribution.totalAmount, std::nullopt);
    QVERIFY(!distribution.distributionLines && !distribution.transactions && !distribution.shipment);

    const Transaction transaction;
    QCOMPARE(transaction.status, std::nullopt);
    QCOMPARE(transaction.currency, std::nullopt);
    QCOMPARE(transaction.amount, std::nullopt);
    QCOMPARE(transaction.refId, std::nullopt);
    QVERIFY(!transaction.payments && !transaction.refModel);
    // The percentage must cope with amounts that are none and gives 0 for them.
    QCOMPARE(transaction.paidPercentage(), 0.0);
    // With no referenced record held, all five getters give nothing.
    QVERIFY(!transaction.relatedShipment() && !transaction.relatedDistribution() && !transaction.relatedEmployee()
        && !transaction.relatedProductSale() && !transaction.relatedProductOrder());

    const Employee employee;
    QCOMPARE(employee.baseSalary, std::nullopt);
    QVERIFY(!employee.salaryTransactions);

    const ProductOrder order;
    // In a parsed order the rate is a number and the lines are a list; before parsing both are
    // none.
    QCOMPARE(order.exchangeRate, std::nullopt);
    QVERIFY(!order.lines && !order.transaction);
}

void TestRecords::transactionReferences_data()
{
    QTest::addColumn<QByteArray>("json");
    // The one getter that gives the record (whose id is 9), "none" for none of them, or "fault".
    QTest::addColumn<QString>("related");

    // Each row gives the JSON of one transaction together with the outcome it should have.
    const auto row = [](const char *name, const char *json, const QString &related) {
        QTest::newRow(name) << QByteArray(json) << related;
    };
    row("shipment", R"({"ref_type": "shipment", "ref_model": {"id": 9}})", u"shipment"_s);
    row("distribution", R"({"ref_type": "distribution", "ref_model": {"id": 9}})", u"distribution"_s);
    row("employee", R"({"ref_type": "employee", "ref_model": {"id": 9, "salary_transactions": []}})", u"employee"_s);
    row("product sale", R"({"ref_type": "product_sale", "ref_model": {"id": 9}})", u"product_sale"_s);
    row("product order", R"({"ref_type": "product_order", "ref_model": {"id": 9}})", u"product_order"_s);
    // Kinds are matched exactly, so a capital letter makes this an unknown kind and the object is
    // left aside.
    row("kind compared with its case", R"({"ref_type": "Shipment", "ref_model": {"id": 9}})", u"none"_s);
    // The id is text, which would be a fault if the object were read as a record. Getting "none"
    // shows that it was not.
    row("unknown kind leaves the object unparsed", R"({"ref_type": "invoice", "ref_model": {"id": "bad"}})", u"none"_s);
    // The kind may be unknown, but once one is given "ref_model" must still be an object.
    row("unknown kind with a number", R"({"ref_type": "invoice", "ref_model": 5})", u"fault"_s);
    row("shipment with a number", R"({"ref_type": "shipment", "ref_model": 5})", u"fault"_s);
    row("shipment with a list", R"({"ref_type": "shipment", "ref_model": []})", u"fault"_s);
    // The kind is known, so the object is parsed, and its fractional id fails the whole
    // transaction.
    row("shipment that fails", R"({"ref_type": "shipment", "ref_model": {"id": 9.5}})", u"fault"_s);
    // With a null or absent kind the object is not examined, so neither the bad id here nor the
    // number in the next row matters.
    row("no kind: object ignored", R"({"ref_type": null, "ref_model": {"id": "bad"}})", u"none"_s);
    row("no kind: number ignored", R"({"ref_model": 5})", u"none"_s);
    // A kind without a record is accepted, whether the key is absent or null; the transaction
    // simply has no referenced record.
    row("no ref_model", R"({"ref_type": "shipment"})", u"none"_s);
    row("ref_model null", R"({"ref_type": "employee", "ref_model": null})", u"none"_s);
}

void TestRecords::transactionReferences()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, related);

    // Declared before the try so that the checks after it can still use the record.
    Transaction transaction;
    try {
        transaction = Transaction::fromJson(Json::parse(json.toStdString()));
    } catch (const JsonFault &) {
        // A fault is right just for rows that expect one. The return matters, as the transaction
        // was not filled and the checks below would say nothing about it.
        QCOMPARE(u"fault"_s, related);
        return;
    }
    // All five getters are asked, not just the expected one. If two answered, the joined text
    // would be such as "shipment,distribution" and match no row.
    QStringList given;
    // The id is compared as well, so a getter that handed out an empty record would not count.
    if (const auto record = transaction.relatedShipment(); record && record->id == 9)
        given.append(u"shipment"_s);
    if (const auto record = transaction.relatedDistribution(); record && record->id == 9)
        given.append(u"distribution"_s);
    if (const auto record = transaction.relatedEmployee(); record && record->id == 9)
        given.append(u"employee"_s);
    if (const auto record = transaction.relatedProductSale(); record && record->id == 9)
        given.append(u"product_sale"_s);
    if (const auto record = transaction.relatedProductOrder(); record && record->id == 9)
        given.append(u"product_order"_s);
    // "none" stands for an empty list of getters. A row expecting "fault" that parsed without one
    // fails here, since no getter adds that word.
    QCOMPARE(given.join(u','), related == u"none" ? QString() : related);
    // The stored reference must agree with the getters: an object of unknown kind is dropped, not
    // kept unparsed.
    QCOMPARE(transaction.refModel.has_value(), related != u"none");
}

// These tests need no window either, so a console application object is enough.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
