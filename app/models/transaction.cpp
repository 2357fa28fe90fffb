/*
 * Reads a transaction from a JSON record and derives what screens ask of it: the paid share, the
 * rest due and the causing record as its concrete type. The kind read from "ref_type" chooses the
 * model that parses "ref_model". The result sits in one variant that the related accessors each
 * query for a single type, so at most one of them gives a record.
 */
#include "app/models/transaction.h"

#include "app/models/distribution.h"
#include "app/models/employee.h"
#include "app/models/product_order.h"
#include "app/models/product_sale.h"
#include "app/models/shipment.h"

namespace {

// The type R of the shared pointer selects the variant's alternative.
template<class R> TransactionRef parsed(const JsonRecordReader &in)
{
    return in.object<R>("ref_model").shared();
}

// The kind is compared exactly, case included; an unknown kind leaves the object unparsed. The
// value must be an object whatever the kind, so "ref_model": 5 fails even with an unknown kind.
std::optional<TransactionRef> parseRefModel(const JsonRecordReader &in, const std::optional<QString> &kind)
{
    const auto value = in.find("ref_model");
    // Without a kind, "ref_model" is ignored whatever its shape; the check below applies only once
    // a kind was sent.
    if (!kind || !value)
        return std::nullopt;
    if (!value->isObject())
        JsonRecordReader::fail("ref_model", "an object", *value);
    if (*kind == u"shipment")
        return parsed<Shipment>(in);
    if (*kind == u"distribution")
        return parsed<Distribution>(in);
    if (*kind == u"employee")
        return parsed<Employee>(in);
    if (*kind == u"product_sale")
        return parsed<ProductSale>(in);
    if (*kind == u"product_order")
        return parsed<ProductOrder>(in);
    return std::nullopt;
}

template<class R> Nested<R> related(const std::optional<TransactionRef> &refModel)
{
    if (!refModel)
        return std::nullopt;
    // get_if gives null when the variant holds another kind, so asking a shipment's transaction
    // for its employee gives none instead of throwing.
    if (const auto *record = std::get_if<std::shared_ptr<const R>>(&*refModel))
        return Nested<R>(*record);
    return std::nullopt;
}

} // namespace

Transaction Transaction::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    Transaction transaction;
    transaction.id = in.integer("id");
    transaction.direction = in.text("direction");
    transaction.category = in.text("category");
    transaction.amount = in.decimalFromText("amount");
    transaction.paidAmount = in.decimalFromText("paid_amount");
    transaction.status = in.textOr("status", u"pending");
    transaction.transactionDate = in.text("transaction_date");
    transaction.currency = in.textOr("currency", u"XOF");
    transaction.notes = in.text("notes");
    transaction.refType = in.text("ref_type");
    transaction.refId = in.integerFromText("ref_id");
    // Must come after refType is read: while that is still none, the causing record would be
    // dropped.
    transaction.refModel = parseRefModel(in, transaction.refType);
    transaction.payments = in.list<Payment>("payments");
    transaction.customer = in.object<Customer>("customer");
    transaction.createdAt = in.text("created_at");
    return transaction;
}

double Transaction::paidPercentage() const
{
    const double due = amount.value_or(0);
    // Guards the division, as none and 0 both arrive here as 0. With 200 due, 50 paid gives 25 and
    // 250 paid gives 125.
    if (due == 0)
        return 0;
    return paidAmount.value_or(0) / due * 100;
}

double Transaction::remainingAmount() const
{
    return amount.value_or(0) - paidAmount.value_or(0);
}

Nested<Shipment> Transaction::relatedShipment() const
{
    return related<Shipment>(refModel);
}

Nested<Distribution> Transaction::relatedDistribution() const
{
    return related<Distribution>(refModel);
}

Nested<Employee> Transaction::relatedEmployee() const
{
    return related<Employee>(refModel);
}

Nested<ProductSale> Transaction::relatedProductSale() const
{
    return related<ProductSale>(refModel);
}

Nested<ProductOrder> Transaction::relatedProductOrder() const
{
    return related<ProductOrder>(refModel);
}
