// The shop's new sale through the screens, against the fake back end: from the shop home to a sale of two
// products to a customer created in the picker's sheet (the exact body the server received, the reloads and
// their order, the reset, the transaction opened, the customer then in the directory); the amount fields with
// the "Payée" switch on and off; the numbers that read and those refused under their box; the sale locked while
// it saves; a refused sale that keeps what was typed; an empty sale.

#include "app/models/user.h"
#include "app/providers/store/product_transaction_provider.h"
#include "app/views/customer/customer_list_model.h"
#include "app/views/customer/customers_page.h"
#include "app/views/customer/shop_customers_page.h"
#include "app/views/store/add_product_sale_page.h"
#include "app/views/store/product_grid.h"
#include "app/views/transaction/transaction_detail_page.h"
#include "platform/ui/overlay.h"
#include "platform/ui/switch.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"
#include "views/store/shop_testing.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;

namespace {

using Json = nlohmann::ordered_json;

// The path as the fake back end records it, with the /api prefix. The pattern below scripts
// answers and goes without that prefix, so the two cannot be swapped.
const QString salePath = u"/api/shops/product-sales"_s;
/** The route's pattern, for scripting its answers. */
const QString saleRoute = u"/shops/product-sales"_s;

// One form serves two checks: the sale_date sent in the body, and the text of the date button
// before a date is picked. Once a date is picked the button shows dd-MM-yyyy instead.
QString today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

/** A signed-in shop with the two products of the fixtures (1: "Riz parfumé 25 kg" at 14500, 2: "Clous 5 cm" at
    1200), a window, and the steps of a sale. */
struct Sale : shoptesting::SignedInShop
{
    Sale() : SignedInShop(QSize(480, 1100)) { }

