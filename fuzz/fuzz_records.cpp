// Every record's fromJson, reached as the client reaches it: an answer (status, content type, body) mapped
// through the list family and through the record family. respond() must never throw, and a success must
// come with its data.

#include "app/models/article.h"
#include "app/models/customer.h"
#include "app/models/distribution.h"
#include "app/models/driver.h"
#include "app/models/employee.h"
#include "app/models/product.h"
#include "app/models/product_category.h"
#include "app/models/product_order.h"
#include "app/models/shipment.h"
#include "app/models/transaction.h"
#include "app/models/user.h"
#include "app/models/vehicle.h"
#include "app/services/bases/answer_reading.h"
#include "fuzz/fuzz_input.h"

#include <cstdlib>

namespace {

// Turns one fuzz input into an answer and lets its selector byte choose the record type, the list
// or record family and the key to read under. The entry point builds the exchange once and hands
// it to one instance of this template, which maps it through respond() and aborts when a 200
// yields neither an error message nor data. Nothing is caught on the way, so an exception that
// leaves respond() ends the run too.
template<typename R> void readAs(const api::Exchange &exchange, const char *key, bool asList)
{
    if (asList) {
        const auto response = api::respond<QList<R>>(api::Families::list, exchange, api::listUnder<R>(key));
        // Only 200 is held to this; a 201 without data passes.
        if (!response.errorMessage && exchange.answer.status == 200 && !response.data)
            std::abort();
    } else {
        // A bare selector arrives here as a null key, and a record is then read under "data".
        const auto response = api::respond<R>(api::Families::record, exchange, api::recordUnder<R>(key ? key : "data"));
        if (!response.errorMessage && exchange.answer.status == 200 && !response.data)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Fewer than two bytes give selector 0, status 200 and an empty body, read as a list of
    // Article.
    const FuzzAnswer input = splitFuzzInput(data, size);
    api::Exchange exchange;
    exchange.answer = {input.status, input.body, input.contentType, {}};
    const bool asList = (input.selector & 0x80) == 0;
    const bool bare = (input.selector & 0x40) != 0; // the list is the answer itself
    // The remainder is taken of the whole byte, flag bits included: 0xC1 is 193, remainder 1, so a
    // Customer record under "data". Adding a case changes the divisor and so what saved inputs
    // reach.
    switch (input.selector % 12) {
    case 0:
        readAs<Article>(exchange, bare ? nullptr : "articles", asList);
        break;
    case 1:
        readAs<Customer>(exchange, bare ? nullptr : "customers", asList);
        break;
    case 2:
        readAs<Distribution>(exchange, bare ? nullptr : "distributions", asList);
        break;
    case 3:
        readAs<Driver>(exchange, bare ? nullptr : "drivers", asList);
        break;
    case 4:
        readAs<Employee>(exchange, bare ? nullptr : "employees", asList);
        break;
    case 5:
        readAs<Product>(exchange, bare ? nullptr : "products", asList);
        break;
    case 6:
        readAs<ProductCategory>(exchange, bare ? nullptr : "categories", asList);
        break;
    case 7:
        readAs<ProductOrder>(exchange, bare ? nullptr : "product_orders", asList);
        break;
    case 8:
        readAs<Shipment>(exchange, bare ? nullptr : "shipments", asList);
        break;
    case 9:
        readAs<Transaction>(exchange, bare ? nullptr : "transactions", asList);
        break;
    case 10:
        readAs<Vehicle>(exchange, bare ? nullptr : "vehicles", asList);
        break;
    default:
        // Reached by remainder 11 alone.
        readAs<User>(exchange, bare ? nullptr : "user", asList);
        break;
    }
    return 0;
}
