// Every client function against the fake back end: the exact request it sends (method, path, headers, body
// bytes), and what the wire does to the rules of the request layer (the bare bearer token, a token that
// would split its header, redirects, cookies, faults, decimals that cannot be sent, the sign-in answer).

#include "app/models/user.h"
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
#include "platform/store/key_value_store.h"
#include "support/fake_backend.h"
#include "support/signed_in.h"

#include <QCoroTask>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;
using nlohmann::ordered_json;
using Verb = FakeBackend::Method;

namespace {

// init() signs in with this token and the wire test builds its expected headers from it, so a
// matching Authorization header shows that the stored token reached the request.
const QString token = u"tok-1"_s;
// The table below spells this number out in "/employees/9", "/shops/9/products" and the company_id
// fields; a change here has to be made there too. It differs from the user's id, 5, so a mix-up of
// the two would show.
constexpr qint64 companyId = 9;

/// Runs one client function to its end and gives its response's texts.
struct Result
{
    // Both texts are copied out of the response, so one type serves calls whose data differ.
    // std::nullopt in `error` is how the tests recognise a success.
    std::optional<QString> error;
    std::optional<QString> success;
    bool hasData = false;
};
using Call = std::function<Result()>;

// Turns a function that returns an awaitable into a plain blocking Call. It works for any response
// type that has errorMessage, successMessage and data, which is what lets one table hold functions
// with unrelated results.
template<typename F> Call call(F function)
{
    // The function is captured by copy because the Call runs long after call() has returned; a
    // reference to the parameter would dangle by then.
    return [function] {
        // waitFor() runs an event loop until the coroutine ends. The fake back end needs that loop
        // as well, since it answers from the same thread.
        const auto response = QCoro::waitFor(function());
        return Result {response.errorMessage, response.successMessage, response.data.has_value()};
    };
}

// Selects how the wire test checks the content type and prepares the expected body. Empty means
// that no body bytes are sent, which does not by itself mean that no Content-Type header is.
enum class BodyKind { Empty, JsonText, FormText, MultipartText };

// One client call with the request it must produce and an answer to give it. The expected side is
// written by hand, so a change in an encoder, a path or a field order shows up as a difference.
struct WireCase
{
    const char *name;
    Call run;
    Verb method;
    QString path; // below "/api"
    // The set is turned into real headers with headersFor() and the test token; a row names the
    // set only, never the header values.
    api::HeaderSet headers;
    BodyKind bodyKind;
    QByteArray body; // multipart: "BOUNDARY" stands for the boundary of the content type
    // It has to hold what the function looks for, such as {"article": {...}} for addArticle;
    // otherwise the call ends with an error and the row fails before its request is examined.
    ordered_json answer; // a 200 answer the function reads as a success
};

// A braced list of pairs that start with a string becomes an object, here {"id":1}. Put in another
// pair of braces under a key, as in {"articles", {one}}, it becomes an array of one object. Where
// the whole answer is an array, the table says so with ordered_json::array().
const ordered_json one = {{"id", 1}};

// ordered_json keeps the keys as inserted, and the addShipment row compares bytes, so reordering a
// key here breaks that row. The number types count too: 30000.0 is written with its ".0" and 20
// without. The total agrees with the line: 20 × 1500 = 30000.
ordered_json newShipment()
{
    return {{"vehicle_id", 1}, {"vehicle_info", nullptr}, {"ig", "IG-1"}, {"sc", nullptr}, {"driver_id", nullptr},
        {"driver_info", "Moussa"}, {"loading_date", "2024-05-02"}, {"unloading_date", nullptr},
        {"total_amount", 30000.0},
        {"lines",
            {{{"type", "article"}, {"article_id", 1}, {"qty_departure", 20}, {"qty_arrival", 0},
                {"unit_price", 1500.0}}}}};
}

// Builds the whole table anew on each call. The data function and the test both call it and meet
// through a position in the list, which works because the order is the same each time.
QList<WireCase> wireCases()
{
    // The lambdas that use these two payloads capture them by copy, since the rows are run after
    // this function has returned and its locals are gone.
    const ordered_json lines = {{"lines", {{{"id", 3}, {"qty_arrival", 18}}}}};
    const ordered_json distribution = {{"shipment_id", 1}, {"distribution_date", "2024-05-06"}, {"notes", ""},
        {"lines", {{{"customer_id", 2}, {"article_id", 1}, {"qty", 3}, {"unit_price", 1500.0}}}}};
    using enum api::HeaderSet;
    using enum BodyKind;
    // Some rules the rows pin down: a form writes a blank as "+" and other special characters as
    // UTF-8 percent codes, so "p&ss=é" becomes "p%26ss%3D%C3%A9"; a whole decimal keeps its ".0";
    // some decimals travel as JSON numbers (default_price 1500.0) and others as quoted text
    // (salary_rate "150000.0"). The login row expects the Accept set although a token is stored at
    // that moment.
    return {
        {"login", call([] { return AuthService::login(u"awa b"_s, u"p&ss=é"_s); }), Verb::Post, u"/auth/login"_s,
            Accept, FormText, "username=awa+b&password=p%26ss%3D%C3%A9",
            {{"token", "t"}, {"user", {{"id", 1}, {"company", {{"id", 2}}}}}}},
        {"logoutUser", call(AuthService::logoutUser), Verb::Post, u"/auth/logout"_s, Token, Empty, {},
            {{"message", "ok"}}},
        {"getUserDetails", call(getUserDetails), Verb::Get, u"/user"_s, Token, Empty, {}, {{"user", one}}},
        {"changePassword", call([] { return changePassword(u"old"_s, u"new 1"_s, u"new 1"_s); }), Verb::Post,
            u"/user/change-password"_s, Token, FormText,
            "current_password=old&new_password=new+1&new_password+confirmation=new+1", {{"message", "ok"}}},

        {"getArticles", call(getArticles), Verb::Get, u"/articles"_s, Token, Empty, {}, {{"articles", {one}}}},
        {"addArticle", call([] { return addArticle(u"Riz"_s, 1500); }), Verb::Post, u"/articles"_s,
            api::HeaderSet::Json, JsonText, R"({"name":"Riz","default_price":1500.0})", {{"article", one}}},
        {"updateArticle", call([] { return updateArticle(4, u"Riz"_s, 2500.5); }), Verb::Put, u"/articles/4"_s,
            api::HeaderSet::Json, JsonText, R"({"name":"Riz","default_price":2500.5})", {{"article", one}}},
        {"getCustomers", call(getCustomers), Verb::Get, u"/customers"_s, Token, Empty, {}, {{"customers", {one}}}},
        {"addCustomer", call([] { return addCustomer(u"Mme Sow"_s, u"+221 77"_s); }), Verb::Post, u"/customers"_s,
            api::HeaderSet::Json, JsonText, R"({"name":"Mme Sow","phone":"+221 77"})", {{"customer", one}}},
        {"getDrivers", call(getDrivers), Verb::Get, u"/drivers"_s, Token, Empty, {}, {{"drivers", {one}}}},
        {"addDriver", call([] { return addDriver(u"Moussa"_s); }), Verb::Post, u"/drivers"_s, api::HeaderSet::Json,
            JsonText, R"({"name":"Moussa"})", {{"driver", one}}},
        {"getVehicles", call(getVehicles), Verb::Get, u"/vehicles"_s, Token, Empty, {}, {{"vehicles", {one}}}},
        {"addVehicle", call([] { return addVehicle(u"DK-1"_s, u"Renault"_s); }), Verb::Post, u"/vehicles"_s,
            api::HeaderSet::Json, JsonText, R"({"plate_number":"DK-1","brand":"Renault"})", {{"vehicle", one}}},
        {"getEmployees", call(getEmployees), Verb::Get, u"/employees/9"_s, Token, Empty, {}, {{"employees", {one}}}},
        {"addEmployee", call([] { return addEmployee(u"Fatou"_s, u"77"_s, u"Dakar"_s, u"Caissière"_s, 150000); }),
            Verb::Post, u"/employees"_s, FullJson, JsonText,
            R"({"name":"Fatou","phone":"77","address":"Dakar","position":"Caissière","salary_rate":"150000.0"})",
            {{"employee", one}}},
        {"updateEmployee", call([] { return updateEmployee(2, u"Fatou"_s, u"77"_s, u"Caissière"_s, 85000); }),
            Verb::Put, u"/employees/2"_s, api::HeaderSet::Json, JsonText,
            R"({"name":"Fatou","phone":"77","position":"Caissière","salary_rate":"85000.0"})", {{"employee", one}}},

        {"getShipments", call(getShipments), Verb::Get, u"/shipments"_s, Token, Empty, {}, {{"shipments", {one}}}},
        {"addShipment", call([] { return addShipment(newShipment()); }), Verb::Post, u"/shipments"_s, FullJson,
            JsonText,
            R"({"vehicle_id":1,"vehicle_info":null,"ig":"IG-1","sc":null,"driver_id":null,"driver_info":"Moussa",)"
            R"("loading_date":"2024-05-02","unloading_date":null,"total_amount":30000.0,"lines":[{"type":"article",)"
            R"("article_id":1,"qty_departure":20,"qty_arrival":0,"unit_price":1500.0}]})",
            {{"shipment", one}}},
        {"updateShipment", call([] {
             // A null in the payload has to arrive as "ig":null; dropping the key would be a
             // different request, one that does not mention the field.
             return updateShipment(7, {{"ig", nullptr}, {"status", "arrived"}});
         }),
            Verb::Put, u"/shipments/7"_s, FullJson, JsonText, R"({"ig":null,"status":"arrived"})", {{"message", "ok"}}},
        {"addShipmentLine", call([] {
             // The caller's payload goes out as it stands, with its keys in the order given here;
             // the shipment id 7 appears in the path only.
             return addShipmentLine(
                 7, {{"validate_all", true}, {"lines", {{{"id", 3}, {"qty_arrival", 18}}}}, {"force", true}});
         }),
            Verb::Post, u"/shipments/7/lines/validate"_s, api::HeaderSet::Json, JsonText,
            R"({"validate_all":true,"lines":[{"id":3,"qty_arrival":18}],"force":true})", {{"message", "ok"}}},
        {"addNewShipmentLine", call([lines] { return addNewShipmentLine(7, lines); }), Verb::Post,
            u"/shipments/7/lines/addLines"_s, FullJson, JsonText, R"({"lines":[{"id":3,"qty_arrival":18}]})",
            {{"message", "ok"}}},
        {"estimateShipmentLineParcel", call([] {
             return estimateShipmentLineParcel(7, {{"parcels", {{{"line_id", 5}, {"unit_price", 7000.0}}}}});
         }),
            Verb::Post, u"/shipments/7/parcels/estimate"_s, FullJson, JsonText,
            R"({"parcels":[{"line_id":5,"unit_price":7000.0}]})", {{"message", "ok"}}},
        {"deleteShipmentLine", call([] { return deleteShipmentLine(7, 12); }), Verb::Delete, u"/shipments/7/lines/12"_s,
            FullJson, Empty, {}, {{"message", "ok"}}},
        {"getDistributions", call(getDistributions), Verb::Get, u"/distributions"_s, Token, Empty, {},
            {{"distributions", {one}}}},
        {"addDistribution", call([distribution] { return addDistribution(distribution); }), Verb::Post,
            u"/distributions"_s, FullJson, JsonText,
            R"({"shipment_id":1,"distribution_date":"2024-05-06","notes":"","lines":[{"customer_id":2,"article_id":1,)"
            R"("qty":3,"unit_price":1500.0}]})",
            {{"distribution", one}}},
        {"syncDistributionLines", call([] {
             // The values cover number formats: an id of 0 is still sent, 2.5 keeps its fraction,
             // and 1e-7 is written in exponent form rather than rounded to 0 or spelled out in
             // digits.
             return syncDistributionLines(8,
                 {{"lines", {{{"id", 0}, {"customer_id", 2}, {"article_id", 1}, {"qty", 2.5}, {"unit_price", 1e-7}}}}});
         }),
            Verb::Post, u"/distributions/8/sync-lines"_s, FullJson, JsonText,
            R"({"lines":[{"id":0,"customer_id":2,"article_id":1,"qty":2.5,"unit_price":1e-7}]})",
            {{"distribution", one}}},

        {"getTransactions", call(TransactionService::getTransactions), Verb::Get, u"/transactions"_s, Token, Empty, {},
            {{"transactions", {one}}}},
        {"addTransaction", call([] {
             // The two std::nullopt arguments come out as "ref_id":null and "ref_type":null at the
             // end of the body, not as missing keys. The amounts 1500 and 0 are sent as the texts
             // "1500.0" and "0.0".
             return TransactionService::addTransaction(std::nullopt, std::nullopt, u"debit"_s, u"fuel"_s, u"cash"_s,
                 u"2024-05-06 08:30:00.000"_s, 1500, 0, u"Gasoil"_s);
         }),
            Verb::Post, u"/transactions"_s, FullJson, JsonText,
            R"({"direction":"debit","category":"fuel","amount":"1500.0","paid_amount":"0.0",)"
            R"("transaction_date":"2024-05-06 08:30:00.000","payment_method":"cash","notes":"Gasoil",)"
            R"("ref_id":null,"ref_type":null})",
            {{"transaction", one}}},
        {"addPayment", call([] { return addPayment(7, u"mobile_money"_s, u"2024-05-06 08:30:00.000"_s, 2500.5); }),
            Verb::Post, u"/transactions/payments"_s, Token, FormText,
            "transaction_id=7&amount=2500.5&payment_method=mobile_money&payment_date=2024-05-06+08%3A30%3A00.000",
            {{"message", "ok"}}},

        {"getCategories", call(getCategories), Verb::Get, u"/shops/categories"_s, Token, Empty, {},
            ordered_json::array({one})},
        {"addProductCategory", call([] { return addProductCategory(u"Épicerie"_s, u"a&b"_s); }), Verb::Post,
            u"/shops/categories"_s, Token, FormText, "company_id=9&name=%C3%89picerie&description=a%26b",
            {{"category", one}}},
        {"getProducts", call(getProducts), Verb::Get, u"/shops/9/products"_s, Token, Empty, {},
            ordered_json::array({one})},
        {"creatProduct", call([] { return creatProduct(3, u"Riz"_s, u"Sac"_s, 40, 500, 12000.5, 14500); }), Verb::Post,
            u"/shops/products"_s, api::HeaderSet::Multipart, MultipartText,
            "--BOUNDARY\r\nContent-Disposition: form-data; name=\"category_id\"\r\n\r\n3\r\n"
            "--BOUNDARY\r\nContent-Disposition: form-data; name=\"company_id\"\r\n\r\n9\r\n"
            "--BOUNDARY\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nRiz\r\n"
            "--BOUNDARY\r\nContent-Disposition: form-data; name=\"description\"\r\n\r\nSac\r\n"
            "--BOUNDARY\r\nContent-Disposition: form-data; name=\"transport_price\"\r\n\r\n500.0\r\n"
            "--BOUNDARY\r\nContent-Disposition: form-data; name=\"purchase_price\"\r\n\r\n12000.5\r\n"
            "--BOUNDARY\r\nContent-Disposition: form-data; name=\"sale_price\"\r\n\r\n14500.0\r\n"
            "--BOUNDARY\r\nContent-Disposition: form-data; name=\"qty_stock\"\r\n\r\n40\r\n"
            "--BOUNDARY--\r\n",
            {{"product", one}}},
        {"getProductOrders", call(getProductOrders), Verb::Get, u"/shops/product-orders"_s, Token, Empty, {},
            {{"orders", {one}}}},
        {"addProductOrder", call([] {
             return addProductOrder(
                 {{"order_date", "2024-05-06"}, {"currency", "EUR"}, {"exchange_rate", 655.957}, {"notes", nullptr},
                     {"lines",
                         {{{"product_id", 1}, {"qty_ordered", 10}, {"purchase_price_foreign", 12.5},
                             {"transport_price", 500.0}, {"sale_price", 14500.0}}}}});
         }),
            Verb::Post, u"/shops/product-orders"_s, api::HeaderSet::Json, JsonText,
            R"({"order_date":"2024-05-06","currency":"EUR","exchange_rate":655.957,"notes":null,"lines":[{"product_id":1,)"
            R"("qty_ordered":10,"purchase_price_foreign":12.5,"transport_price":500.0,"sale_price":14500.0}]})",
            {{"order", one}}},
        {"controlProductOrder", call([] {
             // Here the caller passes only the list of lines; the client function wraps it in an
             // object with received_date first.
             return controlProductOrder(5, u"2024-05-07"_s, {{{"id", 51}, {"qty_received", 9}}});
         }),
            Verb::Post, u"/shops/product-orders/5/check"_s, FullJson, JsonText,
            R"({"received_date":"2024-05-07","lines":[{"id":51,"qty_received":9}]})", {{"message", "ok"}}},
        {"getTransactions (shop)", call(ProductSaleService::getTransactions), Verb::Get, u"/shops/product-sales"_s,
            Token, Empty, {}, {{"transactions", {one}}}},
        {"creatTransaction", call([] {
             // Two items at 6000 make the total of 12000, of which 5000 is paid. Both amounts are
             // quoted in the body while unit_sale_price, part of the caller's JSON, stays a
             // number. No note is passed, and the body still carries "notes":null.
             return ProductSaleService::creatTransaction(
                 u"2024-05-06"_s, {{{"product_id", 1}, {"qty", 2}, {"unit_sale_price", 6000.0}}}, 3, 12000, 5000);
         }),
            Verb::Post, u"/shops/product-sales"_s, FullJson, JsonText,
            R"({"total_amount":"12000.0","paid_amount":"5000.0","sale_date":"2024-05-06","items":[{"product_id":1,)"
            R"("qty":2,"unit_sale_price":6000.0}],"customer_id":3,"notes":null})",
            {{"sale", one}}},
    };
}

// The fake back end records the method as text while the table uses its enum, so the two are
// brought together here. There is no default branch, which lets a compiler warn when an enumerator
// is added without its name.
QByteArray methodName(Verb method)
{
    switch (method) {
    case Verb::Get:
        return "GET";
    case Verb::Post:
        return "POST";
    case Verb::Put:
        return "PUT";
    case Verb::Patch:
        return "PATCH";
    case Verb::Delete:
        return "DELETE";
    }
    // Reached only by a value outside the enumerators. Empty text matches no real method, so a
    // comparison with it fails instead of passing by chance.
    return {};
}

// JSON has no notation for NaN or the infinities, and nlohmann's dump() writes them as null.
// Without a check before encoding, such an amount would reach the server as a missing value
// instead of raising an error.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

/// Calls that each hold a decimal that is not finite, in every encoding.
QList<Call> nonFiniteCalls()
{
    // The position of each call is what the rows of nonFiniteDecimalIsRefused_data() refer to, 0
    // to 5 in this order; insert or move a call only together with its row.
    return {
        call([] { return addArticle(u"Riz"_s, nan); }),
        call([] { return addEmployee(u"F"_s, u"7"_s, u"D"_s, u"C"_s, inf); }),
        call([] { return addPayment(7, u"cash"_s, u"2024-05-06"_s, nan); }),
        call([] { return creatProduct(3, u"Riz"_s, u"Sac"_s, 1, -inf, 1, 1); }),
        call([] {
            // The value sits two levels down in JSON made by the caller, so a check of plain
            // function arguments would not find it; the payload itself has to be examined.
            return addDistribution({{"lines", {{{"qty", nan}}}}});
        }),
        call([] { return ProductSaleService::creatTransaction(u"2024-05-06"_s, {}, 1, inf, 0); }),
    };
}

// Tells whether a header set names a content type by itself. The wire test needs this for requests
// without a body: the deleteShipmentLine row sends the FullJson set with nothing after the head.
bool carriesContentType(api::HeaderSet set)
{
    // Only header names are looked at, so an empty token does for building the list.
    const api::HeaderList headers = api::headersFor(set, QString());
    return std::any_of(
        headers.begin(), headers.end(), [](const auto &header) { return header.first == "Content-Type"; });
}

/**
 * A server that keeps the raw bytes of the request head it receives and answers 401. The fake back end
 * reads headers through QHttpServer, which trims blanks at the end of a value; this one shows them.
 */
class RawServer : public QTcpServer
{
public:
    // Grows over all connections and is never cleared, so one server object serves one request;
    // the test reads it once the client has its answer.
    QByteArray head;