    // Replaces the box's content through key events, so that read-only state, validators and
    // textEdited apply as they do for a user; setText would go round them. Everything is selected
    // first, so the first key overwrites the old text. Typing an empty string sends no key at all,
    // hence the Backspace that clears the selection.
    static void type(QLineEdit *edit, const QString &text)
    {
        QVERIFY(edit);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    void type(const QString &name, const QString &text) const { type(find<QLineEdit>(name), text); }
    // A box that is not found reads as empty text, and QString compares null and empty as equal. A
    // comparison with QString() therefore passes for a cleared box and for an absent one alike.
    QString fieldText(const QString &name) const
    {
        auto *edit = find<QLineEdit>(name);
        return edit ? edit->text() : QString();
    }

    /** The sale screen over a plain base page, its products loaded. */
    AddProductSalePage *open()
    {
        // Drops whatever stood on the stack and leaves a plain page underneath, so the sale page
        // can be popped. Calling open() twice in a test thus gives a second, new sale screen.
        window.stack->replaceAll(new QWidget);
        auto *page = new AddProductSalePage;
        window.stack->pushPage(page);
        settle();
        // QTRY_VERIFY leaves its function with a bare return, which does not compile where a
        // pointer is returned; the lambda returns void and takes it. On failure only the lambda is
        // left: the failure is recorded and the page is still returned.
        [&] {
            QTRY_VERIFY(grid() && grid()->model()->rowCount() == 2);
        }();
        return page;
    }
    QListView *grid() const { return window.find<QListView>(u"productGrid"_s); }
    // Item views receive their clicks on the viewport, so the row's rectangle is taken in viewport
    // coordinates and hit in its centre. The row counts in what the grid shows now: with the full
    // list row 0 is product 1, but after a search it can be another product.
    void tap(int row) const
    {
        QListView *view = grid();
        QTest::mouseClick(
            view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
        settle();
    }
    // Takes a grid row, while the line helpers below take a product id: badge(0) and line(1) speak
    // of the same product in the unfiltered grid. A product that is not in the sale gives an
    // invalid QVariant, not 0.
    QVariant badge(int row) const { return grid()->model()->index(row, 0).data(ProductGridModel::CountRole); }
    // The product id is part of the widget's object name, so a null result means the product has
    // no line in the sale. The tests use that to check that lines are gone.
    QWidget *line(qint64 productId) const { return window.find<QWidget>(u"saleLine:"_s + QString::number(productId)); }
    // The boxes carry the same object names in every line, so the search starts from the product's
    // own row. A search over the whole window could return another product's box.
    QLineEdit *lineBox(qint64 productId, const QString &box) const
    {
        QWidget *row = line(productId);
        return row ? row->findChild<QLineEdit *>(box) : nullptr;
    }
    QString lineTotal(qint64 productId) const
    {
        QWidget *row = line(productId);
        auto *label = row ? row->findChild<QLabel *>(u"lineTotal"_s) : nullptr;
        return label ? label->text() : QString();
    }
    ui::Switch *paidSwitch() const { return find<ui::Switch>(u"paidSwitch"_s); }
    /** The message shown under a box, empty when it is hidden. */
    QString errorUnder(const QString &name, qint64 productId = 0) const
    {
        // Product id 0 stands for a message outside the lines and searches the whole window; any
        // other id searches that product's line only, because the lines repeat the same label
        // names.
        QWidget *scope = productId ? line(productId) : window.window.get();
        auto *label = scope ? scope->findChild<QLabel *>(name) : nullptr;
        return label && label->isVisibleTo(window.window.get()) ? label->text() : QString();
    }

    /** The picker pushed by the save button. */
    ShopCustomersPage *picker() const { return qobject_cast<ShopCustomersPage *>(window.stack->top()); }
    /** Presses the save button and chooses the first customer of the fixtures on the picker. */
    void saveToFirstCustomer()
    {
        // The button only opens the picker; the sale is posted once a buyer is chosen there.
        // Numbers that do not read are refused before that, so this helper suits a sale whose
        // boxes are all valid.
        click(u"saveSaleButton"_s);
        QTRY_VERIFY(picker());
        auto *list = picker()->findChild<QListView *>();
        // The customers arrive after the page is shown, and without a row there is nothing to
        // click. The first one has id 1, which the test of the picked date relies on.
        QTRY_VERIFY(list->model()->rowCount() > 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        settle();
    }

    // Parses every sale posted so far, in order of arrival, anew at each call, so it can stand
    // inside a retrying macro. The ordered JSON type keeps the keys in the order they were sent,
    // which lets a dump be compared as text.
    QList<Json> saleBodies() const
    {
        QList<Json> bodies;
        for (const FakeRequest &request : server.backend.requests())
            if (request.method == "POST" && request.path == salePath)
                bodies << Json::parse(request.body.toStdString());
        return bodies;
    }
    // Gives the first match, or -1 when there is none. The position counts in the full list of
    // requests, so it can be handed to requestsFrom() to see what came after.
    qsizetype indexOf(const QByteArray &method, const QString &path) const
    {
        const QList<FakeRequest> &requests = server.backend.requests();
        for (qsizetype at = 0; at < requests.size(); ++at)
            if (requests[at].method == method && requests[at].path == path)
                return at;
        return -1;
    }
};

} // namespace

// Each test function builds its own Sale as a local, and so does each data row, so the back end's
// requests and the window are not shared between cases. Tests that script an answer do it on that
// same Sale.
class TestSaleScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before all tests: the theme and the bars' display time are set for the whole
    // process rather than for one window.
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
        // A bar queued behind another shows after a second rather than the 4 s a user reads it for.
        ui::MessageBar::setDisplayTime(std::chrono::seconds(1));
    }
    void init() { failOnAnyWarning(); }
    // Runs after the test function has returned and its local Sale is destroyed, so a window found
    // here has outlived its owner.
    void cleanup() { QVERIFY(noWindowLeft()); }

