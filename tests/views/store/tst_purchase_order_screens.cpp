// The shop's purchase orders through the screens, against the fake back end: from the shop tab to a saved order
// and its check on receipt (the bytes the server received, the reloads, the figures it computed, the order's
// transaction), the quantity sheet's refusals, the recap's save checks and refusals, the order list's filters and
// rows, the detail by status and payment, the reception check's line checks, and the shop home's month totals.

#include "app/models/user.h"
#include "app/providers/store/product_order_cart_provider.h"
#include "app/providers/store/product_order_provider.h"
#include "app/providers/store/product_transaction_provider.h"
#include "app/services/bases/base_service.h"
#include "app/views/kit/widgets/back_button_widget.h"
#include "app/views/store/add_product_order_page.h"
#include "app/views/store/add_product_order_recap_page.h"
#include "app/views/store/home_store_page.h"
#include "app/views/store/product_grid.h"
#include "app/views/store/product_order_details_page.h"
#include "app/views/store/product_orders_page.h"
#include "app/views/transaction/transaction_detail_page.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/button.h"
#include "platform/ui/overlay.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"
#include "views/store/shop_testing.h"

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;

namespace {

using Json = nlohmann::ordered_json;

// Uses the ISO form that the screens send as order_date and received_date, so the same call serves
// both to build orders dated today and to compare request bodies byte for byte.
QString today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

/** The shop with the two products of the fixtures, and the steps of the purchase-order screens. */
struct Shop : shoptesting::SignedInShop
{
    Shop() : SignedInShop(QSize(480, 1100)) { }

    /** The grid pushed over a plain base page, its products loaded. */
    AddProductOrderPage *openGrid()
    {
        // The plain widget gives the stack a known bottom page: with the grid pushed on it the
        // depth is 2, which the test that leaves a running save counts on.
        window.stack->replaceAll(new QWidget);
        auto *grid = new AddProductOrderPage;
        window.stack->pushPage(grid);
        settle();
        // QTRY_VERIFY leaves its function with a bare return on failure, which does not compile in
        // a method returning a pointer. The void lambda takes that return instead. After a failure
        // the lambda ends and openGrid() still hands back the grid, with the failure recorded.
        [&] {
            QTRY_VERIFY(productGrid() && productGrid()->model()->rowCount() == 2);
        }();
        return grid;
    }
    // Looks the grid up anew on each call, and can give null while no grid is shown, which is why
    // openGrid() tests the pointer before it asks for the model.
    QListView *productGrid() const { return window.find<QListView>(u"productGrid"_s); }
    // A view's items are not widgets that can be clicked by name, so the press goes to the
    // viewport, at the centre of the item's rectangle, which visualRect() gives in viewport
    // coordinates.
    void openSheet(int row)
    {
        QListView *grid = productGrid();
        QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
        settle();
    }
    /** Opens the product's sheet and fills it; the fields left none keep their text. */
    void fillSheet(int row, const QString &quantity, const std::optional<QString> &purchase = {},
        const std::optional<QString> &transport = {}, const std::optional<QString> &sale = {})
    {
        // The sheet is opened, filled and submitted without a look at the outcome. The callers
        // decide whether it should have closed or stayed open with an error, so this step works
        // for refused input too.
        openSheet(row);
        type(u"qtyField"_s, quantity);
        // No value and an empty string differ here: std::nullopt leaves the text the sheet started
        // with, whereas QString() empties the field, as the "empty price" row needs.
        if (purchase)
            type(u"purchasePriceField"_s, *purchase);
        if (transport)
            type(u"transportPriceField"_s, *transport);
        if (sale)
            type(u"salePriceField"_s, *sale);
        click(u"submitButton"_s);
    }
    // The returned page is the one the stack shows, so a caller can compare it later with the top
    // of the stack to prove that a refused save did not leave the recap.
    AddProductOrderRecapPage *openRecap()
    {
        click(u"validateCartButton"_s);
        return find<AddProductOrderRecapPage>(u"addProductOrderRecapPage"_s);
    }
    // Found again at each use, so that no pointer is held across the moment a successful save
    // takes the recap away.
    ui::Button *saveButton() const { return window.find<ui::Button>(u"saveOrderButton"_s); }

    // Gives the bodies in the order the server recorded the requests, refused ones included, so
    // the size of the list is also the number of posts sent. The path must match in full, with its
    // "/api" prefix, which the paths given to script() do not carry.
    QList<QByteArray> bodies(const QString &path) const
    {
        QList<QByteArray> found;
        for (const FakeRequest &request : server.backend.requests())
            if (request.method == "POST" && request.path == path)
                found << request.body;
        return found;
    }
    /** The orders the list route answers from now on. */
    void serveOrders(const Json &orders) { server.backend.store().set(u"product_orders"_s, orders); }
};

// One order line as the server sends it. The id serves for the line and for its product, and a
// null name gives a null product. The prices are fixed and agree with each other: 2.5 at a rate of
// 655.957 is 1639.9, the cost price adds 100, and 2000 - 1739.9 leaves a profit of 260.1. Totals
// expected elsewhere rest on the 2.5, so changing it changes them.
Json orderLine(qint64 id, const char *name, qint64 ordered, qint64 received, qint64 missing)
{
    return {{"id", id}, {"product_id", id}, {"qty_ordered", ordered}, {"qty_received", received},
        {"qty_missing", missing}, {"purchase_price_foreign", 2.5}, {"purchase_price_fcfa", 1639.9},
        {"cost_price", 1739.9}, {"sale_price", 2000}, {"profit_per_unit", 260.1},
        {"product",
            name ? Json {{"id", id}, {"name", name}, {"category", {{"id", 1}, {"name", "Épicerie"}}}} : Json(nullptr)}};
}

} // namespace

// The data tables below have columns of type Json, which Qt Test keeps as QVariant values and so
// needs as a known meta type. The macro has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Json)

class TestPurchaseOrderScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test, so the folders and the theme are in place when the first
    // window is built.
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    // Runs before each test function and each data row, so a warning logged by a screen fails the
    // very row that caused it.
    void init() { failOnAnyWarning(); }
    // Runs after each test has returned, when its local Shop is already destroyed. A window still
    // there at this point has outlived its test and would disturb the searches of the next one.
    void cleanup() { QVERIFY(noWindowLeft()); }

    // Follows one order through all its screens: two products in the cart, a rate on the recap,
    // the save, the reception check, then the payment. Each step needs the state left by the one
    // before, so the steps cannot be reordered.
    void purchaseOrderFromTheShopTabToItsTransaction()
    {
        Shop shop;
        shop.openShopTab();
        shop.click(u"newOrderButton"_s);
        QTRY_COMPARE(shop.productGrid()->model()->rowCount(), 2);
        auto *grid = shop.find<AddProductOrderPage>(u"addProductOrderPage"_s);

        // The comma is typed on purpose: 12,5 must reach the server as 12.5. Transport and sale
        // prices are left alone, so the body below carries the products' own values, 500 and 14500
        // for the first, 100 and 1200 for the second.
        shop.fillSheet(0, u"2"_s, u"12,5"_s);
        shop.fillSheet(1, u"3"_s, u"4"_s);
        // The bar counts lines, not units: quantities of 2 and 3 still read "2 produits". The
        // units are what each product's CountRole holds.
        QCOMPARE(shop.text(u"cartCount"_s), u"2 produits"_s);
        QCOMPARE(shop.productGrid()->model()->index(1, 0).data(ProductGridModel::CountRole), QVariant(qint64(3)));
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_product_grid"_s).isEmpty());

        shop.openRecap();
        shop.click(u"currencyField"_s);
        shop.click(u"filterOption:EUR"_s);
        QTest::keyClicks(shop.find<QLineEdit>(u"exchangeRateField"_s), u"655.957"_s);
        // 2 × 12.5 + 3 × 4 = 37.00, in the order's currency. Transport is not part of this total.
        QCOMPARE(shop.text(u"purchaseTotal"_s), u"37.00"_s);
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_order_recap"_s).isEmpty());
        shop.click(shop.saveButton());
        QTRY_VERIFY(qobject_cast<ProductOrderDetailsPage *>(shop.window.stack->top()));

        // Compared as raw bytes, so the order of the keys and the way numbers are written count
        // too: prices go as decimals (4.0, 500.0), quantities as integers, and notes left blank as
        // null.
        QCOMPARE(shop.bodies(u"/api/shops/product-orders"_s),
            QList<QByteArray> {R"({"order_date":")" + today().toLatin1()
                + R"(","currency":"EUR","exchange_rate":655.957,"notes":null,"lines":[)"
                  R"({"product_id":1,"qty_ordered":2,"purchase_price_foreign":12.5,"transport_price":500.0,"sale_price":14500.0},)"
                  R"({"product_id":2,"qty_ordered":3,"purchase_price_foreign":4.0,"transport_price":100.0,"sale_price":1200.0}]})"});
        // The detail took the recap's place, over the grid; the cart is empty.
        const QList<QWidget *> pages = shop.window.stack->pages();
        // The three pages are the shop tab, the grid and the detail. Had the detail been pushed
        // instead of put in the recap's place, there would be four.
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages.at(1), grid);
        QVERIFY(productOrderCartProvider().state().isEmpty());
        QTRY_COMPARE(shop.text(u"orderStatus"_s), u"À contrôler"_s);
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_order_detail_pending"_s).isEmpty());

        shop.click(u"controlOrderButton"_s);
        // Fields of the reception sheet are numbered by the line's position from 0, unlike the
        // recap's, which carry the product's id.
        shop.type(u"receivedQty-0"_s, u"2"_s);
        shop.type(u"receivedQty-1"_s, u"1"_s);
        // Taken just before the press, so that requestsFrom() lists what the check set off and
        // nothing from the earlier steps.
        const qsizetype before = shop.server.backend.requests().size();
        shop.click(u"submitControlButton"_s);
        QTRY_VERIFY(!shop.window.find<QWidget>(u"controlProductOrderSheet"_s));
        QCOMPARE(shop.bodies(u"/api/shops/product-orders/1/check"_s),
            QList<QByteArray> {R"({"received_date":")" + today().toLatin1()
                + R"(","lines":[{"id":1,"qty_received":2},{"id":2,"qty_received":1}]})"});
        // The order matters: the check is posted first, and the orders and the transactions are
        // read again after it, so both reloads see what the check changed.
        QTRY_COMPARE(shop.requestsFrom(before),
            (QStringList {u"POST /api/shops/product-orders/1/check"_s, u"GET /api/shops/product-orders"_s,
                u"GET /api/transactions"_s}));

        // The reloaded order, with what the server computed: FCFA prices from the rate, the missing quantities.
        QTRY_COMPARE(shop.text(u"orderStatus"_s), u"Contrôlée"_s);
        // The labels are looked up after the new status has appeared. Taken earlier, they could
        // belong to the content shown before the reload.
        auto *page = qobject_cast<ProductOrderDetailsPage *>(shop.window.stack->top());
        const QList<QLabel *> missing = page->findChildren<QLabel *>(u"qtyMissing"_s);
        QCOMPARE(missing.size(), 2);
        QCOMPARE(missing.at(0)->text(), u"0"_s);
        // 3 ordered and 1 received leave 2 missing, which is shown in red.
        QCOMPARE(missing.at(1)->text(), u"2"_s);
        QCOMPARE(missing.at(1)->property("tone").toString(), ui::toneName(ui::Tone::Red));
        // 12.5 × 655.957 = 8199.46, shown as 8199, and the cost price adds the transport of 500
        // for 8699. Rounding is for display: the payment total below comes from the exact figures,
        // 20122.75 shown as 20123, where the rounded unit costs would give 20122.
        QCOMPARE(page->findChildren<QLabel *>(u"purchasePriceFcfa"_s).at(0)->text(), u"8199 FCFA"_s);
        QCOMPARE(page->findChildren<QLabel *>(u"costPrice"_s).at(0)->text(), u"8699 FCFA"_s);
        // 2 × (12.5 × 655.957 + 500) + 1 × (4 × 655.957 + 100), nothing paid yet.
        QCOMPARE(shop.text(u"paymentTotal"_s), u"20123 FCFA"_s);
        QCOMPARE(shop.text(u"paymentStatus"_s), u"Commande impayée"_s);
        QCOMPARE(shop.text(u"checkedText"_s),
            u"Commande contrôlée le "_s + QDate::currentDate().toString(u"dd-MM-yyyy"_s) + u'.');
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_order_detail_checked"_s).isEmpty());

        shop.click(u"addPaymentButton"_s);
        QVERIFY(qobject_cast<TransactionDetailPage *>(shop.window.stack->top()));
    }

    // The last column names the field that must show the error, "qty" or "purchase". Left empty,
    // it means that the sheet accepts the row.
    void quantitySheetRefusesWhatDoesNotRead_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("purchase");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("refused");
        QTest::newRow("quantity 0") << u"0"_s << u"1"_s << u"1"_s << u"qty"_s;
        QTest::newRow("negative quantity") << u"-2"_s << u"1"_s << u"1"_s << u"qty"_s;
        // A quantity must be whole, so the comma that a price accepts is refused here.
        QTest::newRow("decimal quantity") << u"1,5"_s << u"1"_s << u"1"_s << u"qty"_s;
        QTest::newRow("empty quantity") << QString() << u"1"_s << u"1"_s << u"qty"_s;
        QTest::newRow("unreadable price") << u"2"_s << u"12a"_s << u"1"_s << u"purchase"_s;
        QTest::newRow("empty price") << u"2"_s << QString() << u"1"_s << u"purchase"_s;
        // The accepted row: a space between thousands is skipped and the comma is a decimal point,
        // giving 1000, 12.5 and 5000.
        QTest::newRow("comma and grouping read") << u"1 000"_s << u"12,5"_s << u"5 000"_s << QString();
    }
    void quantitySheetRefusesWhatDoesNotRead()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, purchase);
        QFETCH(QString, sale);
        QFETCH(QString, refused);
        Shop shop;
        shop.openGrid();
        // Transport is passed as std::nullopt and keeps the product's value, so it cannot be the
        // reason for a refusal.
        shop.fillSheet(0, quantity, purchase, std::nullopt, sale);
        const QList<ProductOrderCartLine> cart = productOrderCartProvider().state();
        // An accepted row closes the sheet and leaves one line in the cart, holding the numbers
        // read from the text. The checks after this branch are for refusals.
        if (refused.isEmpty()) {
            QVERIFY(!shop.window.find<QWidget>(u"productQuantitySheet"_s));
            QCOMPARE(cart.size(), 1);
            QCOMPARE(cart[0].qtyOrdered, 1000);
            QCOMPARE(cart[0].purchasePriceForeign, 12.5);
            QCOMPARE(cart[0].salePrice, 5000.0);
            return;
        }
        // Nothing stored, the sheet open with what was typed and the message under the field refused.
        QVERIFY(cart.isEmpty());
        QVERIFY(shop.window.find<QWidget>(u"productQuantitySheet"_s));
        QCOMPARE(shop.find<QLineEdit>(u"qtyField"_s)->text(), quantity);
        // Both messages are checked on each refused row: the one of the refused field must be
        // visible and the other one hidden.
        QCOMPARE(shop.find<QLabel>(u"qtyError"_s)->isVisible(), refused == u"qty"_s);
        // The message label is searched under the purchase price's own parent, as its name does
        // not tell which field it belongs to.
        auto *priceField = shop.find<QLineEdit>(u"purchasePriceField"_s)->parentWidget();
        QCOMPARE(priceField->findChild<QLabel *>(u"fieldError"_s)->isVisible(), refused == u"purchase"_s);
    }

    // Covers the sheet's two starting points: a product not yet in the cart gives its own prices
    // and a quantity of 1, a product already there gives the values of its line.
    void sheetStartsFromTheProductOrItsLine()
    {
        Shop shop;
        shop.openGrid();
        // The bar exists from the start but stays hidden while the cart is empty, so its
        // visibility is checked and not its presence.
        QVERIFY(!shop.window.find<QWidget>(u"cartBar"_s)->isVisible());
        shop.openSheet(0);
        QCOMPARE(shop.find<QLineEdit>(u"qtyField"_s)->text(), u"1"_s);
        QCOMPARE(shop.find<QLineEdit>(u"purchasePriceField"_s)->text(), u"12000.00"_s);
        QCOMPARE(shop.find<QLineEdit>(u"transportPriceField"_s)->text(), u"500"_s);
        // The quantity is already 1, the lowest the sheet accepts, so the minus button must leave
        // it there.
        shop.click(u"decrementButton"_s);
        QCOMPARE(shop.find<QLineEdit>(u"qtyField"_s)->text(), u"1"_s);
        // An emptied quantity steps up as if it held 1, so the plus button gives 2.
        shop.type(u"qtyField"_s, QString());
        shop.click(u"incrementButton"_s);
        QCOMPARE(shop.find<QLineEdit>(u"qtyField"_s)->text(), u"2"_s);
        shop.type(u"purchasePriceField"_s, u"12.5"_s);
        shop.type(u"qtyField"_s, u"3"_s);
        // 3 × 12.5 = 37.50: the transport of 500 shown in the sheet is not counted in its total.
        QCOMPARE(shop.text(u"sheetTotal"_s), u"37.50"_s);
        shop.click(u"submitButton"_s);
        QCOMPARE(shop.text(u"cartCount"_s), u"1 produit"_s);
        QCOMPARE(shop.productGrid()->model()->index(0, 0).data(ProductGridModel::CountRole), QVariant(qint64(3)));

        // Opened again: the line's values and "Mettre à jour", which replaces the line in place.
        shop.fillSheet(1, u"1"_s);
        shop.openSheet(0);
        QCOMPARE(shop.find<QPushButton>(u"submitButton"_s)->text(), u"Mettre à jour"_s);
        // 12.50 comes from the line in the cart. The product's own price would read 12000.00.
        QCOMPARE(shop.find<QLineEdit>(u"purchasePriceField"_s)->text(), u"12.50"_s);
        shop.type(u"qtyField"_s, u"7"_s);
        shop.click(u"submitButton"_s);
        const QList<ProductOrderCartLine> cart = productOrderCartProvider().state();
        QCOMPARE(cart.size(), 2);
        QCOMPARE(cart[0].qtyOrdered, 7);
        QCOMPARE(cart[0].product.id, std::optional<qint64>(1));
        // The tester checks the model for consistency when it is attached, here with both products
        // in the cart, and reports a broken rule as a test failure.
        QAbstractItemModelTester tester(
            shop.productGrid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void gridSearch()
    {
        Shop shop;
        shop.openGrid();
        shop.click(u"startSearchButton"_s);
        // Typed in capitals to show that case does not count: one of the two products remains.
        QTest::keyClicks(shop.find<QLineEdit>(u"productSearchField"_s), u"RIZ"_s);
        QCOMPARE(shop.productGrid()->model()->rowCount(), 1);
        // keyClicks() adds to the text already there, so the search becomes "RIZX", which matches
        // no product. The message below quotes it in lower case, as "rizx".
        QTest::keyClicks(shop.find<QLineEdit>(u"productSearchField"_s), u"X"_s);
        auto *body = shop.find<ui::AsyncValueView>(u"productBody"_s);
        QCOMPARE(body->state(), ui::AsyncValueView::State::Empty);
        QVERIFY(body->findChild<QLabel *>() != nullptr);
        // The message is searched among the body's labels by text and must be visible, since a
        // hidden label with the right text would prove nothing.
        bool shown = false;
        for (auto *label : body->findChildren<QLabel *>())
            shown = shown || (label->isVisible() && label->text() == u"Aucun résultat pour \"rizx\""_s);
        QVERIFY(shown);
        // Leaving the search also empties its field, and with it the filter: both products are
        // back.
        shop.click(u"stopSearchButton"_s);
        QCOMPARE(shop.productGrid()->model()->rowCount(), 2);
        QCOMPARE(shop.find<QLineEdit>(u"productSearchField"_s)->text(), QString());
    }

    // Saving needs a rate above 0 and at least one line. Each refused row breaks one of the two
    // conditions and keeps the other, so a row that fails points to its rule.
    void recapSaveChecks_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("empty rate") << QString() << true << false;
        QTest::newRow("rate 0") << u"0"_s << true << false;
        QTest::newRow("negative rate") << u"-3"_s << true << false;
        // The rate takes a point but no comma, unlike the prices of the quantity sheet.
        QTest::newRow("rate with a comma") << u"655,957"_s << true << false;
        QTest::newRow("positive rate") << u"655.957"_s << true << true;
        // The rate is the accepted one, so the empty cart alone has to disable the button.
        QTest::newRow("empty cart") << u"655.957"_s << false << false;
    }
    void recapSaveChecks()
    {
        QFETCH(QString, rate);
        QFETCH(bool, withLine);
        QFETCH(bool, canSave);
        Shop shop;
        shop.openGrid();
        shop.fillSheet(0, u"1"_s);
        shop.openRecap();
        // The cart must hold a line for the recap to be opened this way, so the empty cart is made
        // on the recap itself, by removing product 1.
        if (!withLine) {
            shop.click(u"removeLine-1"_s);
            QVERIFY(shop.find<QLabel>(u"emptyCartText"_s)->isVisible());
            QCOMPARE(shop.text(u"purchaseTotal"_s), u"0.00"_s);
        }
        QTest::keyClicks(shop.find<QLineEdit>(u"exchangeRateField"_s), rate);
        QCOMPARE(shop.saveButton()->isEnabled(), canSave);
        // Enter in a field of the recap goes on to the next field; Ctrl+Enter presses its button.
        QTest::keyClick(shop.find<QLineEdit>(u"exchangeRateField"_s), Qt::Key_Return);
        settle();
        // The absence of a request cannot be waited for, so the test leaves a short time in which
        // a wrongly sent save would reach the server, then counts.
        QTest::qWait(50);
        QCOMPARE(shop.bodies(u"/api/shops/product-orders"_s).size(), 0);
        QTest::keyClick(shop.find<QLineEdit>(u"exchangeRateField"_s), Qt::Key_Return, Qt::ControlModifier);
        settle();
        // The shortcut obeys the same conditions as the button: one post when the order can be
        // saved, none otherwise.
        QTRY_COMPARE(shop.bodies(u"/api/shops/product-orders"_s).size(), canSave ? 1 : 0);
    }

    // Each card's fields belong to a product and not to a position: removing the first line moves
    // the second one up, and what was typed in it must follow.
    void cardFieldsStayWithTheirProduct()
    {
        Shop shop;
        shop.openGrid();
        shop.fillSheet(0, u"1"_s);
        shop.fillSheet(1, u"2"_s, u"3"_s);
        shop.openRecap();
        shop.type(u"transport-2"_s, u"75,5"_s);
        // A quantity of 0 is not valid, so the field keeps what was typed while the cart keeps the
        // last valid value, 2. The transport typed as 75,5 is stored as 75.5.
        shop.type(u"qty-2"_s, u"0"_s);
        QCOMPARE(productOrderCartProvider().state().at(1).transportPrice, 75.5);
        QCOMPARE(productOrderCartProvider().state().at(1).qtyOrdered, 2);
        shop.click(u"removeLine-1"_s);
        QCOMPARE(shop.find<QLineEdit>(u"transport-2"_s)->text(), u"75,5"_s);
        QCOMPARE(shop.find<QLineEdit>(u"qty-2"_s)->text(), u"0"_s);
        // 2 × 3 = 6.00: the total uses the quantity stored in the cart, not the 0 still shown in
        // the field.
        QCOMPARE(shop.text(u"purchaseTotal"_s), u"6.00"_s);
        QVERIFY(!shop.window.find<QWidget>(u"qty-1"_s));
    }

    // The scripted answers have an empty object as body, so the text shown is the application's
    // own: a general one for 400 and 404, a separate one for 401.
    void refusedSaveKeepsEverything_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("400 without message")
            << 400 << u"Une erreur s'est produite, assurez-vous des informations saisies et réessayez!"_s;
        QTest::newRow("404 without message")
            << 404 << u"Une erreur s'est produite, assurez-vous des informations saisies et réessayez!"_s;
        QTest::newRow("401") << 401 << u"Autorisation requière"_s;
    }
    void refusedSaveKeepsEverything()
    {
        QFETCH(int, status);
        QFETCH(QString, shown);
        Shop shop;
        shop.openGrid();
        shop.fillSheet(0, u"1"_s);
        shop.fillSheet(1, u"1"_s);
        auto *recap = shop.openRecap();
        QTest::keyClicks(shop.find<QLineEdit>(u"exchangeRateField"_s), u"600"_s);
        // The spaces around the note check two things: the field keeps them after the refusal,
        // while the body sent holds "lot 4" without them.
        QTest::keyClicks(shop.find<QPlainTextEdit>(u"notesField"_s), u"  lot 4  "_s);
        // A scripted answer serves one request. The first press gets the refusal, and the second
        // reaches the fake back end's usual route, which saves the order.
        shop.server.backend.script(
            FakeBackend::Method::Post, u"/shops/product-orders"_s, FakeResponse::json(Json::object(), status));
        shop.click(shop.saveButton());
        QTRY_COMPARE(shop.window.shownBar(), shown);
        // The same page object must still be on top. A recap built again would have lost the rate
        // and the notes.
        QCOMPARE(shop.window.stack->top(), recap);
        QCOMPARE(productOrderCartProvider().state().size(), 2);
        QCOMPARE(shop.find<QPlainTextEdit>(u"notesField"_s)->toPlainText(), u"  lot 4  "_s);
        // The button has to leave its busy state after a refusal, with its usual text, or the
        // order could not be sent again.
        QVERIFY(shop.saveButton()->isEnabled());
        QCOMPARE(shop.saveButton()->text(), u"Enregistrer"_s);
        // Pressed again, the same order goes anew, and succeeds.
        shop.click(shop.saveButton());
        QTRY_VERIFY(qobject_cast<ProductOrderDetailsPage *>(shop.window.stack->top()));
        const QList<QByteArray> bodies = shop.bodies(u"/api/shops/product-orders"_s);
        QCOMPARE(bodies.size(), 2);
        // Equal bodies show that the refusal changed nothing in the order: the second press builds
        // the same bytes from the cart and the fields.
        QCOMPARE(bodies.at(0), bodies.at(1));
        QVERIFY(bodies.at(0).contains(R"("exchange_rate":600.0,"notes":"lot 4")"));
    }

    // Once sent, a save must finish its work even if its page is gone: the cart is emptied and the
    // orders are read again, but no detail page is opened.
    void saveLeftWhileRunningStillReloadsAndEmptiesTheCart()
    {
        Shop shop;
        shop.openGrid();
        shop.fillSheet(0, u"1"_s);
        shop.openRecap();
        QTest::keyClicks(shop.find<QLineEdit>(u"exchangeRateField"_s), u"600"_s);
        // The answer is held for 300 ms, which leaves time for the second press and for leaving
        // the recap while the save is still running.
        shop.server.backend.script(FakeBackend::Method::Post, u"/shops/product-orders"_s,
            FakeResponse::json({{"message", "ok"}, {"order", {{"id", 9}, {"status", "pending"}}}}).delayed(300));
        // Read before the save is pressed, so that the wait below ends with the save's answer and
        // not with an earlier one.
        const int answered = shop.server.backend.answered();
        QTest::mouseClick(shop.saveButton(), Qt::LeftButton);
        // The second press falls on a busy button and must send nothing. The single body counted
        // at the end proves it.
        QTest::mouseClick(shop.saveButton(), Qt::LeftButton);
        QVERIFY(shop.saveButton()->isBusy());
        // The back button is searched under the recap, so that the press leaves this page and not
        // the one below it.
        shop.click(shop.find<AddProductOrderRecapPage>(u"addProductOrderRecapPage"_s)->findChild<BackButtonWidget *>());
        QVERIFY(!shop.window.find<QWidget>(u"addProductOrderRecapPage"_s));
        QVERIFY(shop.server.backend.waitForAnswered(answered + 1));
        QTRY_VERIFY(productOrderCartProvider().state().isEmpty());
        // The holder's first load (the save made it), then the reload that follows the save.
        QTRY_COMPARE(shop.server.count("GET", u"/api/shops/product-orders"_s), 2);
        QCOMPARE(shop.bodies(u"/api/shops/product-orders"_s).size(), 1);
        // The plain base page and the grid remain. A detail page opened by the late answer would
        // make it 3.
        QCOMPARE(shop.window.stack->depth(), 2);
    }

    // Three orders cover the cases: one dated today with a time, one dated today without a time
    // and with neither currency nor rate, and one from 2024 without lines.
    void orderListFiltersAndRows()
    {
        Shop shop;
        const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
        shop.serveOrders(Json::array({
            {{"id", 1}, {"order_date", now.toStdString()}, {"currency", "EUR"}, {"exchange_rate", 655.957},
                {"status", "pending"}, {"lines", {orderLine(1, "Riz", 2, 0, 0), orderLine(2, "Huile", 1, 0, 0)}}},
            {{"id", 2}, {"order_date", today().toStdString()}, {"currency", nullptr}, {"exchange_rate", nullptr},
                {"status", "cancelled"}, {"lines", {orderLine(3, "Sucre", 4, 0, 0)}}},
            {{"id", 3}, {"order_date", "2024-02-10"}, {"currency", "USD"}, {"exchange_rate", 600},
                {"status", "checked"}, {"lines", Json::array()}},
        }));
        shop.window.stack->replaceAll(new ProductOrdersPage);
        settle();
        // The list opens on today's orders, so two of the three are counted. A date with a time
        // and a bare date both fall on today.
        QTRY_COMPARE(shop.text(u"orderCount"_s), u"2 commandes"_s);
        QCOMPARE(shop.text(u"dateFilterLabel"_s), u"Aujourd'hui"_s);
        auto *list = shop.find<QListView>(u"orderList"_s);
        // Lives until the end of the test, so it also watches the model through the filter changes
        // and the reload that follow.
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex first = list->model()->index(0, 0);
        // The products counted are the order's lines, and the rate 655.957 is rounded to two
        // decimals.
        QCOMPARE(first.data(ProductOrderListModel::SubtitleRole).toString(), u"2 produits · EUR · taux 655.96"_s);
        QCOMPARE(first.data(ProductOrderListModel::StatusRole).toString(), u"En attente"_s);
        // 2 × 2.5 + 1 × 2.5 = 7.50, followed by the currency.
        QCOMPARE(first.data(ProductOrderListModel::TotalRole).toString(), u"7.50 EUR"_s);
        const QModelIndex second = list->model()->index(1, 0);
        // A missing currency shows as a dash and a missing rate as 0.00.
        QCOMPARE(second.data(ProductOrderListModel::SubtitleRole).toString(), u"1 produit · — · taux 0.00"_s);
        // A status without a label of its own is shown as the server sent it.
        QCOMPARE(second.data(ProductOrderListModel::StatusRole).toString(), u"cancelled"_s);
        // 4 × 2.5 = 10.00. The trailing space is expected: it stands between the amount and a
        // currency that is empty here.
        QCOMPARE(second.data(ProductOrderListModel::TotalRole).toString(), u"10.00 "_s);
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_order_list"_s).isEmpty());

        // The status chips narrow the chosen day further. The one checked order dates from 2024,
        // so under today's date that chip leaves nothing.
        shop.click(u"statusChip:En attente"_s);
        QCOMPARE(shop.text(u"orderCount"_s), u"1 commande"_s);
        shop.click(u"statusChip:Contrôlée"_s);
        QCOMPARE(shop.text(u"orderCount"_s), u"0 commande"_s);
        QVERIFY(shop.find<QWidget>(u"emptyOrders"_s)->isVisible());
        // Nothing passes the filters: the list still answers a pull down, which reloads the orders.
        auto *pull = qobject_cast<ui::PullToRefresh *>(list->parentWidget());
        // The list sits inside the pull-to-refresh widget, so both must stay visible beside the
        // empty message for the gesture to have something to act on.
        QVERIFY(pull && pull->isVisible() && list->isVisible());
        const int reads = shop.server.count("GET", u"/api/shops/product-orders"_s);
        // The drag goes 40 pixels past the distance that sets off a reload, so it does not depend
        // on the exact threshold.
        uitesting::drag(list->viewport(), QPoint(100, 20), QPoint(100, 20 + ui::PullToRefresh::pullDistance + 40));
        QTRY_COMPARE(shop.server.count("GET", u"/api/shops/product-orders"_s), reads + 1);
        QTRY_VERIFY(!pull->isRefreshing());

        // A chosen day: the label shows the day picked, and the old order is listed under it.
        shop.click(u"changeDateFilterButton"_s);
        shop.click(u"filterOption:Un jour précis"_s);
        auto *calendar = shop.find<QCalendarWidget>(u"calendar"_s);
        QVERIFY(calendar);
        calendar->setSelectedDate(QDate(2024, 2, 10));
        shop.click(u"confirmButton"_s);
        QTRY_COMPARE(shop.text(u"dateFilterLabel"_s), u"10-02-2024"_s);
        // The "Contrôlée" chip is still selected, and the order of that day is a checked one.
        // Going back to all statuses therefore changes nothing: the day still limits the list to
        // one row.
        QCOMPARE(shop.text(u"orderCount"_s), u"1 commande"_s);
        shop.click(u"statusChip:Toutes"_s);
        QCOMPARE(list->model()->rowCount(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        settle();
        auto *detail = qobject_cast<ProductOrderDetailsPage *>(shop.window.stack->top());
        QVERIFY(detail);
        // The row index is 0 but the order's id is 3, which shows that the press opens the order
        // listed in the row and not one found by position in the full list.
        QCOMPARE(detail->orderId(), 3);
    }

    // A long list's order dates are read once for the list; a chip filters again from the dates read.
    void longOrderListShowsOnceItsDatesAreRead()
    {
        Shop shop;
        Json orders = Json::array();
        // Orders 1 to 1000 are dated today and the last 100 are old. Odd ids are pending and even
        // ids are checked, which puts 500 of each among today's orders.
        for (int id = 1; id <= 1100; ++id)
            orders.push_back(
                {{"id", id}, {"order_date", id <= 1000 ? today().toStdString() : "2024-02-10"}, {"currency", "EUR"},
                    {"exchange_rate", 655.957}, {"status", id % 2 ? "pending" : "checked"}, {"lines", Json::array()}});
        shop.serveOrders(orders);
        shop.window.stack->replaceAll(new ProductOrdersPage);
        QTRY_COMPARE(shop.text(u"orderCount"_s), u"1000 commandes"_s);
        auto *list = shop.find<QListView>(u"orderList"_s);
        // Order 1 is odd and so pending. Under the "Contrôlée" chip the first row becomes order 2,
        // which the same check shows further down.
        QCOMPARE(list->model()->index(0, 0).data(ProductOrderListModel::StatusRole).toString(), u"En attente"_s);
        shop.click(u"statusChip:Contrôlée"_s);
        QCOMPARE(shop.text(u"orderCount"_s), u"500 commandes"_s);
        QCOMPARE(list->model()->index(0, 0).data(ProductOrderListModel::StatusRole).toString(), u"Contrôlée"_s);
    }

    // The home's month totals of a long list, its dates read once for the list, are those of the journal's month.
    void homeShowsTheMonthTotalsOfALongList()
    {
        Shop shop;
        // The 15 in the format is copied as it stands. It is a day that each month has, so both
        // dates are valid whatever the day the test runs on.
        const std::string thisMonth = QDate::currentDate().toString(u"yyyy-MM-15"_s).toStdString();
        const std::string lastYear = QDate::currentDate().addYears(-1).toString(u"yyyy-MM-15"_s).toStdString();
        Json transactions = Json::array();
        // Among the 600 transactions of this month, the 200 whose id is a multiple of 3 are debits
        // and the other 400 credits. With 2 paid on each, that makes 800 in and 400 out. The
        // amount of 10 would give other totals, so the test tells the two fields apart.
        for (int id = 1; id <= 1200; ++id)
            transactions.push_back({{"id", id}, {"direction", id % 3 ? "credit" : "debit"}, {"amount", 10},
                {"paid_amount", 2}, {"transaction_date", id <= 600 ? thisMonth : lastYear}});
        shop.server.backend.script(
            FakeBackend::Method::Get, u"/shops/product-sales"_s, FakeResponse::json({{"transactions", transactions}}));
        shop.window.stack->replaceAll(new HomeStorePage);
        QTRY_COMPARE(shop.text(u"monthIncome"_s), u"800 FCFA"_s);
        QCOMPARE(shop.text(u"monthExpenses"_s), u"400 FCFA"_s);
    }

    void detailByStatus_data()
    {
        QTest::addColumn<Json>("order");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("payment");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("lines");
        // The orders below are copies of this one, each changed in what its status calls for. The
        // notes hold spaces alone, to check that they count as none.
        const Json base = {{"id", 5}, {"order_date", "2025-03-05"}, {"currency", "EUR"}, {"exchange_rate", 1.5},
            {"notes", "   "}, {"lines", {orderLine(1, "Riz", 2, 2, 0)}}};
        Json pending = base;
        pending["status"] = "pending";
        Json received = base;
        received["status"] = "received";
        // Without lines, this row also covers the "0 ligne" text and the card that stands in for
        // the list.
        received["lines"] = Json::array();
        Json checked = base;
        checked["status"] = "checked";
        // A checked order without a reception date gets a notice that names no day.
        checked["received_date"] = nullptr;
        // The second line has no product, so the page must be able to show a line whose product is
        // null.
        checked["lines"].push_back(orderLine(2, nullptr, 1, 0, 1));
        QTest::newRow("pending") << pending << u"À contrôler"_s << true << false << QString() << u"1 ligne"_s;
        // This status has no label of its own: the pill shows it as received, and the page offers
        // neither the check nor the payment.
        QTest::newRow("received") << received << u"received"_s << false << false << QString() << u"0 ligne"_s;
        QTest::newRow("checked without date")
            << checked << u"Contrôlée"_s << false << true << u"Cette commande a déjà été contrôlée."_s << u"2 lignes"_s;
    }
    void detailByStatus()
    {
        QFETCH(Json, order);
        QFETCH(QString, pill);
        QFETCH(bool, control);
        QFETCH(bool, payment);
        QFETCH(QString, notice);
        QFETCH(QString, lines);
        Shop shop;
        shop.serveOrders(Json::array({order}));
        shop.window.stack->replaceAll(new ProductOrderDetailsPage(5));
        QTRY_COMPARE(shop.text(u"orderStatus"_s), pill);
        // The button and the card are checked by presence, since the page leaves them out when
        // they do not apply.
        QCOMPARE(bool(shop.window.find<QWidget>(u"controlOrderButton"_s)), control);
        QCOMPARE(bool(shop.window.find<QWidget>(u"orderPaymentCard"_s)), payment);
        // The label is absent unless the order is checked, so it is looked for before its text is
        // read, and its absence stands for the empty notice.
        QCOMPARE(shop.window.find<QLabel>(u"checkedText"_s) ? shop.text(u"checkedText"_s) : QString(), notice);
        QCOMPARE(shop.text(u"lineCount"_s), lines);
        QCOMPARE(bool(shop.window.find<QWidget>(u"noLinesCard"_s)), lines == u"0 ligne"_s);
        // Blank notes show no row; the rate has two decimals.
        QVERIFY(!shop.window.find<QLabel>(u"value:Notes"_s));
        QCOMPARE(shop.text(u"value:Taux de change"_s), u"1.50"_s);
        if (payment)
            QCOMPARE(shop.text(u"value:Date réception"_s), u"—"_s);
    }

    void paymentSection_data()
    {
        QTest::addColumn<Json>("transaction");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<bool>("button");
        // Builds a transaction of the given amount with one entry for each payment. The sum of
        // those entries decides the status and what remains: 250 paid on 1000 leaves 750.
        const auto paying = [](double amount, QList<double> payments) {
            Json list = Json::array();
            for (const double paid : payments)
                list.push_back({{"id", 1}, {"amount", paid}, {"payment_date", "2025-03-06"}});
            // The transaction's own paid amount says otherwise: only its payments count here.
            return Json {
                {"id", 40}, {"direction", "debit"}, {"amount", amount}, {"paid_amount", 999}, {"payments", list}};
        };
        // An amount of 0 has a sentence of its own, although the pill still reads "Impayée", and
        // there is nothing to add a payment for.
        QTest::newRow("nothing to pay") << paying(0, {}) << u"Aucun montant à régler"_s << u"Impayée"_s << u"0 FCFA"_s
                                        << false;
        QTest::newRow("unpaid") << paying(1000, {}) << u"Commande impayée"_s << u"Impayée"_s << u"1000 FCFA"_s << true;
        QTest::newRow("partly paid") << paying(1000, {250}) << u"Commande partiellement payée"_s << u"Partielle"_s
                                     << u"750 FCFA"_s << true;
        QTest::newRow("paid in two") << paying(1000, {400, 600}) << u"Commande soldée"_s << u"Payée"_s << u"0 FCFA"_s
                                     << false;
        // Paying 1200 on 1000 counts as settled, and what remains stops at 0 instead of going to
        // -200.
        QTest::newRow("overpaid") << paying(1000, {1200}) << u"Commande soldée"_s << u"Payée"_s << u"0 FCFA"_s << false;
    }
    void paymentSection()
    {
        QFETCH(Json, transaction);
        QFETCH(QString, status);
        QFETCH(QString, pill);
        QFETCH(QString, remaining);
        QFETCH(bool, button);
        Shop shop;
        Json order = {{"id", 5}, {"order_date", "2025-03-05"}, {"received_date", "2025-03-07"}, {"status", "checked"},
            {"lines", Json::array()}};
        // The two scripted answers are used in the order they are added: the first holds the order
        // without its transaction, the second the same order with it. The transaction must be set
        // between the two calls.
        shop.server.backend.script(
            FakeBackend::Method::Get, u"/shops/product-orders"_s, FakeResponse::json({{"orders", {order}}}));
        order["transaction"] = transaction;
        shop.server.backend.script(
            FakeBackend::Method::Get, u"/shops/product-orders"_s, FakeResponse::json({{"orders", {order}}}));
        shop.window.stack->replaceAll(new ProductOrderDetailsPage(5));
        // The first answer has no transaction.
        QTRY_VERIFY(shop.window.find<QWidget>(u"orderPaymentCard"_s));
        // The card is already there for a checked order, but without a transaction it has no
        // status to show.
        QVERIFY(!shop.window.find<QLabel>(u"paymentStatus"_s));
        // The reload is asked of the provider and not through the page, so the status appearing
        // proves that the open page follows the provider's state.
        productOrderProvider().getAllProductOrders();
        QTRY_VERIFY(shop.window.find<QLabel>(u"paymentStatus"_s));
        QCOMPARE(shop.text(u"paymentStatus"_s), status);
        QCOMPARE(shop.text(u"paymentPill"_s), pill);
        QCOMPARE(shop.text(u"paymentRemaining"_s), remaining);
        QCOMPARE(bool(shop.window.find<QWidget>(u"addPaymentButton"_s)), button);
        QCOMPARE(shop.text(u"checkedText"_s), u"Commande contrôlée le 07-03-2025."_s);
    }

    // The orders that cannot be loaded say so, on the list and on an order's detail, whose "Réessayer" loads them
    // again and then shows the order; never an empty list or "Commande introuvable.".
    void aFailedOrderLoadShowsItsError_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::newRow("the order list") << false;
        QTest::newRow("an order's detail") << true;
    }
    void aFailedOrderLoadShowsItsError()
    {
        QFETCH(bool, detail);
        Shop shop;
        // These are the orders that the server holds behind the scripted failure. The first load
        // gets the error, and the retry then finds order 5.
        shop.serveOrders(Json::array({{{"id", 5}, {"order_date", "2025-03-05"}, {"currency", "EUR"},
            {"exchange_rate", 1.5}, {"status", "pending"}, {"lines", {orderLine(1, "Riz", 2, 2, 0)}}}}));
        shop.server.backend.script(
            FakeBackend::Method::Get, u"/shops/product-orders"_s, FakeResponse::message(u"Panne"_s, 500));
        if (detail)
            shop.window.stack->replaceAll(new ProductOrderDetailsPage(5));
        else
            shop.window.stack->replaceAll(new ProductOrdersPage);
        auto *body = shop.find<ui::AsyncValueView>(detail ? u"orderDetailBody"_s : u"orderBody"_s);
        QTRY_COMPARE(body->state(), ui::AsyncValueView::State::Error);
        // The expected text is taken from the provider, so the test checks that the page shows the
        // error the load ended with, whatever its wording.
        const QString error = productOrderProvider().state().errorText();
        QVERIFY(!error.isEmpty());
        auto *shown = body->findChild<QLabel *>(u"errorText"_s);
        QVERIFY(shown);
        QVERIFY2(shown->text().contains(error), qPrintable(shown->text()));
        // The checks of the retry concern the detail alone, so the row of the list ends here.
        if (!detail)
            return;
        QVERIFY(shown->text().startsWith(u"Impossible de charger la commande.\n"_s));
        auto *retry = body->findChild<ui::Button *>(u"retryButton"_s);
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), u"Réessayer"_s);
        const int loads = shop.server.count("GET", u"/api/shops/product-orders"_s);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(body->state(), ui::AsyncValueView::State::Data);
        // One press makes exactly one more read, and the page then goes from the error to the
        // order.
        QCOMPARE(shop.server.count("GET", u"/api/shops/product-orders"_s), loads + 1);
        QTRY_VERIFY(shop.window.find<QWidget>(u"orderHeaderCard"_s));
    }

    // No order has the id 0, so the load succeeds and the page ends in its empty state, which is
    // distinct from the error state of a failed load.
    void unknownOrderIsNotFound()
    {
        Shop shop;
        shop.window.stack->replaceAll(new ProductOrderDetailsPage(0));
        auto *body = shop.find<ui::AsyncValueView>(u"orderDetailBody"_s);
        QTRY_COMPARE(body->state(), ui::AsyncValueView::State::Empty);
    }

    // The order has 5 of the first line and 3 of the second. An empty message means that the check
    // is accepted.
    void receptionCheckRefusesLineByLine_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::newRow("as ordered") << u"5"_s << u"3"_s << QString();
        // 0 is a valid quantity here, unlike in the cart: an order can arrive with nothing in it.
        QTest::newRow("nothing received") << u"0"_s << u"0"_s << QString();
        // 4 is above the 3 ordered, while the first line is right, so a fault on a later line is
        // enough to stop the check.
        QTest::newRow("too many on the second")
            << u"5"_s << u"4"_s << u"La quantité reçue ne peut pas dépasser la quantité commandée."_s;
        // Both lines are wrong, the first empty and the second above 3. The message shown is the
        // first line's, so lines are checked in order and the check stops at the first fault.
        QTest::newRow("the first fault decides")
            << QString() << u"9"_s << u"Veuillez saisir une quantité reçue valide."_s;
        // Twenty digits do not fit in a 64-bit integer, whose limit is 9223372036854775807. The
        // text is refused as unreadable and not as more than was ordered.
        QTest::newRow("beyond 64 bits") << u"99999999999999999999"_s << u"1"_s
                                        << u"Veuillez saisir une quantité reçue valide."_s;
    }
    void receptionCheckRefusesLineByLine()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        Shop shop;
        shop.serveOrders(Json::array({{{"id", 5}, {"order_date", "2025-03-05"}, {"status", "pending"},
            {"lines", {orderLine(11, "Riz", 5, 0, 0), orderLine(12, "Huile", 3, 0, 0)}}}}));
        shop.window.stack->replaceAll(new ProductOrderDetailsPage(5));
        shop.click(u"controlOrderButton"_s);
        shop.type(u"receivedQty-0"_s, first);
        shop.type(u"receivedQty-1"_s, second);
        shop.click(u"submitControlButton"_s);
        if (message.isEmpty()) {
            QTRY_COMPARE(shop.bodies(u"/api/shops/product-orders/5/check"_s).size(), 1);
            QTRY_VERIFY(!shop.window.find<QWidget>(u"controlProductOrderSheet"_s));
            return;
        }
        QTRY_COMPARE(shop.window.shownBar(), message);
        // The refusal comes before any request: the message is shown and nothing was posted.
        QVERIFY(shop.bodies(u"/api/shops/product-orders/5/check"_s).isEmpty());
        QCOMPARE(shop.find<QLineEdit>(u"receivedQty-0"_s)->text(), first.left(first.size()));
    }

    void receptionCheckAllReceivedAndRefusal()
    {
        Shop shop;
        shop.serveOrders(Json::array({{{"id", 5}, {"order_date", "2025-03-05"}, {"status", "pending"},
            {"lines", {orderLine(11, "Riz", 5, 0, 0), orderLine(12, nullptr, 3, 0, 0)}}}}));
        shop.window.stack->replaceAll(new ProductOrderDetailsPage(5));
        shop.click(u"controlOrderButton"_s);
        // Fills each field with the quantity ordered, 5 and 3, including the line whose product is
        // null.
        shop.click(u"allReceivedButton"_s);
        QCOMPARE(shop.find<QLineEdit>(u"receivedQty-1"_s)->text(), u"3"_s);
        // Refuses the first check alone. The second press gets the fake back end's usual answer.
        shop.server.backend.script(
            FakeBackend::Method::Post, u"/shops/product-orders/5/check"_s, FakeResponse::json(Json::object(), 401));
        shop.click(u"submitControlButton"_s);
        QTRY_COMPARE(shop.window.shownBar(), u"Autorisation requière"_s);
        // After the refusal the sheet stays open, its fields can be edited again and they keep
        // their quantities.
        QVERIFY(shop.find<QLineEdit>(u"receivedQty-0"_s)->isEnabled());
        QCOMPARE(shop.find<QLineEdit>(u"receivedQty-0"_s)->text(), u"5"_s);
        // Sent again: every line with its ordered quantity.
        shop.click(u"submitControlButton"_s);
        QTRY_VERIFY(!shop.window.find<QWidget>(u"controlProductOrderSheet"_s));
        // The refused check was recorded too, so the last body is the one of the second press.
        QCOMPARE(shop.bodies(u"/api/shops/product-orders/5/check"_s).last(),
            QByteArray(R"({"received_date":")" + today().toLatin1()
                + R"(","lines":[{"id":11,"qty_received":5},{"id":12,"qty_received":3}]})"));
    }

    // The sheet can be opened on an order without lines, but submitting it shows a message and
    // posts nothing.
    void receptionCheckOfAnOrderWithoutLines()
    {
        Shop shop;
        shop.serveOrders(
            Json::array({{{"id", 5}, {"order_date", "2025-03-05"}, {"status", "pending"}, {"lines", Json::array()}}}));
        shop.window.stack->replaceAll(new ProductOrderDetailsPage(5));
        shop.click(u"controlOrderButton"_s);
        shop.click(u"submitControlButton"_s);
        QTRY_COMPARE(shop.window.shownBar(), u"Aucune ligne à contrôler."_s);
        QVERIFY(shop.bodies(u"/api/shops/product-orders/5/check"_s).isEmpty());
    }

    void homeShowsTheMonthTotals()
    {
        Shop shop;
        const std::string thisMonth = QDate::currentDate().toString(u"yyyy-MM-15"_s).toStdString();
        const std::string lastYear = QDate::currentDate().addYears(-1).toString(u"yyyy-MM-15"_s).toStdString();
        // The first answer has a credit and a debit of this month and a credit of last year, each
        // with its own paid amount. The second answer, scripted below, is the failure that the
        // refresh button will meet.
        shop.server.backend.script(FakeBackend::Method::Get, u"/shops/product-sales"_s,
            FakeResponse::json({{"transactions",
                {{{"id", 1}, {"direction", "credit"}, {"amount", 1000}, {"paid_amount", 400},
                     {"transaction_date", thisMonth}},
                    {{"id", 2}, {"direction", "debit"}, {"amount", 900}, {"paid_amount", 1234.5},
                        {"transaction_date", thisMonth}},
                    {{"id", 3}, {"direction", "credit"}, {"amount", 900}, {"paid_amount", 900},
                        {"transaction_date", lastYear}}}}}));
        shop.server.backend.script(
            FakeBackend::Method::Get, u"/shops/product-sales"_s, FakeResponse::json(Json::object(), 500));
        shop.window.stack->replaceAll(new HomeStorePage);
        // The income is the 400 paid and not the 1000 due, and last year's 900 is left out. The
        // 1234.5 paid on the debit is rounded to 1235.
        QTRY_COMPARE(shop.text(u"monthIncome"_s), u"400 FCFA"_s);
        QCOMPARE(shop.text(u"monthExpenses"_s), u"1235 FCFA"_s);
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_home"_s).isEmpty());

        // Uses up the scripted 500: after a failed reload the home says that the totals are
        // unavailable.
        shop.click(u"refreshButton"_s);
        QTRY_VERIFY(shop.find<QLabel>(u"totalsUnavailable"_s)->isVisible());
        shop.click(u"menuTile:Commandes"_s);
        QVERIFY(qobject_cast<ProductOrdersPage *>(shop.window.stack->top()));
        shop.window.stack->pop();
        // Lets the home come back to the top before its next button is pressed.
        settle();
        shop.click(u"newOrderButton"_s);
        QVERIFY(qobject_cast<AddProductOrderPage *>(shop.window.stack->top()));
    }
};

// Supplies main(), with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPurchaseOrderScreens)
#include "tst_purchase_order_screens.moc"
