// The shipment cart, the purchase-order cart, the sale cart and the customer selection: what each operation leaves in
// the holder, and that an operation that changes nothing (a position outside the list) tells no watcher
// and keeps the very list a screen read before.

#include "app/models/json_body.h"
#include "app/providers/select_customer_provider.h"
#include "app/providers/shipment_cart_provider.h"
#include "app/providers/store/product_order_cart_provider.h"
#include "app/providers/store/product_sale_cart_provider.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The id is optional because the rows below also need an article that has none. The default price
// stays 0 in all calls but one, the rename row, which passes 999 so that a line priced from the
// article instead of from addOrUpdate's own argument would show.
Article article(std::optional<qint64> id, const QString &name, double defaultPrice = 0)
{
    Article made;
    made.id = id;
    made.name = name;
    made.defaultPrice = defaultPrice;
    return made;
}

Product product(std::optional<qint64> id, const QString &name)
{
    Product made;
    made.id = id;
    made.name = name;
    return made;
}

/** "Riz 10/2@100": article name, departure/arrival quantities, unit price. */
QString describe(const QList<ShipmentCartLine> &lines)
{
    // A double goes through arg with six significant digits, so 250.5 prints as written while
    // 1000000 would print as 1e+06; keep the prices in the rows short. Each arg fills the lowest
    // marker left, so a name containing %2 would swallow the next value.
    QStringList parts;
    for (const ShipmentCartLine &line : lines)
        parts << u"%1 %2/%3@%4"_s.arg(line.article.name.value_or(u"?"_s))
                     .arg(line.qtyDeparture)
                     .arg(line.qtyArrival)
                     .arg(line.unitPrice);
    return parts.join(u", ");
}

/** "Sac x3 p1.5 t2 s4": product name, quantity, purchase, transport and sale prices. */
QString describe(const QList<ProductOrderCartLine> &lines)
{
    QStringList parts;
    for (const ProductOrderCartLine &line : lines)
        parts << u"%1 x%2 p%3 t%4 s%5"_s.arg(line.product.name.value_or(u"?"_s))
                     .arg(line.qtyOrdered)
                     .arg(line.purchasePriceForeign)
                     .arg(line.transportPrice)
                     .arg(line.salePrice);
    return parts.join(u", ");
}

Product saleProduct(std::optional<qint64> id, const QString &name, double defaultSalePrice)
{
    // The default sale price is the price addProduct gives to a new line, and so the unit price
    // that the sale rows expect.
    Product made = product(id, name);
    made.defaultSalePrice = defaultSalePrice;
    return made;
}

/** "Sac x2@1500=3000 | 1:2": each line's product, quantity, unit price and total, then the tiles' counts. */
QString describe(const ProductSaleCartState &cart)
{
    // Lines and counts are printed apart because they can differ: after setQuantity(1, 0) the line
    // still reads x2 while product 1 has gone from the counts. The bar is written even when both
    // sides are empty, so a cleared cart reads " | ".
    QStringList lines;
    for (const ProductSaleCartLine &line : cart.lines)
        lines << u"%1 x%2@%3=%4"_s.arg(line.name).arg(line.quantity).arg(line.unitPrice).arg(line.totalPrice);
    QStringList counts;
    for (const auto &[id, count] : cart.counts)
        counts << u"%1:%2"_s.arg(id.value_or(-1)).arg(count);
    return lines.join(u", ") + u" | "_s + counts.join(u' ');
}

using ShipmentCartOp = std::function<void(ShipmentCartNotifier &)>;
using OrderCartOp = std::function<void(ProductOrderCartNotifier &)>;
using SaleCartOp = std::function<void(ProductSaleCartNotifier &)>;

// A marker that describe never yields for the carts built here. An empty text could not serve,
// since it is what a cleared shipment or order cart gives.
const QString unchanged = u"<unchanged>"_s;
// Must stay equal to what filledShipmentCart builds. Sucre and Huile show 0 after the slash
// because they are added without an arrival quantity.
const QString threeLines = u"Riz 10/2@100, Sucre 20/0@200, Huile 30/0@300"_s;

} // namespace