    RawServer()
    {
        // The server is the context object, so the handler goes when the server does. Sockets from
        // nextPendingConnection() are its children and are destroyed with it at the latest.
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // TCP may deliver the head in several pieces, each with its own readyRead. The
                // pieces are gathered and nothing is answered until the blank line that ends the
                // head has come; answering sooner could leave the test with half a head.
                head += socket->readAll();
                if (!head.contains("\r\n\r\n"))
                    return;
                // The status is what leads the client to its authorisation text. Content-Length 2
                // matches the body "{}"; a larger number would keep the client waiting for bytes
                // that never come.
                socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                              "Connection: close\r\n\r\n{}");
                // disconnectFromHost() lets the bytes still queued go out before it closes, so the
                // answer just written is not lost.
                socket->disconnectFromHost();
            });
            // deleteLater() waits for the event loop, so the socket is not destroyed while one of
            // its own signals is still being handled.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
};

// Has both the ids a saved sign-in needs, user 5 and company 9; signInWithoutCompanyIsNotSaved()
// shows that leaving the company out makes saveSignIn() refuse. signInStore() reads both numbers
// back.
User signedInUser()
{
    return User::fromJson(Json {{"id", 5}, {"username", "awa"}, {"company", {{"id", companyId}, {"name", "Tramelo"}}}});
}

} // namespace

