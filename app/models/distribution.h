#pragma once
// The split of one shipment's goods among customers, with the money each of them owes.

#include "app/models/distribution_line.h"
#include "app/models/transaction.h"

struct Shipment;

/** Every field is none in the empty record (made without parsing) that per-record holders give. */
struct Distribution
{
    std::optional<qint64> id;
    std::optional<qint64> shipmentId;
    std::optional<QString> distributionDate;
    /** "in_progress" or "completed". */
    std::optional<QString> status;
    std::optional<QString> notes;
    /** Total value distributed, in FCFA. */
    std::optional<double> totalAmount;
    /** The shipment distributed, in full: its own lines, distributions and transactions included. */
    Nested<Shipment> shipment;
    std::optional<QList<DistributionLine>> distributionLines;
    /** One per customer. */
    std::optional<QList<Transaction>> transactions;

    static Distribution fromJson(const JsonValue &json);
};