// The test tables carry their values through Qt's meta-type system, so addColumn and QFETCH need
// these function types known to it. The macro specialises a Qt template and has to stand outside
// any namespace.
Q_DECLARE_METATYPE(ShipmentCartOp)
Q_DECLARE_METATYPE(OrderCartOp)
Q_DECLARE_METATYPE(SaleCartOp)

class TestCarts : public QObject
{
    Q_OBJECT

private:
    // Qt Test calls init and cleanup around each data row as well as each plain test, so the scope
    // is new for each of them. The fixtures rely on that: they add to whatever the provider's
    // holder contains, and the expected texts fit only a holder that started empty.
    std::optional<state::ScopeOverride> _scope;

    /** Riz (with an arrival quantity, as on the add-lines screen), Sucre, Huile. */
    ShipmentCartNotifier &filledShipmentCart()
    {
        // The order of the calls fixes the positions the rows use: Riz 0, Sucre 1, Huile 2. On a
        // cart that already held one of these ids, addOrUpdate would change that line where it
        // stands instead of appending.
        auto &cart = shipmentCartProvider();
        cart.addOrUpdate(article(1, u"Riz"_s), 10, 100, 2);
        cart.addOrUpdate(article(2, u"Sucre"_s), 20, 200);
        cart.addOrUpdate(article(3, u"Huile"_s), 30, 300);
        return cart;
    }

    /** Sac tapped twice, then Riz once. */
    ProductSaleCartNotifier &filledSaleCart()
    {
        // The two taps on Sac give quantity 2 and total 3000. Its second tap comes after Riz, yet
        // Sac stays first, so the fixture also shows that a tap does not move a line.
        auto &cart = productSaleCartProvider();
        cart.addProduct(saleProduct(1, u"Sac"_s, 1500));
        cart.addProduct(saleProduct(2, u"Riz"_s, 250.5));
        cart.addProduct(saleProduct(1, u"Sac"_s, 1500));
        return cart;
    }

private Q_SLOTS:
    void init() { _scope.emplace(); }
    void cleanup() { _scope.reset(); }

    void shipmentCartOperations_data()
    {
        // The lambdas are wrapped in ShipmentCartOp because the type streamed into a row must be
        // exactly the type of its column; a bare lambda has a type of its own.
        QTest::addColumn<ShipmentCartOp>("operation");
        QTest::addColumn<QString>("expected"); // unchanged: nothing changes, no watcher is told

        // The first argument is a position counted from 0, not an article id: 1 is Sucre, whose id
        // is 2.
        QTest::newRow("updatePrice") << ShipmentCartOp([](auto &c) { c.updatePrice(1, 250.5); })
                                     << u"Riz 10/2@100, Sucre 20/0@250.5, Huile 30/0@300"_s;
        // Three lines make 0 to 2 the valid positions, so -1 and 3 are the nearest wrong ones on
        // either side, where an off-by-one bound check would slip.
        QTest::newRow("updatePrice at -1") << ShipmentCartOp([](auto &c) { c.updatePrice(-1, 1); }) << unchanged;
        QTest::newRow("updatePrice at the size") << ShipmentCartOp([](auto &c) { c.updatePrice(3, 1); }) << unchanged;
        // A quantity of 0 is stored like any other and does not remove the line; removeAt does
        // that.
        QTest::newRow("updateQty") << ShipmentCartOp([](auto &c) { c.updateQty(2, 0); })
                                   << u"Riz 10/2@100, Sucre 20/0@200, Huile 0/0@300"_s;
        QTest::newRow("updateQty at -1") << ShipmentCartOp([](auto &c) { c.updateQty(-1, 1); }) << unchanged;
        QTest::newRow("updateQty at the size") << ShipmentCartOp([](auto &c) { c.updateQty(3, 1); }) << unchanged;
        // The later lines move down by one, so a position taken before a removal may point at
        // another line after it.
        QTest::newRow("removeAt 0 closes the gap")
            << ShipmentCartOp([](auto &c) { c.removeAt(0); }) << u"Sucre 20/0@200, Huile 30/0@300"_s;
        QTest::newRow("removeAt at -1") << ShipmentCartOp([](auto &c) { c.removeAt(-1); }) << unchanged;
        QTest::newRow("removeAt at the size") << ShipmentCartOp([](auto &c) { c.removeAt(3); }) << unchanged;
        // The line keeps its place, its arrival quantity and the article it was made with.
        QTest::newRow("addOrUpdate of a present article, renamed")
            << ShipmentCartOp([](auto &c) { c.addOrUpdate(article(1, u"Riz long"_s, 999), 11, 110); })
            << u"Riz 11/2@110, Sucre 20/0@200, Huile 30/0@300"_s;
        // Quantity and price are those already there, so the arrival quantity is the one thing
        // that changes. In the row before, the argument is left out and the old arrival quantity 2
        // stays.
        QTest::newRow("addOrUpdate with an arrival quantity")
            << ShipmentCartOp([](auto &c) { c.addOrUpdate(article(2, u"Sucre"_s), 20, 200, 19); })
            << u"Riz 10/2@100, Sucre 20/19@200, Huile 30/0@300"_s;
        // A quantity of 0 and a negative price are taken as given; addOrUpdate does not reject or
        // clamp them.
        QTest::newRow("addOrUpdate of a new article appends, arrival 0") << ShipmentCartOp(
            [](auto &c) { c.addOrUpdate(article(4, u"Sel"_s), 0, -5); }) << threeLines + u", Sel 0/0@-5"_s;
        QTest::newRow("clear") << ShipmentCartOp([](auto &c) { c.clear(); }) << u""_s;
    }

