#pragma once
// A money movement, in ("credit") or out ("debit"), with what is due, what is paid and its payments,
// pointing to the record that caused it; the server may send that record along under "ref_model".

#include "app/models/customer.h"
#include "app/models/payment.h"

#include <memory>
#include <variant>

struct Shipment;
struct Distribution;
struct Employee;
struct ProductSale;
struct ProductOrder;

/** The record that caused a transaction, parsed from "ref_model" by the kind in "ref_type". */
using TransactionRef = std::variant<std::shared_ptr<const Shipment>, std::shared_ptr<const Distribution>,
    std::shared_ptr<const Employee>, std::shared_ptr<const ProductSale>, std::shared_ptr<const ProductOrder>>;

/** Every field is none in the empty record (made without parsing) that per-record holders give. */
struct Transaction
{
    std::optional<qint64> id;
    /** "credit" (money in) or "debit" (money out). */
    std::optional<QString> direction;
    std::optional<QString> category;
    /** Amount due, in the transaction's currency. */
    std::optional<double> amount;
    std::optional<double> paidAmount;
    /** "pending", "unpaid", "partially_paid", "paid" or "canceled". */
    std::optional<QString> status;
    std::optional<QString> transactionDate;
    std::optional<QString> currency;
    std::optional<QString> notes;
    /** "shipment", "distribution", "employee", "product_sale" or "product_order". */
    std::optional<QString> refType;
    /** Id of the causing record; 0 when the server sends none. */
    std::optional<qint64> refId;
    /** None when not sent, or when "ref_type" is none of the five kinds. */
    std::optional<TransactionRef> refModel;
    std::optional<QList<Payment>> payments;
    Nested<Customer> customer;
    std::optional<QString> createdAt;

    static Transaction fromJson(const JsonValue &json);

    /** Paid amount over amount, times 100, without upper bound; 0 when the amount is none or 0. */
    double paidPercentage() const;
    /** Amount minus paid amount, each 0 when none; negative when overpaid. */
    double remainingAmount() const;

    // The causing record when it is of that kind, else none. Include the record's header to read it.
    Nested<Shipment> relatedShipment() const;
    Nested<Distribution> relatedDistribution() const;
    Nested<Employee> relatedEmployee() const;
    Nested<ProductSale> relatedProductSale() const;
    Nested<ProductOrder> relatedProductOrder() const;
};