    // The whole path in one go, from the shop home to the customers directory. The later steps
    // read what the earlier ones left in the fake store, so their order matters.
    void saleToANewCustomerFromTheShopHome()
    {
        Sale sale;
        sale.openShopTab();
        sale.click(u"newSaleButton"_s);
        QTRY_COMPARE(sale.grid()->model()->rowCount(), 2);
        auto *page = qobject_cast<AddProductSalePage *>(sale.window.stack->top());
        QVERIFY(page);
        // Watches the grid's model from here to the end of the test and turns any inconsistent
        // change signal or index into a test failure. It is declared after the Sale, so it is
        // destroyed before the model it watches.
        QAbstractItemModelTester tester(sale.grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(sale.find<QAbstractButton>(u"saleDateButton"_s)->text(), today());

        sale.tap(0);
        sale.tap(1);
        // Unpaid: what is paid now is typed, and adding a product afterwards must not overwrite it with the total.
        sale.click(sale.paidSwitch());
        // With the switch on, the field followed the total, 14500 + 1200 = 15700. Switching off
        // sets it to 0.0, so the amount has to be typed after the switch, not before.
        QCOMPARE(sale.fieldText(u"paidField"_s), u"0.0"_s);
        sale.type(u"paidField"_s, u"5 000"_s);
        // A second tap on a product already in the sale raises its quantity from 1 to 2 instead of
        // adding a line.
        sale.tap(0);
        Sale::type(sale.lineBox(2, u"quantityField"_s), u"3"_s);
        Sale::type(sale.lineBox(2, u"unitPriceField"_s), u"1 250"_s);
        QCOMPARE(sale.badge(0), QVariant(qint64(2)));
        QCOMPARE(sale.badge(1), QVariant(qint64(3)));
        // Two units at 14500 make 29000, three at the edited price of 1250 make 3750, and the two
        // lines sum to 32750. "Total à payer" follows the sum, while the paid field keeps "5 000"
        // exactly as typed, space included.
        QCOMPARE(sale.lineTotal(1), u"29000.0 FCFA"_s);
        QCOMPARE(sale.lineTotal(2), u"3750.0 FCFA"_s);
        QCOMPARE(sale.fieldText(u"totalField"_s), u"32750.0"_s);
        QCOMPARE(sale.fieldText(u"toPayField"_s), u"32750.0"_s);
        QCOMPARE(sale.fieldText(u"paidField"_s), u"5 000"_s);
        QVERIFY(!saveScreenshot(*sale.window.window, u"views_store_sale_screen"_s).isEmpty());

        // The buyer is created in the picker's sheet and handed straight back to the sale.
        sale.click(u"saveSaleButton"_s);
        QTRY_VERIFY(sale.picker());
        sale.click(u"addButton"_s);
        sale.type(u"clientNameField"_s, u"Fatou Sow"_s);
        sale.type(u"clientPhoneField"_s, u"77 555 66 77"_s);
        // Counted once the picker is open and just before the customer is saved, so the requests
        // made on the way here stay out of the order checked below.
        const qsizetype before = sale.server.backend.requests().size();
        sale.click(sale.find(u"addShopCustomerSheet"_s)->findChild<QWidget *>(u"saveButton"_s));
        QTRY_VERIFY(qobject_cast<TransactionDetailPage *>(sale.window.stack->top()));

        // The server gives the new customer its id, so the id is read from the store, where the
        // last entry is the one just created, and then expected in the sale's body.
        const Json customer = sale.server.backend.store().list(u"customers"_s).back();
        QVERIFY(customer["name"] == "Fatou Sow");
        const QList<Json> bodies = sale.saleBodies();
        QCOMPARE(bodies.size(), 1);
        // Braced lists of pairs that begin with a string become objects, and the list of two such
        // objects under "items" becomes an array. The totals are strings and the unit prices
        // numbers; "5 000" typed is sent as "5000.0". Comparing dumps also fixes the order of the
        // keys and how each number is written.
        const Json expected
            = {{"total_amount", "32750.0"}, {"paid_amount", "5000.0"}, {"sale_date", today().toStdString()},
                {"items",
                    {{{"product_id", 1}, {"qty", 2}, {"unit_sale_price", 14500.0}},
                        {{"product_id", 2}, {"qty", 3}, {"unit_sale_price", 1250.0}}}},
                {"customer_id", customer["id"]}, {"notes", nullptr}};
        QCOMPARE(QString::fromStdString(bodies.front().dump()), QString::fromStdString(expected.dump()));
        // The decimals go written with their point, as the server reads them.
        const FakeRequest &post = sale.server.backend.requests().at(sale.indexOf("POST", salePath));
        QVERIFY(post.body.contains("\"unit_sale_price\":14500.0"));

        // The customer first, then the sale, then the shop's sales reloaded before all transactions.
        QStringList order = sale.requestsFrom(before);
        // The customers' list is read again at a moment that does not matter here, so it is taken
        // out before the positions are compared.
        order.removeAll(u"GET /api/customers"_s);
        // Compared without a retry: by the time the transaction page is on top, all four requests
        // must already have been recorded.
        QCOMPARE(order.mid(0, 4),
            QStringList({u"POST /api/customers"_s, u"POST /api/shops/product-sales"_s,
                u"GET /api/shops/product-sales"_s, u"GET /api/transactions"_s}));
        QTRY_COMPARE_BAR(sale.window.bar(), successBar(u"Vente enregistrée."_s));

        const Json transaction = sale.server.backend.store().list(u"transactions"_s).back();
        QVERIFY(transaction["ref_type"] == "product_sale");
        auto *detail = qobject_cast<TransactionDetailPage *>(sale.window.stack->top());
        // The store's last transaction is the one the sale produced, and the page opened must show
        // that very id.
        QCOMPARE(detail->transactionId(), transaction["id"].get<qint64>());

        // Back on the sale: empty, the date kept.
        sale.window.stack->popPage(detail);
        settle();
        // It must be the same page object as at the start: the picker is gone from between the
        // two, and the sale page was reset rather than built again.
        QCOMPARE(sale.window.stack->top(), page);
        QVERIFY(!sale.line(1) && !sale.line(2));
        QVERIFY(sale.find<QLabel>(u"noLinesText"_s)->isVisible());
        QVERIFY(!sale.badge(0).isValid() && !sale.badge(1).isValid());
        QCOMPARE(sale.fieldText(u"totalField"_s), u"0.0"_s);
        // After the reset this box is blank, while the total and the paid field show 0.0. The
        // switch is back on although the sale was made with it off.
        QCOMPARE(sale.fieldText(u"toPayField"_s), QString());
        QCOMPARE(sale.fieldText(u"paidField"_s), u"0.0"_s);
        QVERIFY(sale.paidSwitch()->isChecked());
        QCOMPARE(sale.find<QAbstractButton>(u"saleDateButton"_s)->text(), today());

        // The new customer is in the customers directory.
        sale.window.stack->pushPage(new CustomersPage(u"Clients"_s, false, Shipment()));
        settle();
        auto *directory = sale.window.stack->top()->findChild<QListView *>();
        QVERIFY(directory);
        // The directory loads after it is pushed, so the whole scan is repeated until a row
        // displays the new name or the time runs out.
        QTRY_VERIFY([&] {
            for (int row = 0; row < directory->model()->rowCount(); ++row)
                if (directory->model()->index(row, 0).data().toString() == u"Fatou Sow"_s)
                    return true;
            return false;
        }());
    }

    // An empty toPayTyped or paidTyped means the box is left alone. shownPaid is the text the paid
    // box must hold, sentPaid the string in the body: "10000,5" stays as typed on screen and goes
    // out as "10000.5".
    void amountFieldsWithTheSwitch_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("toPayTyped");
        QTest::addColumn<QString>("paidTyped");
        QTest::addColumn<bool>("addAfter");
        QTest::addColumn<QString>("shownPaid");
        QTest::addColumn<QString>("sentPaid");

        // One "Riz" at 14500 is in the sale; "addAfter" taps "Clous" (1200) once more at the end.
        QTest::newRow("on: the total is paid")
            << true << QString() << QString() << false << u"14500.0"_s << u"14500.0"_s;
        QTest::newRow("on: a new line pays the new total")
            << true << QString() << QString() << true << u"15700.0"_s << u"15700.0"_s;
        // The text itself is copied, grouping space included: "12 000" appears in the paid field
        // and is sent as "12000.0", although the total of the lines remains 14500.
        QTest::newRow("on: Total à payer edited is copied")
            << true << u"12 000"_s << QString() << false << u"12 000"_s << u"12000.0"_s;
        QTest::newRow("on: the paid field typed")
            << true << QString() << u"10000,5"_s << false << u"10000,5"_s << u"10000.5"_s;
        QTest::newRow("off: nothing paid") << false << QString() << QString() << false << u"0.0"_s << u"0.0"_s;
        QTest::newRow("off: a new line leaves the paid field")
            << false << QString() << u"3 000"_s << true << u"3 000"_s << u"3000.0"_s;
        QTest::newRow("off: Total à payer edited leaves the paid field")
            << false << u"9000"_s << u"2500"_s << false << u"2500"_s << u"2500.0"_s;
    }
    void amountFieldsWithTheSwitch()
    {
        QFETCH(bool, paid);
        QFETCH(QString, toPayTyped);
        QFETCH(QString, paidTyped);
        QFETCH(bool, addAfter);
        QFETCH(QString, shownPaid);
        QFETCH(QString, sentPaid);
        Sale sale;
        sale.open();
        sale.tap(0);
        // The switch comes before any typing, because turning it off sets the paid field to 0.0
        // and would wipe what was typed.
        if (!paid)
            sale.click(sale.paidSwitch());
        // The paid amount is typed before "Total à payer": the case "off: Total à payer edited
        // leaves the paid field" proves something only if an amount is already there to be
        // overwritten. The extra product comes last for the same reason.
        if (!paidTyped.isEmpty())
            sale.type(u"paidField"_s, paidTyped);
        if (!toPayTyped.isEmpty())
            sale.type(u"toPayField"_s, toPayTyped);
        if (addAfter)
            sale.tap(1);
        QCOMPARE(sale.paidSwitch()->isChecked(), paid);
        QCOMPARE(sale.fieldText(u"paidField"_s), shownPaid);

        sale.saveToFirstCustomer();
        QTRY_COMPARE(sale.saleBodies().size(), 1);
        const Json body = sale.saleBodies().front();
        QCOMPARE(QString::fromStdString(body["paid_amount"].get<std::string>()), sentPaid);
        // "Total à payer" is not sent: the total stays the sum of the lines.
        QCOMPARE(
            QString::fromStdString(body["total_amount"].get<std::string>()), addAfter ? u"15700.0"_s : u"14500.0"_s);
        // Lets the save run to its end before the window and the server are destroyed with the
        // Sale.
        QTRY_VERIFY(qobject_cast<TransactionDetailPage *>(sale.window.stack->top()));
    }