    void shipmentCartOperations()
    {
        QFETCH(ShipmentCartOp, operation);
        QFETCH(QString, expected);
        auto &cart = filledShipmentCart();
        // A QList copy shares its buffer with the original until one of them is written to. That
        // makes this copy both the screen's earlier reading and the reference for the address
        // check below.
        const QList<ShipmentCartLine> before = cart.state();
        // Created after the cart is filled, so the three signals' worth of setup is not counted
        // and told holds just what the operation sent.
        QSignalSpy told(&cart, &state::HolderBase::changed);

        operation(cart);

        QCOMPARE(describe(before), threeLines); // what a screen read earlier keeps its content
        if (expected == unchanged) {
            QCOMPARE(told.count(), 0);
            // Compares buffer addresses, not contents: an operation that set a new list with equal
            // lines would pass a text comparison but fail here.
            QCOMPARE(cart.state().constData(), before.constData());
        } else {
            // Exactly one signal per operation. Publishing a change in two steps would fail here
            // even if the final list were right.
            QCOMPARE(told.count(), 1);
            QCOMPARE(describe(cart.state()), expected);
        }
    }

    void shipmentCartLineFor()
    {
        auto &cart = shipmentCartProvider();
        QVERIFY(!cart.lineFor(article(1, u"Riz"_s)));
        // Colis A takes position 0 and Riz position 1. Colis B then matches Colis A, as neither
        // has an id: quantity goes from 1 to 3 and price from 10 to 30, while the place and the
        // name Colis A stay.
        cart.addOrUpdate(article(std::nullopt, u"Colis A"_s), 1, 10);
        cart.addOrUpdate(article(1, u"Riz"_s), 2, 20);
        // Two articles without an id are the same article: no second line, and lineFor finds it.
        cart.addOrUpdate(article(std::nullopt, u"Colis B"_s), 3, 30);
        QCOMPARE(describe(cart.state()), u"Colis A 3/0@30, Riz 2/0@20"_s);
        // The names passed to lineFor here are not in the cart, so a match on the name would find
        // nothing; the id alone decides, and the line answers with its stored name.
        QCOMPARE(cart.lineFor(article(std::nullopt, u"other"_s))->qtyDeparture, 3);
        QCOMPARE(cart.lineFor(article(1, u"renamed"_s))->article.name, u"Riz"_s);
        // An absent id and id 0 are different keys. Reading a missing id as 0 would wrongly return
        // the Colis A line here.
        QVERIFY(!cart.lineFor(article(0, u"zero is an id"_s)));
    }

    void emptyCartIsToldOfClear()
    {
        auto &cart = shipmentCartProvider();
        QSignalSpy told(&cart, &state::HolderBase::changed);
        // Clearing counts as a change even when there is nothing to clear, unlike an update at a
        // position outside the list, which stays silent.
        cart.clear();
        QCOMPARE(told.count(), 1);
        QVERIFY(cart.state().isEmpty());
    }