// Each test, and each data row, gets its own back end and a stored sign-in from init(). A test
// scripts an answer for a method and path, runs the client function to its end, then checks both
// the response and the requests the back end recorded. The sign-in store and the API base URL are
// shared by the whole process, which is why init() and cleanup() both log out.
class TestClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> _backend;

    // Gives the one recorded request and marks the test as failed when there are none or several.
    // It still returns in that case, so the caller goes on and its own comparisons may fail too.
    const FakeRequest &onlyRequest()
    {
        static const FakeRequest none;
        // On failure QCOMPARE leaves the enclosing function with a plain `return;`, which does not
        // compile in one that returns a reference. The lambda returns void and so takes that
        // return.
        [&] {
            QCOMPARE(_backend->requests().size(), 1);
        }();
        return _backend->requests().isEmpty() ? none : _backend->requests().constLast();
    }

private Q_SLOTS:
    // Has to come before the first use of the store: from here on QStandardPaths gives test
    // locations in place of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Clears what an earlier run that broke off may have left behind, so that the sign-in made
        // next is the only one present.
        QVERIFY(QCoro::waitFor(logout()));
        _backend = signedin::startSignedIn(token, signedInUser());
        QVERIFY(_backend);
    }

    void cleanup()
    {
        // The back end goes first, then the stored sign-in. Qt Test calls cleanup() after a failed
        // test as well, so the next one does not inherit either.
        _backend.reset();
        QVERIFY(QCoro::waitFor(logout()));
    }

    void sendsEachFunctionsRequest_data()
    {
        // The row carries a position only, and the test takes the case itself from a new table;
        // WireCase, with its std::function, never has to pass through Qt Test's data columns.
        QTest::addColumn<int>("index");
        const QList<WireCase> cases = wireCases();
        // Guards against a row lost by accident: whoever adds or removes a client function has to
        // change this number deliberately.
        QCOMPARE(cases.size(), 38);
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    void sendsEachFunctionsRequest()
    {
        QFETCH(int, index);
        // Copied, not bound by reference to an element: the list is a temporary and is gone at the
        // end of this statement.
        const WireCase wire = wireCases().at(index);
        QVERIFY(QCoro::waitFor(saveSignIn(token, signedInUser())));
        // Scripted before the call, for exactly this method and path; the table's answer is thus
        // given only where the request goes to the right place.
        _backend->script(wire.method, wire.path, FakeResponse::json(wire.answer));

        const Result outcome = wire.run();
        // Checked before the request: an error here means that the call failed or its answer was
        // not understood, which explains more than a later difference in the headers.
        QCOMPARE(outcome.error, std::nullopt);

        const FakeRequest &request = onlyRequest();
        QCOMPARE(request.method, methodName(wire.method));
        QCOMPARE(request.path, u"/api"_s + wire.path);
        QCOMPARE(request.query, QString());

        // The header set, exactly; the request layer completes the content type of the body it writes.
        const QByteArray contentType = request.header("Content-Type");
        // A copy that may be changed, since the multipart case has to fill in its boundary.
        QByteArray body = wire.body;
        api::HeaderList expected = api::headersFor(wire.headers, token);
        switch (wire.bodyKind) {
        case BodyKind::Empty:
            // Both directions count: the header must be there if the set names it and must be
            // absent otherwise. Its value, when present, is compared by the loop below because
            // `expected` is left whole.
            QCOMPARE(request.hasHeader("Content-Type"), carriesContentType(wire.headers));
            break;
        case BodyKind::JsonText:
            // The set's own value lacks the completed form the wire carries, so it is taken out of
            // `expected` and the full text, charset included, is compared here instead.
            expected.removeIf([](const auto &header) { return header.first == "Content-Type"; });
            QCOMPARE(contentType, QByteArray("application/json; charset=utf-8"));
            break;
        case BodyKind::FormText:
            QCOMPARE(contentType, QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
            break;
        // The boundary is chosen by the client and cannot be known in advance, so it is read from
        // the content type and put in place of each BOUNDARY in the expected body. With a boundary
        // of "xyz" the first line becomes "--xyz" and the last "--xyz--". The prefix is verified
        // first, because mid() would otherwise cut out the wrong text.
        case BodyKind::MultipartText: {
            expected.removeIf([](const auto &header) { return header.first == "Content-Type"; });
            const QByteArray prefix = "multipart/form-data; boundary=";
            QVERIFY2(contentType.startsWith(prefix), contentType.constData());
            body.replace("BOUNDARY", contentType.mid(prefix.size()));
            break;
        }
        }
        for (const auto &[name, value] : expected)
            QCOMPARE(request.header(name), value);
        // The loop above finds missing or different headers but not extra ones. This one does, for
        // the two that matter: a login that sent an Authorization header would pass above and fail
        // here.
        for (const QByteArray &name : {QByteArray("Accept"), QByteArray("Authorization")}) {
            const bool inSet
                = std::any_of(expected.begin(), expected.end(), [&](const auto &h) { return h.first == name; });
            QCOMPARE(request.hasHeader(name), inSet);
        }
        QCOMPARE(request.body, body);
    }

    // Before any sign-in the token is "", and the header still goes, with nothing after "Bearer ".
    void emptyTokenSendsABareBearer()
    {
        // init() has already signed in, so this is what produces the state being tested. The
        // company id then reads as 0, hence "/employees/0" in the request line below.
        QVERIFY(QCoro::waitFor(logout()));
        RawServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        api::setApiBaseUrlForTesting(u"http://127.0.0.1:%1/api"_s.arg(server.serverPort()));
        const auto response = QCoro::waitFor(getEmployees());
        QCOMPARE(response.errorMessage, std::optional(ApiTexts::authorisation));
        QVERIFY2(server.head.startsWith("GET /api/employees/0 HTTP/1.1\r\n"), server.head.constData());
        // The blank after "Bearer" and the line end directly behind it are the point of the test,
        // which is why the raw bytes are searched rather than a parsed header value.
        QVERIFY2(server.head.contains("\r\nAuthorization: Bearer \r\n"), server.head.constData());
    }

    // A stored token with a line break would end the header early and let the rest pass as headers of its own.
    void tokenWithALineBreakIsNeverSent_data()
    {
        QTest::addColumn<QString>("badToken");
        QTest::newRow("CR LF") << u"abc\r\nX-Injected: 1"_s;
        QTest::newRow("LF") << u"abc\nX-Injected: 1"_s;
        QTest::newRow("CR") << u"abc\rX"_s;
    }

    void tokenWithALineBreakIsNeverSent()
    {
        QFETCH(QString, badToken);
        // Saving this token succeeds; it is the request layer that must refuse it later, when the
        // header is built.
        QVERIFY(QCoro::waitFor(saveSignIn(badToken, signedInUser())));
        QCOMPARE(QCoro::waitFor(getArticles()).errorMessage, std::optional(ApiTexts::connection));
        // This function reports the fault's own description, whose wording is not fixed here, so
        // only the presence of an error is required.
        QCOMPARE(QCoro::waitFor(addDistribution({{"shipment_id", 1}})).errorMessage.has_value(), true);
        QCOMPARE(_backend->requests().size(), 0);
    }

    void redirectIsNotFollowed()
    {
        // The body would read as a valid, empty article list. The error expected below therefore
        // comes from the status 302 and not from an unreadable answer.
        FakeResponse redirect = FakeResponse::json({{"message", "Moved"}, {"articles", ordered_json::array()}}, 302);
        // The target is on the same back end, so a client that followed it would leave a second
        // request, which the count at the end would reveal.
        redirect.headers.append({QByteArray("Location"), _backend->url(u"/articles/elsewhere"_s).toEncoded()});
        _backend->script(Verb::Get, u"/articles"_s, redirect);
        const auto response = QCoro::waitFor(getArticles());
        QCOMPARE(response.errorMessage, std::optional(ApiTexts::generic));
        QCOMPARE(_backend->requests().size(), 1);
    }

    void cookiesAreNeitherKeptNorSent()
    {
        FakeResponse withCookie = FakeResponse::json({{"articles", ordered_json::array()}});
        // Path=/ covers every later request to this host, so a client with a cookie store would
        // have to send the cookie with the second call.
        withCookie.headers.append({QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")});
        _backend->script(Verb::Get, u"/articles"_s, withCookie);
        QCOMPARE(QCoro::waitFor(getArticles()).errorMessage, std::nullopt);
        QCOMPARE(QCoro::waitFor(getArticles()).errorMessage, std::nullopt);
        QCOMPARE(_backend->requests().size(), 2);
        QCOMPARE(_backend->requests().at(1).hasHeader("Cookie"), false);
    }

    // A proxy named in the environment is not gone through (the client goes where Qt's own stack went: straight
    // to the back end, unless the application set a proxy).
    void environmentProxyIsNotUsed()
    {
        QTcpServer proxy;
        QVERIFY(proxy.listen(QHostAddress::LocalHost));
        int proxied = 0;
        connect(&proxy, &QTcpServer::newConnection, &proxy, [&] {
            ++proxied;
            // Closing the connection at once makes a client that does use the proxy fail quickly
            // instead of waiting for an answer.
            delete proxy.nextPendingConnection();
        });
        const QByteArray address = "http://127.0.0.1:" + QByteArray::number(proxy.serverPort());
        const QByteArrayList names
            = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
        // Both spellings of each name are set because programs differ in which one they read.
        for (const QByteArray &name : names)
            qputenv(name.constData(), address);
        const auto response = QCoro::waitFor(getArticles());
        // Unset before any comparison: a failing QCOMPARE leaves the function at once, and the
        // variables would stay set for the tests that follow.
        for (const QByteArray &name : names)
            qunsetenv(name.constData());
        QCOMPARE(response.errorMessage, std::nullopt);
        QCOMPARE(_backend->requests().size(), 1);
        QCOMPARE(proxied, 0);
    }

    // Most functions show the connection text for a fault; the distribution functions and the order check
    // show the fault's own description.
    void faultText_data()
    {
        QTest::addColumn<int>("delivery");
        QTest::newRow("dropped connection") << int(FakeResponse::Delivery::Dropped);
        // (An answer cut short with its connection left open is waited for: no request has a time-out.)
        QTest::newRow("answer not JSON") << int(FakeResponse::Delivery::Complete);
    }

    void faultText()
    {
        QFETCH(int, delivery);
        // Gives the chosen fault to one method and path. The three calls below go to different
        // paths, so each needs its own script.
        const auto script = [&](Verb method, const QString &path) {
            FakeResponse response = FakeResponse::Delivery(delivery) == FakeResponse::Delivery::Dropped
                ? FakeResponse::dropped()
                : FakeResponse::bytes("<html>502</html>", "text/html");
            _backend->script(method, path, response);
        };
        script(Verb::Post, u"/shipments"_s);
        QCOMPARE(QCoro::waitFor(addShipment(newShipment())).errorMessage, std::optional(ApiTexts::connection));

        script(Verb::Post, u"/distributions"_s);
        const auto distribution = QCoro::waitFor(addDistribution({{"shipment_id", 1}}));
        QVERIFY(distribution.errorMessage);
        // Only the difference is checked: there must be some text, and it must not be the general
        // connection text. The description may vary with the fault, so its wording is left open.
        QVERIFY(!distribution.errorMessage->isEmpty() && *distribution.errorMessage != ApiTexts::connection);

        script(Verb::Post, u"/shops/product-orders/5/check"_s);
        const auto check = QCoro::waitFor(controlProductOrder(5, u"2024-05-07"_s, {}));
        QVERIFY(check.errorMessage);
        QVERIFY(!check.errorMessage->isEmpty() && *check.errorMessage != ApiTexts::connection);
    }

    void noServerGivesTheFaultText()
    {
        // Read while the back end still exists; its port, which no one listens on after the reset,
        // is what the client is then pointed at.
        const QString base = _backend->baseUrl();
        _backend.reset(); // nothing listens there any more
        api::setApiBaseUrlForTesting(base);
        QCOMPARE(QCoro::waitFor(getShipments()).errorMessage, std::optional(ApiTexts::connection));
        const auto distribution = QCoro::waitFor(addDistribution({{"shipment_id", 1}}));
        QVERIFY(distribution.errorMessage && *distribution.errorMessage != ApiTexts::connection);
        _backend = std::make_unique<FakeBackend>();
    }

    // A decimal that is not finite cannot be written in any encoding; nothing is sent.
    void nonFiniteDecimalIsRefused_data()
    {
        QTest::addColumn<int>("index");
        // Null and empty differ for a QString: QString() is null and selects the looser check,
        // while a text from ApiTexts is compared exactly.
        QTest::addColumn<QString>("expected"); // null: the fault's own description
        QTest::newRow("JSON number") << 0 << ApiTexts::connection;
        QTest::newRow("decimal text in JSON") << 1 << ApiTexts::connection;
        QTest::newRow("form") << 2 << ApiTexts::connection;
        QTest::newRow("multipart") << 3 << ApiTexts::connection;
        QTest::newRow("distribution payload") << 4 << QString();
        QTest::newRow("sale amounts") << 5 << ApiTexts::connection;
    }

    void nonFiniteDecimalIsRefused()
    {
        QFETCH(int, index);
        QFETCH(QString, expected);
        const Result outcome = nonFiniteCalls().at(index)();
        QVERIFY(outcome.error);
        if (expected.isNull())
            QVERIFY2(*outcome.error != ApiTexts::connection && !outcome.error->isEmpty(), qPrintable(*outcome.error));
        else
            QCOMPARE(*outcome.error, expected);
        // The refusal has to come before sending; an error that arrived after a request had gone
        // out would fail here.
        QCOMPARE(_backend->requests().size(), 0);
    }

    // A sign-in answer that could not be saved whole is a failed sign-in, not a success with holes.
    void incompleteSignInFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // A null QString marks the row that must succeed; in the others it is the exact error
        // text.
        QTest::addColumn<QString>("expected");
        QTest::newRow("complete") << QByteArray(R"({"token":"t1","user":{"id":1,"company":{"id":2}}})") << QString();
        QTest::newRow("no token") << QByteArray(R"({"user":{"id":1,"company":{"id":2}}})") << ApiTexts::generic;
        QTest::newRow("token null") << QByteArray(R"({"token":null,"user":{"id":1,"company":{"id":2}}})")
                                    << ApiTexts::generic;
        QTest::newRow("token empty") << QByteArray(R"({"token":"","user":{"id":1,"company":{"id":2}}})")
                                     << ApiTexts::generic;
        // In the raw literal \r\n is a JSON escape, so the JSON is valid and the line break
        // appears only once the token has been decoded.
        QTest::newRow("token with a line break")
            << QByteArray(R"({"token":"t\r\nX: 1","user":{"id":1,"company":{"id":2}}})") << ApiTexts::generic;
        QTest::newRow("no user id") << QByteArray(R"({"token":"t1","user":{"company":{"id":2}}})") << ApiTexts::generic;
        QTest::newRow("no company") << QByteArray(R"({"token":"t1","user":{"id":1}})") << ApiTexts::generic;
        QTest::newRow("no company id") << QByteArray(R"({"token":"t1","user":{"id":1,"company":{}}})")
                                       << ApiTexts::generic;
        // The last two rows give another text than those above. A user or token that is null,
        // empty or incomplete is read and then rejected with the generic text; an answer without
        // any user, or with a number as its token, cannot be read in the expected shape and gives
        // the connection text, as for an answer that is not JSON.
        QTest::newRow("no user") << QByteArray(R"({"token":"t1"})") << ApiTexts::connection;
        QTest::newRow("token a number") << QByteArray(R"({"token":5,"user":{"id":1,"company":{"id":2}}})")
                                        << ApiTexts::connection;
    }

    void incompleteSignInFails()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        // Sent as bytes rather than through FakeResponse::json(), so the server gives exactly the
        // text of the row.
        _backend->script(Verb::Post, u"/auth/login"_s, FakeResponse::bytes(answer, "application/json"));
        const auto response = QCoro::waitFor(AuthService::login(u"awa"_s, u"pw"_s));
        if (expected.isNull()) {
            QCOMPARE(response.errorMessage, std::nullopt);
            QCOMPARE(response.token, std::optional(u"t1"_s));
            QCOMPARE(response.data->id, std::optional<qint64>(1));
            QCOMPARE(response.successMessage, std::nullopt);
        } else {
            QCOMPARE(response.errorMessage, std::optional(expected));
            // A refused sign-in must not hand out a token either, even in the rows where the
            // answer held a usable "t1".
            QCOMPARE(response.token, std::nullopt);
        }
    }

    void signInStore()
    {
        // The three steps are signed out, signed in, signed out again. The first clears init()'s
        // sign-in, so the empty values below are what a store without one gives: "" for the token
        // and 0 for the company.
        QVERIFY(QCoro::waitFor(logout()));
        QCOMPARE(QCoro::waitFor(getToken()), QString());
        QCOMPARE(QCoro::waitFor(getCompanyId()), 0);

        QVERIFY(QCoro::waitFor(saveSignIn(token, signedInUser())));
        QCOMPARE(QCoro::waitFor(getToken()), token);
        QCOMPARE(QCoro::waitFor(getCompanyId()), companyId);
        auto &store = store::KeyValueStore::instance();
        QCOMPARE(store.integer(u"userId"_s), std::optional<qint64>(5));
        const QString user = store.text(u"user"_s).value_or(QString());
        // The user is kept as JSON text; parsing it back shows that the company, 9, survived the
        // round trip.
        QCOMPARE(User::fromJson(ordered_json::parse(user.toStdString())).company->id, std::optional(companyId));
        // The token is a secret: it is not among the plain texts.
        QCOMPARE(store.text(u"token"_s), std::nullopt);

        QVERIFY(QCoro::waitFor(logout()));
        QCOMPARE(QCoro::waitFor(getToken()), QString());
        QCOMPARE(QCoro::waitFor(getCompanyId()), 0);
        QCOMPARE(store.text(u"user"_s), std::nullopt);
    }

    void signInWithoutCompanyIsNotSaved()
    {
        // Without this the token saved by init() would still be there and the check for an empty
        // one below would prove nothing.
        QVERIFY(QCoro::waitFor(logout()));
        const User noCompany = User::fromJson(Json {{"id", 5}});
        QCOMPARE(QCoro::waitFor(saveSignIn(token, noCompany)), false);
        QCOMPARE(QCoro::waitFor(getToken()), QString());
        // The refusal leaves nothing half saved: the user id was valid, yet it must not be stored
        // on its own.
        QCOMPARE(store::KeyValueStore::instance().integer(u"userId"_s), std::nullopt);
    }

    // The product creation reads its answer as UTF-8 whatever the content type says; the others follow it.
    void productCreationReadsUtf8()
    {
        // C3 A9 is "é" in UTF-8, while the content type given with it claims ISO 8859-1. Reading
        // "parfumé" therefore proves that the claim was ignored.
        const QByteArray answer = "{\"product\":{\"id\":1,\"name\":\"Riz parfum\xC3\xA9\"},\"message\":\"ok\"}";
        _backend->script(
            Verb::Post, u"/shops/products"_s, FakeResponse::bytes(answer, "text/html; charset=iso-8859-1"));
        const auto product = QCoro::waitFor(creatProduct(1, u"Riz"_s, QString(), 1, 1, 1, 1));
        QCOMPARE(product.errorMessage, std::nullopt);
        QCOMPARE(product.data->name, std::optional(u"Riz parfumé"_s));

        const QByteArray category = "{\"category\":{\"id\":1,\"name\":\"\xC3\x89picerie\"}}";
        _backend->script(
            Verb::Post, u"/shops/categories"_s, FakeResponse::bytes(category, "text/html; charset=iso-8859-1"));
        const auto read = QCoro::waitFor(addProductCategory(u"x"_s, u"y"_s));
        QCOMPARE(read.errorMessage, std::nullopt);
        // The same kind of mismatch, read as declared: the two bytes of "É", C3 and 89, become two
        // separate characters, U+00C3 and U+0089. This pins the difference between the two
        // functions, so a common decoder for both would fail one half of the test.
        QCOMPARE(read.data->name, std::optional(u"\u00C3\u0089picerie"_s));
    }
};

// Creates a QCoreApplication, whose event loop the sockets and waitFor() need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestClient)
#include "tst_client.moc"
