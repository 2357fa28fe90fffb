/*
 * Builds a Customer from one JSON record; the members read through the validate calls are not kept
 * in it.
 */
#include "app/models/customer.h"

Customer Customer::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    Customer customer;
    customer.id = in.integer("id");
    customer.name = in.text("name");
    customer.phone = in.text("phone");
    in.validateText("address");
    in.validateText("customer_type");
    in.validateFlag("is_active");
    return customer;
}
