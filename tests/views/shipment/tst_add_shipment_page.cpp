// The article step of a new shipment: the quantity sheet's starting values, the quantities and prices it takes
// into the cart or refuses, its steppers, the tiles' badges and the cart bar, and the search.

#include "app/providers/shipment_cart_provider.h"
#include "app/views/shipment/add_shipment_page.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/button.h"
#include "platform/ui/overlay.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;

namespace {

using Json = nlohmann::ordered_json;

// The braces fill Article's members in their declared order, so a reordered struct would need this
// line changed.
Article article(qint64 id, const QString &name, double price)
{
    return Article {id, name, price};
}

/** The article step pushed over a base page, the catalogue (fixture or given) loaded. */
struct Step
{
    // The catalogue and the cart are set before the page is created, so that its first load
    // already meets them. Without a given catalogue the fake back end's own articles are used, the
    // first of which has id 1.
    explicit Step(std::optional<Json> articles = std::nullopt, QList<ShipmentCartLine> cart = {})
    {
        if (articles)
            server.backend.store().set(u"articles"_s, *articles);
        // Mind the argument order: the call takes departure, price, arrival, while a
        // ShipmentCartLine is written departure, arrival, price. The line {…, 12, 4, 300} thus
        // means 12 leaving, 4 arrived, at 300 each.
        for (const ShipmentCartLine &line : cart)
            shipmentCartProvider().addOrUpdate(line.article, line.qtyDeparture, line.unitPrice, line.qtyArrival);
        window.stack->replaceAll(new QWidget);
        window.stack->pushPage(new AddShipmentPage);
        settle();
        // The articles arrive asynchronously, so the constructor waits for the loaded state; the
        // helpers that index grid rows need it.
        QTRY_COMPARE(body()->state(), ui::AsyncValueView::State::Data);
    }
    ~Step()
    {
        // A refused entry leaves the sheet open, so the overlays are closed and settled here,
        // while the window and the back end still exist.
        ui::Overlay::closeAll(window.window.get());
        settle();
    }

    QListView *grid() const { return window.find<QListView>(u"articleGrid"_s); }
    ui::AsyncValueView *body() const { return window.find<ui::AsyncValueView>(u"articleBody"_s); }
    // The tiles in model order, each as its name, followed by its count in brackets when the model
    // gives one: "Ciment 50 kg" without a cart line, "Ciment 50 kg (10)" with one of 10.
    QStringList tiles() const
    {
        QStringList tiles;
        for (int row = 0; row < grid()->model()->rowCount(); ++row) {
            const QModelIndex index = grid()->model()->index(row, 0);
            const QVariant count = index.data(AddShipmentPage::CountRole);
            tiles << index.data().toString() + (count.isValid() ? u" ("_s + count.toString() + u")"_s : QString());
        }
        return tiles;
    }
    void tapTile(int row)
    {
        // visualRect() is in viewport coordinates, which is why the click goes to the viewport and
        // not to the view itself.
        const QModelIndex index = grid()->model()->index(row, 0);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
        settle();
    }
    // Null while no sheet is open; the tests use that to tell whether a submit closed it. The
    // field helpers below need an open sheet, as they are used without a null check.
    ArticleQuantitySheet *sheet() const { return window.find<ArticleQuantitySheet>(u"articleQuantitySheet"_s); }
    QLineEdit *qty() const { return window.find<QLineEdit>(u"qtyField"_s); }
    QLineEdit *price() const { return window.find<QLineEdit>(u"priceField"_s); }
    QString total() const { return window.find<QLabel>(u"sheetTotal"_s)->text(); }
    ui::Button *submit() const { return window.find<ui::Button>(u"submitButton"_s); }
    // Both fields start with a value and keyClicks() inserts at the cursor, so each is cleared
    // first. An empty argument types nothing and leaves its field empty, which the "empty
    // quantity" and "empty price" rows use.
    void setTexts(const QString &quantity, const QString &unitPrice)
    {
        qty()->clear();
        QTest::keyClicks(qty(), quantity);
        price()->clear();
        QTest::keyClicks(price(), unitPrice);
    }
    QWidget *cartBar() const { return window.find<QWidget>(u"cartBar"_s); }

    // Declared before the window so that it is destroyed after it: pages still alive during the
    // teardown keep their back end.
    Backend server;
    Window window;
};

} // namespace

class TestAddShipmentPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every data row, not just once per test method.
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    // Runs after the test method has returned, hence after its local Step has closed the overlays
    // and destroyed its window.
    void cleanup() { QVERIFY(noWindowLeft()); }

    void sheetStartsFromTheCartLineOrTheArticle_data()
    {
        QTest::addColumn<double>("defaultPrice");
        QTest::addColumn<bool>("inCart");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<QString>("button");
        // 2500.6 is shown as 2501: the proposed price is a whole number, rounded to the nearest.
        QTest::newRow("not in the cart: 1 at the rounded price")
            << 2500.6 << false << u"1"_s << u"2501"_s << u"Ajouter au chargement"_s;
        QTest::newRow("no indicative price") << 0.0 << false << u"1"_s << u"0"_s << u"Ajouter au chargement"_s;
        // The line's 12 and 300 win over the defaults 1 and 2501, and the button offers an update
        // instead of an addition.
        QTest::newRow("in the cart: its quantity and price")
            << 2500.6 << true << u"12"_s << u"300"_s << u"Mettre à jour"_s;
    }
    void sheetStartsFromTheCartLineOrTheArticle()
    {
        QFETCH(double, defaultPrice);
        QFETCH(bool, inCart);
        QFETCH(QString, quantity);
        QFETCH(QString, unitPrice);
        QFETCH(QString, button);
        QList<ShipmentCartLine> cart;
        if (inCart)
            cart << ShipmentCartLine {article(7, u"Riz"_s, defaultPrice), 12, 4, 300};
        // Json::array makes the outer list an array for certain; inside it, the list of name and
        // value pairs becomes one object. Its id, name and price match those of the cart line
        // above.
        Step step(Json::array({{{"id", 7}, {"name", "Riz"}, {"default_price", defaultPrice}}}), cart);
        step.tapTile(0);
        QVERIFY(step.sheet());
        QCOMPARE(step.qty()->text(), quantity);
        QCOMPARE(step.price()->text(), unitPrice);
        QCOMPARE(step.submit()->text(), button);
        // Dismissed, the sheet leaves the cart as it was.
        ui::Overlay::closeAll(step.window.window.get());
        settle();
        // Opening the sheet on an article outside the cart must not add a line by itself, so the
        // count stays 0 there.
        QCOMPARE(shipmentCartProvider().state().size(), inCart ? 1 : 0);
    }

    void quantityAndPriceAreTakenOrRefused_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qint64>("cartQuantity");
        QTest::addColumn<double>("cartPrice");
        QTest::newRow("decimal comma read as a point") << u"3"_s << u"1500,5"_s << true << qint64(3) << 1500.5;
        // The limits differ: a price of 0 is accepted, a quantity of 0 is not. Blanks around the
        // number are ignored.
        QTest::newRow("blanks around, free transport") << u" 2 "_s << u"0"_s << true << qint64(2) << 0.0;
        // In the refused rows the last two columns are not compared, since the test returns before
        // reading them.
        QTest::newRow("quantity 0") << u"0"_s << u"100"_s << false << qint64(0) << 0.0;
        QTest::newRow("negative quantity") << u"-1"_s << u"100"_s << false << qint64(0) << 0.0;
        QTest::newRow("quantity with letters") << u"12a"_s << u"100"_s << false << qint64(0) << 0.0;
        QTest::newRow("decimal quantity") << u"1.5"_s << u"100"_s << false << qint64(0) << 0.0;
        QTest::newRow("empty quantity") << QString() << u"100"_s << false << qint64(0) << 0.0;
        QTest::newRow("price with letters") << u"2"_s << u"abc"_s << false << qint64(0) << 0.0;
        QTest::newRow("negative price") << u"2"_s << u"-5"_s << false << qint64(0) << 0.0;
        QTest::newRow("empty price") << u"2"_s << QString() << false << qint64(0) << 0.0;
    }
    void quantityAndPriceAreTakenOrRefused()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, unitPrice);
        QFETCH(bool, taken);
        QFETCH(qint64, cartQuantity);
        QFETCH(double, cartPrice);
        // The cart has to be empty at the start of each row, since both branches check its exact
        // content.
        Step step;
        step.tapTile(0);
        step.setTexts(quantity, unitPrice);
        QTest::mouseClick(step.submit(), Qt::LeftButton);
        settle();
        const QList<ShipmentCartLine> cart = shipmentCartProvider().state();
        // A refusal shows the message, keeps the sheet open for correction and leaves the cart
        // untouched.
        if (!taken) {
            QCOMPARE(step.window.shownBar(), u"Vérifiez les quantités et le prix."_s);
            QVERIFY(step.sheet());
            QVERIFY(cart.isEmpty());
            return;
        }
        QVERIFY(!step.sheet());
        QCOMPARE(cart.size(), 1);
        QCOMPARE(cart[0].article.id, std::optional<qint64>(1));
        QCOMPARE(cart[0].qtyDeparture, cartQuantity);
        QCOMPARE(cart[0].unitPrice, cartPrice);
        // The sheet asks only for the departing quantity; a new line starts with nothing arrived.
        QCOMPARE(cart[0].qtyArrival, qint64(0));
    }

    void stepsAndTotalFollowTheTyping()
    {
        Step step;
        step.tapTile(0);
        step.setTexts(u"3"_s, u"1000"_s);
        QCOMPARE(step.total(), u"3000 FCFA"_s);
        step.setTexts(u"1"_s, u"1000"_s);
        // The quantity is already 1, the lowest the stepper goes to, so this click changes
        // nothing.
        QTest::mouseClick(step.window.find<QToolButton>(u"decrementButton"_s), Qt::LeftButton);
        QCOMPARE(step.qty()->text(), u"1"_s);
        // Two clicks up from 1 give 3, one click down gives 2, and the total follows to 2 x 1000.
        QTest::mouseClick(step.window.find<QToolButton>(u"incrementButton"_s), Qt::LeftButton);
        QTest::mouseClick(step.window.find<QToolButton>(u"incrementButton"_s), Qt::LeftButton);
        QCOMPARE(step.qty()->text(), u"3"_s);
        QTest::mouseClick(step.window.find<QToolButton>(u"decrementButton"_s), Qt::LeftButton);
        QCOMPARE(step.qty()->text(), u"2"_s);
        QCOMPARE(step.total(), u"2000 FCFA"_s);
        // An unreadable text counts as 1 for the steppers, and the total waits for readable values.
        step.setTexts(u"12a"_s, u"1500,5"_s);
        // The price is readable here, but "12a" is not, and one unreadable value is enough to keep
        // the total at 0.
        QCOMPARE(step.total(), u"0 FCFA"_s);
        QTest::mouseClick(step.window.find<QToolButton>(u"incrementButton"_s), Qt::LeftButton);
        QCOMPARE(step.qty()->text(), u"2"_s);
        // "12a" counted as 1 and stepped up gives 2, and 2 x 1500.5 is 3001.
        QCOMPARE(step.total(), u"3001 FCFA"_s);
    }

    void badgesAndCartBarFollowTheCart()
    {
        Step step;
        QCOMPARE(step.tiles(), (QStringList {u"Sac de riz 50 kg"_s, u"Carton d'huile"_s, u"Ciment 50 kg"_s}));
        // Attached before the cart changes, the tester checks the model's signals and indexes
        // during every later update and reports a breach as a test failure.
        QAbstractItemModelTester tester(step.grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!step.cartBar()->isVisible());

        step.tapTile(1);
        step.setTexts(u"4"_s, u"2500"_s);
        QTest::mouseClick(step.submit(), Qt::LeftButton);
        settle();
        QVERIFY(step.cartBar()->isVisible());
        // The bar counts lines, not units: 4 cartons make "1 article", and the second line brings
        // the plural.
        QCOMPARE(step.window.find<QLabel>(u"cartCount"_s)->text(), u"1 article"_s);
        step.tapTile(2);
        step.setTexts(u"10"_s, u"4000"_s);
        QTest::mouseClick(step.submit(), Qt::LeftButton);
        settle();
        QCOMPARE(step.tiles(), (QStringList {u"Sac de riz 50 kg"_s, u"Carton d'huile (4)"_s, u"Ciment 50 kg (10)"_s}));
        QCOMPARE(step.window.find<QLabel>(u"cartCount"_s)->text(), u"2 articles"_s);
        QVERIFY(!saveScreenshot(*step.window.window, u"views_add_shipment_page"_s).isEmpty());

        // Reopened, the line is updated in place.
        step.tapTile(1);
        QCOMPARE(step.submit()->text(), u"Mettre à jour"_s);
        step.setTexts(u"6"_s, u"2600"_s);
        QTest::mouseClick(step.submit(), Qt::LeftButton);
        settle();
        QCOMPARE(shipmentCartProvider().state().size(), 2);
        // The updated line keeps its place at index 0, and its quantity is replaced by 6, not
        // raised to 10.
        QCOMPARE(shipmentCartProvider().state()[0].qtyDeparture, qint64(6));
        QCOMPARE(shipmentCartProvider().state()[0].unitPrice, 2600.0);
        QCOMPARE(step.tiles().at(1), u"Carton d'huile (6)"_s);
    }

    void searchFiltersByName()
    {
        // The third article has a null name: it must load without a warning and be counted when no
        // filter is set.
        Step step(Json::parse(R"([{"id": 1, "name": "Cartons", "default_price": 0},
            {"id": 2, "name": "Riz", "default_price": 0}, {"id": 3, "name": null, "default_price": 0}])"));
        QTest::mouseClick(step.window.find<QToolButton>(u"startSearchButton"_s), Qt::LeftButton);
        auto *search = step.window.find<QLineEdit>(u"articleSearchField"_s);
        QVERIFY(search->isVisible());
        // Capitals find "Cartons", so the match ignores case; the nameless article does not match.
        QTest::keyClicks(search, u"CAR"_s);
        QCOMPARE(step.tiles(), QStringList {u"Cartons"_s});
        search->clear();
        QTest::keyClicks(search, u"sucre"_s);
        QCOMPARE(step.body()->state(), ui::AsyncValueView::State::Empty);
        // Ending the search hides the field and also clears its text; otherwise the leftover
        // "sucre" would go on filtering out all three tiles.
        QTest::mouseClick(step.window.find<QToolButton>(u"stopSearchButton"_s), Qt::LeftButton);
        QVERIFY(!search->isVisible());
        QCOMPARE(search->text(), QString());
        QCOMPARE(step.tiles().size(), 3);
    }
};

// Supplies main() with the application object that initTestCase() needs. The .moc include must
// follow, because a Q_OBJECT class declared in a .cpp file has its meta-object code compiled with
// that file.
QTEST_MAIN(TestAddShipmentPage)
#include "tst_add_shipment_page.moc"