    // The recap's "Total transport" and the "total_amount" it sends: the cart's lines only, departure quantity
    // times unit price (the parcels are priced on their own lines).
    void transportTotal()
    {
        // The leading :: is needed because this slot has the same name as the free function and
        // would hide it.
        QCOMPARE(::transportTotal({}), 0.0);
        auto &cart = filledShipmentCart();
        // 1000 + 4000 + 9000 = 14000. Riz also has an arrival quantity of 2, which must not enter
        // the sum.
        QCOMPARE(::transportTotal(cart.state()), 10 * 100.0 + 20 * 200.0 + 30 * 300.0);
        cart.updatePrice(0, 2600.5);
        cart.updateQty(1, 0);
        // 26005 + 0 + 9000 = 35005: a line with departure quantity 0 stays in the cart and adds
        // nothing.
        QCOMPARE(::transportTotal(cart.state()), 10 * 2600.5 + 30 * 300.0);
    }

    void orderCartOperations_data()
    {
        QTest::addColumn<OrderCartOp>("operation");
        QTest::addColumn<QString>("expected"); // unchanged: nothing changes, no watcher is told

        // No value of the old line survives, and the newer product object stays.
        QTest::newRow("addOrUpdate replaces the line whole")
            << OrderCartOp([](auto &c) { c.addOrUpdate(product(1, u"Sac 50 kg"_s), 7, 0.5, 0, 9); })
            << u"Sac 50 kg x7 p0.5 t0 s9, Bidon x2 p3 t4 s5"_s;
        QTest::newRow("addOrUpdate appends a new product")
            << OrderCartOp([](auto &c) { c.addOrUpdate(product(3, u"Seau"_s), 1, 1, 1, 1); })
            << u"Sac x1 p1.5 t2 s3, Bidon x2 p3 t4 s5, Seau x1 p1 t1 s1"_s;
        // The order fixture has two lines, so 0 is Sac, 1 is Bidon and 2 is the first position
        // outside the list.
        QTest::newRow("updateQty") << OrderCartOp([](auto &c) { c.updateQty(0, 12); })
                                   << u"Sac x12 p1.5 t2 s3, Bidon x2 p3 t4 s5"_s;
        QTest::newRow("updatePurchasePrice") << OrderCartOp([](auto &c) { c.updatePurchasePrice(1, 8.25); })
                                             << u"Sac x1 p1.5 t2 s3, Bidon x2 p8.25 t4 s5"_s;
        // 0 is a price like any other and replaces the 4; it is not read as "no value given".
        QTest::newRow("updateTransportPrice")
            << OrderCartOp([](auto &c) { c.updateTransportPrice(1, 0); }) << u"Sac x1 p1.5 t2 s3, Bidon x2 p3 t0 s5"_s;
        QTest::newRow("updateSalePrice") << OrderCartOp([](auto &c) { c.updateSalePrice(0, 2500); })
                                         << u"Sac x1 p1.5 t2 s2500, Bidon x2 p3 t4 s5"_s;
        // updateSalePrice and removeAt are tried at both ends of the list, the other three updates
        // at one end each. A new bound check in one method is therefore not proved by the rows of
        // another.
        QTest::newRow("updateSalePrice at -1") << OrderCartOp([](auto &c) { c.updateSalePrice(-1, 1); }) << unchanged;
        QTest::newRow("updateSalePrice at the size")
            << OrderCartOp([](auto &c) { c.updateSalePrice(2, 1); }) << unchanged;
        QTest::newRow("updateQty at the size") << OrderCartOp([](auto &c) { c.updateQty(2, 1); }) << unchanged;
        QTest::newRow("updatePurchasePrice at -1")
            << OrderCartOp([](auto &c) { c.updatePurchasePrice(-1, 1); }) << unchanged;
        QTest::newRow("updateTransportPrice at the size")
            << OrderCartOp([](auto &c) { c.updateTransportPrice(2, 1); }) << unchanged;
        QTest::newRow("removeAt 0") << OrderCartOp([](auto &c) { c.removeAt(0); }) << u"Bidon x2 p3 t4 s5"_s;
        QTest::newRow("removeAt at -1") << OrderCartOp([](auto &c) { c.removeAt(-1); }) << unchanged;
        QTest::newRow("removeAt at the size") << OrderCartOp([](auto &c) { c.removeAt(2); }) << unchanged;
        QTest::newRow("clear") << OrderCartOp([](auto &c) { c.clear(); }) << u""_s;
    }

