// The shop: categories and products of a company, purchase orders checked on receipt (which fills the
// stock), and sales (which empty it and make a transaction).

#include "support/fake_resource_helpers.h"
#include "support/fake_resources.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace FakeResources;

namespace {

// Keeps a shop's stock in step with its orders and sales, and records the money for both as
// transactions. An order is stored as pending with its prices worked out, and only its check adds
// the received units to the stock and creates the debit. A sale does everything in one request: it
// lowers the stock, stores the sale and creates the credit. Order lines and sale items live inside
// their parent record, and changeStock is the shared step that alters a product's quantity. The
// view functions add products, categories and transactions to copies when answering.
const QString categories = u"categories"_s;
const QString products = u"products"_s;
const QString orders = u"product_orders"_s;
const QString sales = u"product_sales"_s;

// Puts the category beside its id in the copy. A missing or unknown category gives null, so the
// product can still be listed.
Json productView(const FakeStore &store, Json product)
{
    const auto categoryId = integer(valueOr(product, "category_id"));
    product["category"] = categoryId ? store.find(categories, *categoryId).value_or(nullptr) : Json(nullptr);
    return product;
}

// Goes through productView, so a product nested in an order or a sale carries its category too. An
// unreadable or unknown id gives null.
Json productOrNull(const FakeStore &store, const Json &id)
{
    const auto key = integer(id);
    const auto product = key ? store.find(products, *key) : std::nullopt;
    return product ? productView(store, *product) : Json(nullptr);
}

Json orderView(const FakeStore &store, Json order)
{
    Json lines = Json::array();
    // Each line is copied by the loop, so the nested product stays out of the stored order and is
    // looked up afresh whenever the order is shown.
    for (Json line : valueOr(order, "lines", Json::array())) {
        line["product"] = productOrNull(store, valueOr(line, "product_id"));
        lines.push_back(line);
    }
    order["lines"] = lines;
    const Json transactions = transactionsOf(store, "product_order", order["id"].get<qint64>());
    // The check creates a single transaction for an order, so the first one found is the one to
    // show. A pending order that has none yet shows null.
    order["transaction"] = transactions.empty() ? Json(nullptr) : transactions.front();
    return order;
}

Json saleView(const FakeStore &store, Json sale)
{
    Json items = Json::array();
    for (Json item : valueOr(sale, "items", Json::array())) {
        item["product"] = productOrNull(store, valueOr(item, "product_id"));
        items.push_back(item);
    }
    sale["items"] = items;
    // Finds the payment through the product_sale reference type and the sale's id, the same pair
    // that the sale handler writes into its transaction.
    const Json transactions = transactionsOf(store, "product_sale", sale["id"].get<qint64>());
    sale["transaction"] = transactions.empty() ? Json(nullptr) : transactions.front();
    return sale;
}

// The change is signed: the order check passes what came in, a sale passes the negated quantity. A
// stock of 20 with a change of -3 becomes 17. An id without a product is skipped silently, so the
// order or sale itself still goes through.
void changeStock(FakeStore &store, const Json &productId, qint64 change)
{
    const auto id = integer(productId);
    const auto product = id ? store.find(products, *id) : std::nullopt;
    if (product)
        store.update(products, *id, {{"qty_stock", integer(valueOr(*product, "qty_stock", 0)).value_or(0) + change}});
}

} // namespace

