/*
 * Builds a Payment from one JSON object; notes is checked but not kept, and a missing payment
 * method becomes cash.
 */
#include "app/models/payment.h"

Payment Payment::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    Payment payment;
    payment.id = in.integer("id");
    payment.amount = in.decimalFromText("amount");
    payment.paymentDate = in.text("payment_date");
    payment.paymentMethod = in.textOr("payment_method", u"cash");
    in.validateText("notes");
    return payment;
}
