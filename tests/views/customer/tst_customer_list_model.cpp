// The customer rows: the search over names and phones, the avatar letter, the ticks, and which customers a
// selection hands on.

#include "app/views/customer/customer_list_model.h"
#include "support/ui_testing.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Leaves each field optional so that the fixtures can tell a missing name (nullopt) from an empty
// one (u""), which the model shows differently.
Customer customer(std::optional<qint64> id, std::optional<QString> name, std::optional<QString> phone)
{
    return Customer {id, std::move(name), std::move(phone)};
}

// The tests address these entries by row number, 0 to 5, and list expected ids in this order.
// Inserting or moving an entry shifts those expectations. The entry without an id sits at row 3.
const QList<Customer> directory {
    customer(1, u"Awa Diallo"_s, u"+221 77 100 20 30"_s),
    customer(2, u"Moussa Ndiaye"_s, std::nullopt),
    customer(3, std::nullopt, u"70 555"_s),
    customer(std::nullopt, u"Sans Id"_s, u"555"_s),
    customer(5, u""_s, std::nullopt),
    customer(6, u"Élodie"_s, u"AB-77"_s),
};

// Gives a customer without an id the value -1, so the result has one entry per customer. No
// fixture may use -1 as a real id.
QList<qint64> ids(const QList<Customer> &customers)
{
    QList<qint64> result;
    for (const Customer &c : customers)
        result.append(c.id.value_or(-1));
    return result;
}

} // namespace

class TestCustomerListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void searchesNamesAndPhones_data()
    {
        // The column names must match the QFETCH names in searchesNamesAndPhones. In the expected
        // ids, -1 is the customer without one.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("nothing typed") << u""_s << QList<qint64> {1, 2, 3, -1, 5, 6};
        QTest::newRow("inside a name") << u"ndia"_s << QList<qint64> {2};
        // Customer 3 has no name and matches through "70 555"; the one without an id matches
        // through the phone "555".
        QTest::newRow("name or phone") << u"555"_s << QList<qint64> {3, -1};
        QTest::newRow("phone with blanks") << u"77 1"_s << QList<qint64> {1};
        QTest::newRow("phone lower-cased") << u"ab-"_s << QList<qint64> {6};
        // Case is ignored but the accent counts: "elodie" misses "Élodie", while "élo" in the next
        // row finds it.
        QTest::newRow("accents not folded") << u"elodie"_s << QList<qint64> {};
        QTest::newRow("accented lower case") << u"élo"_s << QList<qint64> {6};
        QTest::newRow("leading blank kept") << u" diallo"_s << QList<qint64> {1};
        QTest::newRow("no match") << u"zzz"_s << QList<qint64> {};
    }
    void searchesNamesAndPhones()
    {
        QFETCH(QString, query);
        QFETCH(QList<qint64>, shown);
        CustomerListModel model;
        // Attached before the model is filled, so the changes made by setCustomers and setQuery
        // are both checked for consistent signals.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setCustomers(directory);
        model.setQuery(query);
        QList<qint64> rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            // A customer without an id gives an invalid QVariant. Converting it directly would
            // read as 0, so it is mapped to -1 as in the expected lists.
            const QVariant id = model.index(row).data(CustomerListModel::IdRole);
            rows.append(id.isValid() ? id.toLongLong() : -1);
        }
        QCOMPARE(rows, shown);
    }

    void rowsShowNameLetterAndTick()
    {
        CustomerListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setCustomers(directory);
        // Id 2 is row 1; id 99 belongs to nobody and must not disturb the rows.
        model.setSelection({2, 99});
        QCOMPARE(model.index(0).data(CustomerListModel::InitialRole).toString(), u"A"_s);
        QCOMPARE(model.index(2).data(CustomerListModel::InitialRole).toString(), u"?"_s); // name none
        // A missing name shows as "-", while the empty name in row 4 stays empty. Both get "?" as
        // their letter.
        QCOMPARE(model.index(2).data().toString(), u"-"_s);
        QCOMPARE(model.index(4).data(CustomerListModel::InitialRole).toString(), u"?"_s); // name empty
        QCOMPARE(model.index(4).data().toString(), u""_s);
        QCOMPARE(model.index(5).data(CustomerListModel::InitialRole).toString(), u"É"_s);
        QVERIFY(!model.index(1).data(CustomerListModel::PhoneRole).isValid());
        QVERIFY(model.index(1).data(CustomerListModel::SelectedRole).toBool());
        QVERIFY(!model.index(0).data(CustomerListModel::SelectedRole).toBool());
        QVERIFY(!model.index(3).data(CustomerListModel::SelectedRole).toBool()); // no id, never ticked
    }

    // Handed on in the directory's order, whatever the order of the ticks; ids no longer listed are ignored.
    void chosenInListOrder()
    {
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas.
        QCOMPARE(ids(chosenCustomers(directory, {6, 99, 1, 3})), (QList<qint64> {1, 3, 6}));
        QVERIFY(chosenCustomers(directory, {99}).isEmpty());
        QVERIFY(chosenCustomers({}, {1}).isEmpty());
    }
};

// The model needs no widgets, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(TestCustomerListModel)
#include "tst_customer_list_model.moc"