void addShopRoutes(FakeBackend &backend)
{
    FakeStore &store = backend.store();
    store.seed(categories, u":/fake/categories.json"_s);
    store.seed(products, u":/fake/products.json"_s);
    store.seed(orders, u":/fake/product_orders.json"_s);
    store.seed(sales, u":/fake/product_sales.json"_s);

    backend.keptList(u"/shops/categories"_s, {categories, {}, {}, {}});
    backend.route(Method::Post, u"/shops/categories"_s, [&store](const FakeRequest &request, const Ids &) {
        const Json form = formFields(request);
        // Missing and empty names are refused alike. The text is sent under errors here, where the
        // other handlers answer with a message.
        if (valueOr(form, "name", "") == "")
            return FakeResponse::json({{"errors", "Le nom de la catégorie est obligatoire."}}, 422);
        const Json category = store.create(categories,
            {{"company_id", integer(valueOr(form, "company_id")).value_or(0)}, {"name", form["name"]},
                {"description", valueOr(form, "description")}});
        return FakeResponse::json({{"message", "Catégorie ajoutée."}, {"category", category}});
    });

    backend.keptRoute(u"/shops/{id}/products"_s, [&store](const FakeRequest &, const Ids &ids) {
        Json list = Json::array();
        for (const Json &product : store.list(products))
            if (integer(valueOr(product, "company_id")) == ids[0])
                list.push_back(productView(store, product));
        return FakeResponse::json(list);
    });
    backend.route(Method::Post, u"/shops/products"_s, [&store](const FakeRequest &request, const Ids &) {
        const Json fields = multipartFields(request);
        if (valueOr(fields, "name", "") == "")
            return FakeResponse::message(u"Le nom du produit est obligatoire."_s, 422);
        const auto categoryId = integer(valueOr(fields, "category_id"));
        // The category must exist before the product is stored, so a product created here starts
        // with one that its view can resolve.
        if (!categoryId || !store.find(categories, *categoryId))
            return FakeResponse::message(u"Catégorie introuvable."_s, 404);
        // The form's price names differ from the stored ones: sale_price, for example, is kept as
        // default_sale_price. Prices and stock that are not sent default to the text 0, not to a
        // number.
        const Json product = store.create(products,
            {{"company_id", integer(valueOr(fields, "company_id")).value_or(0)}, {"category_id", *categoryId},
                {"name", fields["name"]}, {"description", valueOr(fields, "description")}, {"unit", nullptr},
                {"default_transport_price", valueOr(fields, "transport_price", "0")},
                {"default_purchase_price", valueOr(fields, "purchase_price", "0")},
                {"default_sale_price", valueOr(fields, "sale_price", "0")},
                {"qty_stock", valueOr(fields, "qty_stock", "0")}});
        return FakeResponse::json({{"message", "Produit ajouté."}, {"product", productView(store, product)}});
    });

    backend.keptList(u"/shops/product-orders"_s, {orders, "orders", {}, [&store](const Json &order) {
                                                      return orderView(store, order);
                                                  }});
    backend.route(Method::Post, u"/shops/product-orders"_s, [&store](const FakeRequest &request, const Ids &) {
        const Json body = request.json();
        const Json requested = valueOr(body, "lines", Json::array());
        // Tests for an array first, so a value of another kind is refused here and does not reach
        // the loop below.
        if (!requested.is_array() || requested.empty())
            return FakeResponse::message(u"La commande doit contenir au moins un produit."_s, 400);
        const double rate = number(valueOr(body, "exchange_rate", 0));
        Json lines = Json::array();
        qint64 lineId = 1;
        for (const Json &line : requested) {
            const qint64 ordered = integer(valueOr(line, "qty_ordered", 0)).value_or(0);
            // The purchase price is converted before transport is added, as transport is not
            // multiplied by the rate. A foreign price of 10 at a rate of 600 gives 6000, transport
            // of 500 makes the cost 6500, and a sale price of 8000 leaves a profit of 1500 per
            // unit.
            const double fcfa = number(valueOr(line, "purchase_price_foreign", 0)) * rate;
            const double cost = fcfa + number(valueOr(line, "transport_price", 0));
            const double sale = number(valueOr(line, "sale_price", 0));
            // Line ids are built from the number of orders already stored: with 3 orders, the new
            // lines are 3001, 3002 and so on. The check finds its lines by these ids within the
            // one order.
            lines.push_back({{"id", qint64(store.list(orders).size()) * 1000 + lineId++},
                {"product_id", valueOr(line, "product_id")}, {"qty_ordered", ordered}, {"qty_received", 0},
                {"qty_missing", 0}, {"purchase_price_foreign", valueOr(line, "purchase_price_foreign", 0)},
                {"purchase_price_fcfa", amount(fcfa)}, {"cost_price", amount(cost)}, {"sale_price", amount(sale)},
                {"profit_per_unit", amount(sale - cost)}});
        }
        const Json order = store.create(orders,
            {{"order_date", valueOr(body, "order_date")}, {"received_date", nullptr},
                {"currency", valueOr(body, "currency")}, {"exchange_rate", valueOr(body, "exchange_rate", 0)},
                {"status", "pending"}, {"notes", valueOr(body, "notes")}, {"lines", lines}});
        return FakeResponse::json({{"message", "Commande enregistrée."}, {"order", orderView(store, order)}});
    });
    backend.route(
        Method::Post, u"/shops/product-orders/{id}/check"_s, [&store](const FakeRequest &request, const Ids &ids) {
            const auto order = store.find(orders, ids[0]);
            if (!order)
                return FakeResponse::message(u"Commande introuvable."_s, 404);
            // Only a pending order can be checked. A second pass would add the same units to the
            // stock again and create another debit.
            if (valueOr(*order, "status") != "pending")
                return FakeResponse::message(u"Cette commande a déjà été contrôlée."_s, 400);
            const Json body = request.json();
            // A working copy. Nothing in it reaches the store until the update further down, after
            // the request has been accepted as a whole.
            Json lines = (*order)["lines"];
            const Json requested = valueOr(body, "lines", Json::array());
            // A first pass that only tests. Stock is changed product by product later on, so a bad
            // line has to be found before the first change, or a refused request would leave part
            // of the stock raised.
            for (const Json &received : requested) {
                const auto known = std::find_if(lines.begin(), lines.end(),
                    [&received](const Json &line) { return line["id"] == valueOr(received, "id"); });
                if (known == lines.end())
                    return FakeResponse::message(u"Ligne de commande introuvable."_s, 404);
                const auto qty = integer(valueOr(received, "qty_received"));
                // Both ends are allowed: with 10 ordered, 0 and 10 pass while -1 and 11 are
                // refused. A quantity that cannot be read is refused too and not taken as 0.
                if (!qty || *qty < 0 || *qty > (*known)["qty_ordered"].get<qint64>())
                    return FakeResponse::message(u"Quantité reçue invalide."_s, 400);
            }
            // What was received is paid for: the order's transaction is made now, at the cost price of each unit.
            double total = 0;
            // The second pass applies the tested quantities. With 10 ordered, 7 received and a
            // cost of 6500, the line has 3 missing, the stock rises by 7 and the total by 45500.
            // Lines the request does not name stay as they were.
            for (const Json &received : requested)
                for (Json &line : lines)
                    if (line["id"] == valueOr(received, "id")) {
                        const qint64 qty = integer(valueOr(received, "qty_received", 0)).value_or(0);
                        line["qty_received"] = qty;
                        line["qty_missing"] = std::max<qint64>(0, line["qty_ordered"].get<qint64>() - qty);
                        changeStock(store, line["product_id"], qty);
                        total += double(qty) * number(valueOr(line, "cost_price", 0));
                    }
            store.update(orders, ids[0],
                {{"status", "checked"}, {"received_date", valueOr(body, "received_date")}, {"lines", lines}});
            // A debit, where a sale makes a credit. The reference type and order id are what
            // orderView searches for to show this transaction with its order.
            createTransaction(store,
                {{"direction", "debit"}, {"category", "product_purchase"}, {"amount", total},
                    {"ref_type", "product_order"}, {"ref_id", ids[0]}});
            return FakeResponse::json({{"message", "Réception enregistrée."}});
        });

    // Lists the transactions of sales and not the sale records: the filter picks them out of the
    // collection shared with orders, shipments and distributions.
    backend.keptList(u"/shops/product-sales"_s,
        {u"transactions"_s, "transactions",
            [](const Json &transaction) { return valueOr(transaction, "ref_type") == "product_sale"; },
            [&store](const Json &transaction) {
                return transactionView(store, transaction);
            }});
    backend.route(Method::Post, u"/shops/product-sales"_s, [&store](const FakeRequest &request, const Ids &) {
        const Json body = request.json();
        const Json requested = valueOr(body, "items", Json::array());
        if (!requested.is_array() || requested.empty())
            return FakeResponse::message(u"La vente doit contenir au moins un produit."_s, 422);
        Json items = Json::array();
        for (const Json &item : requested) {
            const qint64 qty = integer(valueOr(item, "qty", 0)).value_or(0);
            items.push_back({{"product_id", valueOr(item, "product_id")}, {"qty", qty},
                {"total", amount(double(qty) * number(valueOr(item, "unit_sale_price", 0)))}});
            // The stock falls item by item, so a product that appears in two items is reduced by
            // both quantities.
            changeStock(store, valueOr(item, "product_id"), -qty);
        }
        // Stored before the transaction, which needs the sale's id as its reference.
        const Json sale = store.create(sales,
            {{"sale_date", valueOr(body, "sale_date")}, {"customer_id", valueOr(body, "customer_id")},
                {"status", "completed"}, {"notes", valueOr(body, "notes")}, {"items", items}});
        createTransaction(store,
            {{"direction", "credit"}, {"category", "product_sale"},
                {"amount", number(valueOr(body, "total_amount", 0))},
                {"paid_amount", number(valueOr(body, "paid_amount", 0))}, {"ref_type", "product_sale"},
                {"ref_id", sale["id"]}, {"customer_id", valueOr(body, "customer_id")}});
        // Built last, so that the view finds the transaction just created and the answer includes
        // it.
        return FakeResponse::json({{"message", "Vente enregistrée."}, {"sale", saleView(store, sale)}});
    });
}