    void orderCartOperations()
    {
        QFETCH(OrderCartOp, operation);
        QFETCH(QString, expected);
        auto &cart = productOrderCartProvider();
        // Within each line the four values differ, so a method that wrote to the wrong field would
        // show in the text. The literal compared with before must follow any change made here.
        cart.addOrUpdate(product(1, u"Sac"_s), 1, 1.5, 2, 3);
        cart.addOrUpdate(product(2, u"Bidon"_s), 2, 3, 4, 5);
        const auto before = cart.state();
        QSignalSpy told(&cart, &state::HolderBase::changed);

        operation(cart);

        QCOMPARE(describe(before), u"Sac x1 p1.5 t2 s3, Bidon x2 p3 t4 s5"_s);
        if (expected == unchanged) {
            QCOMPARE(told.count(), 0);
            QCOMPARE(cart.state().constData(), before.constData());
        } else {
            QCOMPARE(told.count(), 1);
            QCOMPARE(describe(cart.state()), expected);
        }
    }

    void orderCartRefillsAfterRemovingItsOnlyLine()
    {
        auto &cart = productOrderCartProvider();
        cart.addOrUpdate(product(std::nullopt, u"Sans id"_s), 1, 1, 1, 1);
        // As in the shipment cart, two products without an id match whatever their names, and a
        // product with id 1 does not match one without.
        QCOMPARE(cart.lineFor(product(std::nullopt, u"autre"_s))->product.name, u"Sans id"_s);
        QVERIFY(!cart.lineFor(product(1, u"Sac"_s)));
        cart.removeAt(0);
        QVERIFY(cart.state().isEmpty());
        // Adding to the list just emptied must append a new line, with no value left from the
        // removed one.
        cart.addOrUpdate(product(1, u"Sac"_s), 2, 2, 2, 2);
        QCOMPARE(describe(cart.state()), u"Sac x2 p2 t2 s2"_s);
    }

    void saleCartOperations_data()
    {
        QTest::addColumn<SaleCartOp>("operation");
        QTest::addColumn<QString>("expected"); // unchanged: nothing changes, no watcher is told

        // This cart is addressed by product id, not by position as the other two are. A first tap
        // gives quantity 1, so the total equals the unit price and the counts gain 7:1.
        QTest::newRow("a new product is appended at its sale price")
            << SaleCartOp([](auto &c) { c.addProduct(saleProduct(7, u"Huile"_s, 900)); })
            << u"Sac x2@1500=3000, Riz x1@250.5=250.5, Huile x1@900=900 | 1:2 2:1 7:1"_s;
        // The line keeps the price typed for it, not the product's sale price.
        QTest::newRow("a tapped product adds one to its line") << SaleCartOp([](auto &c) {
            // Two operations in one row, so more than one signal may arrive. The second tap takes
            // the quantity from 2 to 3 at the typed price, 3 × 1000 = 3000, and the line keeps the
            // name Sac.
            c.setUnitPrice(1, 1000);
            c.addProduct(saleProduct(1, u"Sac renamed"_s, 1500));
        }) << u"Sac x3@1000=3000, Riz x1@250.5=250.5 | 1:3 2:1"_s;
        // Without an id there is nothing to key a line or a count on, so the tap is ignored
        // instead of making a line with no owner.
        QTest::newRow("a product without an id")
            << SaleCartOp([](auto &c) { c.addProduct(saleProduct(std::nullopt, u"?"_s, 5)); }) << unchanged;
        QTest::newRow("one less") << SaleCartOp([](auto &c) { c.removeOne(1); })
                                  << u"Sac x1@1500=1500, Riz x1@250.5=250.5 | 1:1 2:1"_s;
        // Going from 1 to 0 erases the count's entry too; a count left at 0 would print as 2:0.
        QTest::newRow("one less from one removes the line and its count")
            << SaleCartOp([](auto &c) { c.removeOne(2); }) << u"Sac x2@1500=3000 | 1:2"_s;
        QTest::newRow("one less of a product without a line")
            << SaleCartOp([](auto &c) { c.removeOne(9); }) << unchanged;
        // The line's total is worked out again from the new quantity, 4 × 250.5 = 1002, and the
        // tile's count follows it.
        QTest::newRow("a typed quantity")
            << SaleCartOp([](auto &c) { c.setQuantity(2, 4); }) << u"Sac x2@1500=3000, Riz x4@250.5=1002 | 1:2 2:4"_s;
        // A box that did not read: the tile shows no count, the line keeps its last quantity.
        QTest::newRow("a quantity of 0") << SaleCartOp([](auto &c) { c.setQuantity(1, 0); })
                                         << u"Sac x2@1500=3000, Riz x1@250.5=250.5 | 2:1"_s;
        // 2 × 1250.25 = 2500.5. A price touches the line and its total but not the counts.
        QTest::newRow("a typed price") << SaleCartOp([](auto &c) { c.setUnitPrice(1, 1250.25); })
                                       << u"Sac x2@1250.25=2500.5, Riz x1@250.5=250.5 | 1:2 2:1"_s;
        QTest::newRow("a price for a product without a line")
            << SaleCartOp([](auto &c) { c.setUnitPrice(9, 1); }) << unchanged;
        QTest::newRow("clear") << SaleCartOp([](auto &c) { c.clear(); }) << u" | "_s;
    }

