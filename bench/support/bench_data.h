#pragma once
// Deterministic data for the benchmarks: what a company with years of history receives from the
// server in one list answer. The same arguments always give the same bytes.

#include <QByteArray>
#include <QDate>

namespace bench {

/** The day the generated history ends on; the dates spread over the three years before it. */
inline const QDate defaultLastDay {2026, 12, 15};

/**
 * A JSON array of `count` shipments as the server sends them: driver and vehicle records, three to
 * six lines (articles and parcels, with their article or customer), distributions with their lines,
 * and the shipment's transactions with their payments. French texts throughout.
 */
QByteArray shipmentsJson(int count, QDate lastDay = defaultLastDay);

/**
 * A JSON array of `count` transactions (money in and out, every category and status) with their
 * payments; about a tenth of them dated in the month of `lastDay`.
 */
QByteArray transactionsJson(int count, QDate lastDay = defaultLastDay);

} // namespace bench