    // Each total is the quantity times the price, with only one of the two changed: 4 × 14500 =
    // 58000, 1 000 × 14500 = 14500000, 1 × 12,5 = 12.5. A price of 0 is accepted, unlike a
    // quantity of 0.
    void numbersAsTyped_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("lineTotal");

        // "Riz" at 14500, quantity 1.
        QTest::newRow("a quantity") << u"quantityField"_s << u"4"_s << u"58000.0 FCFA"_s;
        QTest::newRow("a quantity in groups") << u"quantityField"_s << u"1 000"_s << u"14500000.0 FCFA"_s;
        QTest::newRow("a price with a comma") << u"unitPriceField"_s << u"12,5"_s << u"12.5 FCFA"_s;
        QTest::newRow("a price in groups") << u"unitPriceField"_s << u"5 000"_s << u"5000.0 FCFA"_s;
        QTest::newRow("a free line") << u"unitPriceField"_s << u"0"_s << u"0.0 FCFA"_s;
    }
    void numbersAsTyped()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, lineTotal);
        Sale sale;
        sale.open();
        sale.tap(0);
        Sale::type(sale.lineBox(1, box), typed);
        QCOMPARE(sale.lineTotal(1), lineTotal);
        // With a single line the sale's total equals the line's, so the same expected text serves
        // both once the currency is added.
        QCOMPARE(sale.fieldText(u"totalField"_s) + u" FCFA"_s, lineTotal);
        QCOMPARE(sale.errorUnder(box == u"quantityField"_s ? u"quantityError"_s : u"unitPriceError"_s, 1), QString());
    }

    // inLine tells whether the box belongs to a product's line or to the page, which decides where
    // both the box and its message are looked up. A cleared box is refused like a wrong one, and
    // "2,5" is refused as a quantity though a price may have decimals.
    void refusedNumbers_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("inLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");

        const QString quantity = u"Saisissez une quantité entière d'au moins 1"_s;
        const QString price = u"Saisissez un prix valide (par exemple 12,5)"_s;
        const QString amount = u"Saisissez un montant valide (par exemple 5 000)"_s;
        QTest::newRow("quantity 0") << u"quantityField"_s << true << u"0"_s << u"quantityError"_s << quantity;
        QTest::newRow("quantity cleared") << u"quantityField"_s << true << QString() << u"quantityError"_s << quantity;
        QTest::newRow("quantity not whole") << u"quantityField"_s << true << u"2,5"_s << u"quantityError"_s << quantity;
        QTest::newRow("quantity below 0") << u"quantityField"_s << true << u"-2"_s << u"quantityError"_s << quantity;
        QTest::newRow("price in words") << u"unitPriceField"_s << true << u"douze"_s << u"unitPriceError"_s << price;
        QTest::newRow("price below 0") << u"unitPriceField"_s << true << u"-100"_s << u"unitPriceError"_s << price;
        QTest::newRow("price after a letter")
            << u"unitPriceField"_s << true << u"a12"_s << u"unitPriceError"_s << price;
        QTest::newRow("Total à payer in words") << u"toPayField"_s << false << u"12a"_s << u"toPayError"_s << amount;
        QTest::newRow("paid in words") << u"paidField"_s << false << u"beaucoup"_s << u"paidError"_s << amount;
        QTest::newRow("paid cleared") << u"paidField"_s << false << QString() << u"paidError"_s << amount;
        QTest::newRow("paid below 0") << u"paidField"_s << false << u"-500"_s << u"paidError"_s << amount;
    }
    void refusedNumbers()
    {
        QFETCH(QString, box);
        QFETCH(bool, inLine);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QString, message);
        Sale sale;
        auto *page = sale.open();
        sale.tap(0);
        // Two units, so that a refused quantity falling back to 1 would show up as 14500 instead
        // of 29000.
        sale.tap(0);
        Sale::type(inLine ? sale.lineBox(1, box) : sale.find<QLineEdit>(box), typed);
        // Clicked directly rather than through saveToFirstCustomer(), which waits for a picker
        // that must not open here.
        sale.click(u"saveSaleButton"_s);
        QCOMPARE(sale.errorUnder(error, inLine ? 1 : 0), message);
        // Refused before the buyer is asked for: nothing is sent, and a refused number does not count as 0.
        QCOMPARE(sale.window.stack->top(), page);
        QCOMPARE(sale.lineTotal(1), u"29000.0 FCFA"_s);
        QCOMPARE(sale.fieldText(u"totalField"_s), u"29000.0"_s);
        // For the two amount boxes this checks that the refused text is still there to be
        // corrected. For a box in a line it checks the paid field instead, which must still hold
        // the last valid total, 29000.0.
        QCOMPARE(sale.fieldText(box == u"toPayField"_s || box == u"paidField"_s ? box : u"paidField"_s),
            box == u"toPayField"_s || box == u"paidField"_s ? typed : u"29000.0"_s);

        // Corrected, the sale goes.
        Sale::type(inLine ? sale.lineBox(1, box) : sale.find<QLineEdit>(box),
            box == u"quantityField"_s        ? u"2"_s
                : box == u"unitPriceField"_s ? u"14500"_s
                                             : u"29000"_s);
        sale.saveToFirstCustomer();
        QTRY_COMPARE(sale.saleBodies().size(), 1);
        // The corrected values lead back to 2 × 14500 = 29000, and the message that was shown must
        // be gone with them.
        QCOMPARE(sale.errorUnder(error, inLine ? 1 : 0), QString());
        QTRY_VERIFY(qobject_cast<TransactionDetailPage *>(sale.window.stack->top()));
    }

    // Follows one product's quantity through taps, typing and the delete button, checking each
    // time that badge, box and totals agree: 3 × 14500 = 43500, and one "Clous" at 1200 brings the
    // sale to 44700.
    void linesAndBadges()
    {
        Sale sale;
        sale.open();
        sale.tap(0);
        sale.tap(0);
        sale.tap(0);
        QCOMPARE(sale.badge(0), QVariant(qint64(3)));
        QCOMPARE(sale.lineBox(1, u"quantityField"_s)->text(), u"3"_s);
        QCOMPARE(sale.lineTotal(1), u"43500.0 FCFA"_s);
        sale.tap(1);
        QCOMPARE(sale.fieldText(u"totalField"_s), u"44700.0"_s);

        // A box typed 0 drops the badge but keeps the line as it was; 5 afterwards sets both.
        Sale::type(sale.lineBox(1, u"quantityField"_s), u"0"_s);
        QVERIFY(!sale.badge(0).isValid());
        QCOMPARE(sale.lineTotal(1), u"43500.0 FCFA"_s);
        Sale::type(sale.lineBox(1, u"quantityField"_s), u"5"_s);
        QCOMPARE(sale.badge(0), QVariant(qint64(5)));
        QCOMPARE(sale.lineTotal(1), u"72500.0 FCFA"_s);

        // The delete button takes one unit away, then the line and its badge.
        sale.tap(1);
        sale.click(sale.line(2)->findChild<QWidget *>(u"removeLineButton"_s));
        QCOMPARE(sale.badge(1), QVariant(qint64(1)));
        QCOMPARE(sale.lineBox(2, u"quantityField"_s)->text(), u"1"_s);
        sale.click(sale.line(2)->findChild<QWidget *>(u"removeLineButton"_s));
        settle();
        QVERIFY(!sale.line(2));
        QVERIFY(!sale.badge(1).isValid());
        QCOMPARE(sale.fieldText(u"totalField"_s), u"72500.0"_s);
        QVERIFY(!sale.find<QLabel>(u"noLinesText"_s)->isVisible());
    }

    // The lines live in the application-wide sale cart: a sale left unsaved must not come back on the next new sale.
    void aNewSaleStartsEmpty()
    {
        Sale sale;
        sale.open();
        sale.tap(0);
        sale.tap(1);
        QVERIFY(sale.line(2));
        sale.open(); // the first screen is gone with the stack it stood on
        QVERIFY(!sale.line(1));
        QVERIFY(!sale.line(2));
        QVERIFY(!sale.badge(0).isValid());
        QCOMPARE(sale.fieldText(u"totalField"_s), u"0.0"_s);
        QVERIFY(sale.find<QLabel>(u"noLinesText"_s)->isVisible());
        // A quantity of 1 and a total of 1200 show that nothing was carried over: a unit left from
        // the first sale would make it 2 and 2400.
        sale.tap(1);
        QCOMPARE(sale.lineBox(2, u"quantityField"_s)->text(), u"1"_s);
        QCOMPARE(sale.fieldText(u"totalField"_s), u"1200.0"_s);
    }

    void searchFiltersTheGrid()
    {
        Sale sale;
        sale.open();
        sale.click(u"startSearchButton"_s);
        auto *search = sale.find<QLineEdit>(u"productSearchField"_s);
        QVERIFY(search->hasFocus());
        // Typed in capitals to find "Clous 5 cm": the search ignores case. The grid may narrow a
        // moment after the keys, hence the retry.
        QTest::keyClicks(search, u"CLOU"_s);
        QTRY_COMPARE(sale.grid()->model()->rowCount(), 1);
        QCOMPARE(sale.grid()->model()->index(0, 0).data().toString(), u"Clous 5 cm"_s);
        sale.tap(0);
        QVERIFY(sale.line(2));
        // Added to what is already in the box, which then reads "CLOUzzz" and matches no product.
        QTest::keyClicks(search, u"zzz"_s);
        QTRY_COMPARE(sale.grid()->model()->rowCount(), 0);
        sale.click(u"stopSearchButton"_s);
        // Checked without a retry: closing the search must bring the full list back at once. The
        // product tapped while filtered is at row 1 again and has kept its badge.
        QCOMPARE(sale.grid()->model()->rowCount(), 2);
        QCOMPARE(sale.badge(1), QVariant(qint64(1)));
        QVERIFY(sale.find<QWidget>(u"pageTitle"_s)->isVisible());
    }

    void pickedDateIsSentAndKept()
    {
        Sale sale;
        sale.open();
        sale.tap(1);
        sale.click(u"saleDateButton"_s);
        auto *calendar = sale.find<QCalendarWidget>(u"calendar"_s);
        QVERIFY(calendar);
        const QDate yesterday = QDate::currentDate().addDays(-1);
        // Selecting a day only changes the calendar; the button's text is checked after the
        // sheet's confirm button is clicked.
        calendar->setSelectedDate(yesterday);
        sale.click(u"confirmButton"_s);
        QCOMPARE(sale.find<QAbstractButton>(u"saleDateButton"_s)->text(), yesterday.toString(u"dd-MM-yyyy"_s));
        sale.saveToFirstCustomer();
        QTRY_COMPARE(sale.saleBodies().size(), 1);
        QVERIFY(sale.saleBodies().front()["sale_date"] == yesterday.toString(u"yyyy-MM-dd"_s).toStdString());
        QVERIFY(sale.saleBodies().front()["customer_id"] == 1);
        QTRY_VERIFY(qobject_cast<TransactionDetailPage *>(sale.window.stack->top()));
        // The reset after a sale empties the lines but keeps the date, here yesterday's and not
        // today's. The button is read while the transaction page is on top of the sale.
        QCOMPARE(sale.find<QAbstractButton>(u"saleDateButton"_s)->text(), yesterday.toString(u"dd-MM-yyyy"_s));
    }

    void lockedWhileSaving()
    {
        Sale sale;
        auto *page = sale.open();
        // The ids come from this scripted answer, not from the fake store, so opening transaction
        // 77 proves that the screen follows what the server replied.
        FakeResponse slow = FakeResponse::json({{"message", "Vente enregistrée."},
            {"sale",
                {{"id", 40}, {"sale_date", today().toStdString()}, {"items", Json::array()},
                    {"transaction", {{"id", 77}, {"direction", "credit"}, {"amount", "1200.00"}}}}}});
        // Must outlast all the checks made during the save, down to the paid field still showing
        // 1200.0; an answer that came sooner would reset the sale under them.
        slow.delayMs = 1500;
        sale.server.backend.script(FakeBackend::Method::Post, saleRoute, slow);
        sale.tap(1);
        sale.saveToFirstCustomer();
        QTRY_VERIFY(sale.find<QWidget>(u"savingSpinner"_s)->isVisible());
        QCOMPARE(sale.window.stack->top(), page);
        QVERIFY(!sale.find<QWidget>(u"saveSaleButton"_s)->isVisible());

        // Taps and typing while it saves change nothing, and a second press sends nothing.
        sale.tap(0);
        sale.tap(1);
        Sale::type(sale.lineBox(2, u"quantityField"_s), u"9"_s);
        Sale::type(sale.find<QLineEdit>(u"paidField"_s), u"100"_s);
        // Return in a box is another way a form can be submitted; only one body may have been
        // posted at the end.
        QTest::keyClick(sale.find<QLineEdit>(u"paidField"_s), Qt::Key_Return);
        QVERIFY(!sale.line(1));
        QCOMPARE(sale.lineBox(2, u"quantityField"_s)->text(), u"1"_s);
        QCOMPARE(sale.fieldText(u"paidField"_s), u"1200.0"_s);

        QTRY_VERIFY(qobject_cast<TransactionDetailPage *>(sale.window.stack->top()));
        QCOMPARE(qobject_cast<TransactionDetailPage *>(sale.window.stack->top())->transactionId(), 77);
        QCOMPARE(sale.saleBodies().size(), 1);
        QVERIFY(!sale.line(2));
    }

    void closedWhileSavingStillReloads()
    {
        Sale sale;
        auto *page = sale.open();
        FakeResponse slow = FakeResponse::json({{"message", "Vente enregistrée."},
            {"sale",
                {{"id", 41}, {"sale_date", today().toStdString()}, {"items", Json::array()},
                    {"transaction", {{"id", 78}, {"direction", "credit"}, {"amount", "1200.00"}}}}}});
        // Leaves time to see the spinner and close the page before the answer comes; answered
        // earlier, the sale would open its transaction and the case would not be tested.
        slow.delayMs = 800;
        sale.server.backend.script(FakeBackend::Method::Post, saleRoute, slow);
        sale.tap(1);
        sale.saveToFirstCustomer();
        QTRY_VERIFY(sale.find<QWidget>(u"savingSpinner"_s)->isVisible());
        // The user leaves while the server has not answered yet.
        const QPointer<AddProductSalePage> guard(page);
        sale.window.stack->popPage(page);
        QTRY_VERIFY(!guard);
        QTRY_VERIFY([&] {
            const qsizetype posted = sale.indexOf("POST", salePath);
            if (posted < 0)
                return false;
            // The list starts with the POST itself at position 0, so a reload of the sales has to
            // be above 0. The transactions are searched from there on; a missing one gives -1,
            // which also fails the comparison, and the scan is tried again.
            const QStringList after = sale.requestsFrom(posted);
            const qsizetype sales = after.indexOf(u"GET /api/shops/product-sales"_s);
            return sales > 0 && after.indexOf(u"GET /api/transactions"_s, sales) > sales;
        }());
        // The sale was saved, but its screen was closed by the user, so no transaction may open
        // over the page they went back to.
        QVERIFY(!qobject_cast<TransactionDetailPage *>(sale.window.stack->top()));
    }

    // The scripted answer says "refusée" in both cases, yet the bar must show the app's own text:
    // a general one for 500, and one about authorisation for 401.
    void refusedSaleKeepsWhatWasTyped_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("bar");
        QTest::newRow("server fault")
            << 500 << u"Une erreur s'est produite, assurez-vous des informations saisies et réessayez!"_s;
        QTest::newRow("signed out") << 401 << u"Autorisation requière"_s;
    }
    void refusedSaleKeepsWhatWasTyped()
    {
        QFETCH(int, status);
        QFETCH(QString, bar);
        Sale sale;
        auto *page = sale.open();
        sale.server.backend.script(FakeBackend::Method::Post, saleRoute, FakeResponse::message(u"refusée"_s, status));
        sale.tap(0);
        sale.tap(1);
        sale.click(sale.paidSwitch());
        sale.type(u"paidField"_s, u"7 500"_s);
        // The shop's sales loaded once already: a reload after the refusal would show.
        QTRY_VERIFY(!productTransactionProvider().state().isLoading());
        // Counted after the first load, so that a GET of the sales found later can only come from
        // the refused save.
        const qsizetype before = sale.server.backend.requests().size();
        sale.saveToFirstCustomer();
        QTRY_COMPARE_BAR(sale.window.bar(), failureBar(bar));
        QCOMPARE(sale.window.stack->top(), page);
        QVERIFY(sale.line(1) && sale.line(2));
        QCOMPARE(sale.badge(0), QVariant(qint64(1)));
        QCOMPARE(sale.fieldText(u"paidField"_s), u"7 500"_s);
        QVERIFY(!sale.paidSwitch()->isChecked());
        QVERIFY(sale.find<QWidget>(u"saveSaleButton"_s)->isVisible());
        QVERIFY(!sale.requestsFrom(before).contains(u"GET /api/shops/product-sales"_s));
    }

    // An empty sale is refused at a later point than a wrong number: the picker opens, a buyer is
    // chosen, and only then does the message appear, with nothing posted.
    void emptySaleAsksForTheCustomerThenRefuses()
    {
        Sale sale;
        auto *page = sale.open();
        sale.saveToFirstCustomer();
        QTRY_COMPARE(sale.window.stack->top(), page);
        QTRY_COMPARE(sale.window.shownBar(), u"Veuillez ajouter des produits à l'achat."_s);
        QVERIFY(sale.saleBodies().isEmpty());
        QVERIFY(sale.find<QWidget>(u"saveSaleButton"_s)->isVisible());
    }

    void backFromThePickerSendsNothing()
    {
        Sale sale;
        auto *page = sale.open();
        sale.tap(0);
        sale.click(u"saveSaleButton"_s);
        QTRY_VERIFY(sale.picker());
        // Popping the picker stands for the user going back without choosing. The sale must keep
        // its line and stay unsent.
        sale.window.stack->popPage(sale.picker());
        settle();
        QCOMPARE(sale.window.stack->top(), page);
        QVERIFY(sale.saleBodies().isEmpty());
        QVERIFY(sale.line(1));
    }
};

// Builds the QApplication that widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSaleScreen)
#include "tst_sale_screen.moc"