    void saleCartOperations()
    {
        QFETCH(SaleCartOp, operation);
        QFETCH(QString, expected);
        auto &cart = filledSaleCart();
        const ProductSaleCartState before = cart.state();
        QSignalSpy told(&cart, &state::HolderBase::changed);

        operation(cart);

        QCOMPARE(describe(before), u"Sac x2@1500=3000, Riz x1@250.5=250.5 | 1:2 2:1"_s);
        if (expected == unchanged) {
            QCOMPARE(told.count(), 0);
            // Only the lines are compared by address; that the counts did not move rests on no
            // signal having been sent.
            QCOMPARE(cart.state().lines.constData(), before.lines.constData());
        } else {
            // At least one signal, not exactly one: the row that types a price and then taps makes
            // two changes. The text below judges the state after the last of them.
            QVERIFY(told.count() >= 1);
            QCOMPARE(describe(cart.state()), expected);
        }
    }

    // The sale's total and its "items", as the server receives them: the lines in the order first tapped, the
    // price a decimal even when whole.
    void saleCartTotalAndItems()
    {
        auto &cart = productSaleCartProvider();
        QCOMPARE(cart.total(), 0.0);
        QVERIFY(cart.saleItems().isEmpty());
        // filledSaleCart fills the holder that cart already refers to, so the checks below see its
        // lines through cart.
        filledSaleCart().setQuantity(2, 3);
        QCOMPARE(cart.total(), 3000 + 3 * 250.5);
        // ordered_json writes its keys in the order they were inserted, which is what lets the
        // test compare exact bytes. A price held as a double prints as 1500.0, an integer quantity
        // as 2.
        QByteArrayList items;
        for (const nlohmann::ordered_json &item : cart.saleItems())
            items << toJsonBytes(item);
        QCOMPARE(items,
            (QByteArrayList {R"({"product_id":1,"qty":2,"unit_sale_price":1500.0})",
                R"({"product_id":2,"qty":3,"unit_sale_price":250.5})"}));
        QCOMPARE(cart.lineFor(2)->quantity, 3);
        QVERIFY(!cart.lineFor(9));
    }

    void selectionToggles()
    {
        auto &selection = selectedCustomersProvider();
        QSignalSpy told(&selection, &state::HolderBase::changed);
        selection.toggleCustomer(4);
        selection.toggleCustomer(9);
        // A copy taken between the toggles; the next toggle must leave it at 4 and 9 while the
        // holder goes on to 9 alone.
        const QSet<qint64> seen = selection.state();
        selection.toggleCustomer(4);
        QCOMPARE(seen, (QSet<qint64> {4, 9})); // the set read before keeps its content
        QCOMPARE(selection.state(), QSet<qint64> {9});
        selection.toggleCustomer(9);
        QVERIFY(selection.state().isEmpty());
        // Each of the four toggles, adding or removing, tells watchers once.
        QCOMPARE(told.count(), 4);
        QCOMPARE(&selectedCustomersProvider(), &selection); // one holder for the whole run
    }
};

// Supplies a main with a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCarts)
#include "tst_carts.moc"
