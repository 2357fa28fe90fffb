/*
 * Builds two JSON list answers, shipments and transactions, as compact UTF-8 text out of short
 * word tables and a seeded generator. Each builder starts its own generator and passes it by
 * reference to the helpers that draw, so a value depends on how many draws came before it: an
 * added or dropped draw changes the data after it. Parts are made from the inside out. A
 * shipment's lines come first because their sum becomes its total and the amount of its
 * transaction, which in turn splits what was paid into payments.
 */
#include "bench/support/bench_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>

namespace bench {

namespace {

using Json = nlohmann::ordered_json;

// The array length is deduced and the code indexes through it, so an entry can be added without
// touching a count. A new length or order still gives different data for the same seed.
constexpr std::array articleNames {"Sac de riz 50 kg", "Carton d'huile végétale", "Ciment 50 kg",
    "Sucre en poudre 25 kg", "Farine de blé", "Lait en poudre", "Savon de Marseille", "Tôle ondulée",
    "Fer à béton 12 mm", "Pâtes alimentaires", "Thé vert de Chine", "Oignons du Niger"};
constexpr std::array customerNames {"Boutique Ndiaye", "Alimentation Fall", "Mme Sow", "Quincaillerie Diop",
    "Établissements Sarr & Fils", "Épicerie Thiam", "Dépôt Gueye", "Société Kane Négoce"};
constexpr std::array towns {"Thiès", "Kaolack", "Saint-Louis", "Ziguinchor", "Touba", "Mbour", "Diourbel", "Kolda"};
constexpr std::array driverNames {
    "Moussa Ba", "Ibrahima Cissé", "Aliou Diallo", "Cheikh Mbaye", "Ousmane Faye", "Mamadou Ndoye"};
constexpr std::array brands {"Renault", "Mercedes", "Volvo", "MAN", "DAF", "Iveco"};
// `shipmentsJson` compares with "on_the_way" and "distributed" to decide on arrivals,
// distributions and transactions, so those two texts must stay the same in both places.
constexpr std::array shipmentStatuses {"on_the_way", "arrived", "checked", "controlled", "distributed"};
constexpr std::array paymentStatuses {"pending", "partially_paid", "paid"};
constexpr std::array methods {"cash", "mobile_money", "bank_transfer", "check"};
// `transactionsJson` derives the direction and the reference type from these texts. One it does
// not name there becomes a debit with the reference type "other".
constexpr std::array categories {"shipment_payment", "distribution_payment", "salary", "unloading_fee", "other_expense",
    "product_sale", "product_order"};

/** A small fixed generator, so the data is the same on every machine and library version. */
class Dice
{
public:
    explicit Dice(std::uint32_t seed) : _engine(seed) { }

    // Gives 0 to `bound` - 1; `bound` must be above zero. A plain remainder is used because the
    // standard fixes the numbers of `minstd_rand` but leaves the algorithm of
    // `std::uniform_int_distribution` to each library.
    int below(int bound) { return int(_engine() % std::uint32_t(bound)); }
    template<typename T, std::size_t N> const T &pick(const std::array<T, N> &values) { return values[below(int(N))]; }

private:
    std::minstd_rand _engine;
};

// The arguments go through C varargs, so a `std::string` must be passed as its `c_str()`.
template<typename... Args> std::string format(const char *pattern, Args... args)
{
    char buffer[96];
    const int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return std::string(buffer, std::size_t(std::max(0, length)));
}

std::string dayText(QDate day)
{
    return day.toString(Qt::ISODate).toStdString();
}

std::string dateTimeText(QDate day, Dice &dice)
{
    // One draw per statement: the order of a call's arguments is not fixed.
    const int hour = 7 + dice.below(12);
    const int minute = dice.below(60);
    const int second = dice.below(60);
    return format("%s %02d:%02d:%02d", dayText(day).c_str(), hour, minute, second);
}

/** Money in whole hundreds, sometimes with a half franc, as text the way the server writes decimals. */
double price(Dice &dice)
{
    // Two draws per price. A first draw of 3 gives 500 × 4 = 2000, and the range is 500 to 20000.
    // The half added below is exact in binary, so quantity times price stays exact too.
    const double hundreds = 500.0 * (1 + dice.below(40));
    return hundreds + (dice.below(5) == 0 ? 0.5 : 0.0);
}
std::string decimalText(double value)
{
    return format("%.2f", value);
}

// The name follows from the id, which starts at 1 and wraps after the table's end: 13 has the name
// of 1. The price is drawn at each call, so the same article can show different default prices.
Json article(int id, Dice &dice)
{
    // Each inner pair starts with a string, which makes nlohmann read the list as an object;
    // `ordered_json` keeps the keys in the order written here.
    return {
        {"id", id}, {"name", articleNames[std::size_t(id - 1) % articleNames.size()]}, {"default_price", price(dice)}};
}

// Takes no draw, so an id gives the same customer wherever it appears. For 200, `i` is 199: the
// name and town at index 7, phone "+221 77 300 06 22", and "retail" as 199 % 3 is 1.
Json customer(int id)
{
    const std::size_t i = std::size_t(id - 1);
    return {{"id", id}, {"name", customerNames[i % customerNames.size()]},
        {"phone", format("+221 77 %03d %02d %02d", 100 + id % 900, id % 97, id % 89)},
        {"address", towns[i % towns.size()]}, {"customer_type", i % 3 == 0 ? "wholesale" : "retail"},
        {"is_active", true}};
}

// Gives an empty array, without a draw, when nothing was paid; otherwise one to three payments,
// three days apart, the first on `day`.
Json payments(int firstId, double paid, QDate day, Dice &dice)
{
    Json list = Json::array();
    const int count = paid <= 0 ? 0 : 1 + dice.below(3);
    for (int i = 0; i < count; ++i) {
        // The last payment takes what the equal parts before it leave, so that the amounts add up
        // to `paid` before they are turned into text.
        const double amount = i + 1 == count ? paid - (paid / count) * (count - 1) : paid / count;
        list.push_back({{"id", firstId + i}, {"amount", decimalText(amount)},
            {"payment_date", dateTimeText(day.addDays(i * 3), dice)}, {"payment_method", dice.pick(methods)},
            {"notes", i == 0 ? Json("Premier versement") : Json(nullptr)}});
    }
    return list;
}

Json transaction(int id, const char *direction, const char *category, double amount, QDate day, Dice &dice,
    const char *refType, int refId)
{
    // 0 leaves the amount unpaid, 1 pays half, 2 and 3 pay it all. Only the paid-in-full case
    // draws again, and one in twenty of those becomes "canceled" with its payments kept.
    const int state = dice.below(4);
    const double paid = state == 0 ? 0.0 : state == 1 ? amount / 2 : amount;
    const char *status = state == 0 ? "pending"
        : state == 1                ? "partially_paid"
                                    : (dice.below(20) == 0 ? "canceled" : "paid");
    // Elements of a braced list are evaluated left to right, so the draws in it have a fixed
    // order. Payment ids start at `id * 4`: transaction 5 has 20 to 22 at most and 6 starts at 24,
    // so they do not collide as long as a transaction has no more than four payments.
    return {{"id", id}, {"direction", direction}, {"category", category}, {"amount", decimalText(amount)},
        {"paid_amount", decimalText(paid)}, {"status", status}, {"transaction_date", dateTimeText(day, dice)},
        {"currency", "XOF"},
        {"notes", dice.below(3) == 0 ? Json("Règlement par tranches, voir le cahier") : Json(nullptr)},
        {"ref_type", refType}, {"ref_id", std::to_string(refId)}, {"customer_id", nullptr},
        {"created_at", dayText(day) + "T08:00:00.000000Z"}, {"payments", payments(id * 4, paid, day, dice)}};
}

} // namespace

QByteArray shipmentsJson(int count, QDate lastDay)
{
    Dice dice(20261215);
    Json list = Json::array();
    // Kept outside the loop, so that these ids run on from one shipment to the next and stay
    // unique in the whole answer.
    int lineId = 1, distributionId = 1, distributionLineId = 1, transactionId = 1;
    for (int id = 1; id <= count; ++id) {
        const QDate loading = lastDay.addDays(-(dice.below(3 * 365)));
        const char *status = dice.pick(shipmentStatuses);
        const int driverId = 1 + dice.below(int(driverNames.size()));
        const int vehicleId = 1 + dice.below(40);
        // One shipment in eight has no driver or vehicle record: the ids and records are null and
        // free text stands in for them. The ids above are drawn either way, which keeps the number
        // of draws equal.
        const bool listed = dice.below(8) != 0;

        Json lines = Json::array();
        double total = 0;
        const int lineCount = 3 + dice.below(4);
        for (int i = 0; i < lineCount; ++i, ++lineId) {
            // Only the last line can be a parcel, and the draw is made for that line alone. A
            // parcel has a quantity of 1 and a customer in place of an article.
            const bool parcel = i == lineCount - 1 && dice.below(3) == 0;
            const int departure = parcel ? 1 : 5 + dice.below(200);
            // Nothing has arrived while the shipment is on its way, so the difference is then
            // minus the departure quantity. Otherwise one line in ten is one short. The
            // `string_view` makes this compare text; two `const char *` would compare addresses.
            const int arrival
                = std::string_view(status) == "on_the_way" ? 0 : departure - (dice.below(10) == 0 ? 1 : 0);
            const double unitPrice = price(dice);
            // Counts what was loaded, not what arrived, so a missing piece does not lower the
            // total.
            total += departure * unitPrice;
            const int articleId = 1 + dice.below(int(articleNames.size()));
            const int customerId = 1 + dice.below(200);
            lines.push_back({{"id", lineId}, {"shipment_id", id}, {"type", parcel ? "parcel" : "article"},
                {"article_id", parcel ? Json(nullptr) : Json(articleId)},
                {"customer_id", parcel ? Json(customerId) : Json(nullptr)},
                {"description", parcel ? Json("Colis de tissus et de vaisselle") : Json(nullptr)},
                {"qty_departure", departure}, {"qty_arrival", arrival}, {"difference", arrival - departure},
                {"unit_price", unitPrice}, {"article", parcel ? Json(nullptr) : article(articleId, dice)},
                {"customer", parcel ? customer(customerId) : Json(nullptr)}});
        }

        Json distributions = Json::array();
        // Other statuses keep the empty array. Articles and quantities are drawn afresh here, so
        // they need not match the shipment's own lines.
        if (std::string_view(status) == "distributed") {
            const int distributionCount = 1 + dice.below(2);
            for (int d = 0; d < distributionCount; ++d, ++distributionId) {
                Json distributionLines = Json::array();
                double distributed = 0;
                const int perDistribution = 2 + dice.below(4);
                for (int l = 0; l < perDistribution; ++l, ++distributionLineId) {
                    const int articleId = 1 + dice.below(int(articleNames.size()));
                    const int customerId = 1 + dice.below(200);
                    const int qty = 1 + dice.below(40);
                    const double unitPrice = price(dice);
                    distributed += qty * unitPrice;
                    distributionLines.push_back(
                        {{"id", distributionLineId}, {"distribution_id", distributionId}, {"article_id", articleId},
                            {"customer_id", customerId}, {"qty", qty}, {"unit_price", decimalText(unitPrice)},
                            {"total", decimalText(qty * unitPrice)}, {"is_paid", dice.below(2) == 1},
                            {"article", article(articleId, dice)}, {"customer", customer(customerId)}});
                }
                distributions.push_back(
                    {{"id", distributionId}, {"shipment_id", id}, {"distribution_date", dayText(loading.addDays(3))},
                        {"status", "completed"}, {"notes", nullptr}, {"total_amount", decimalText(distributed)},
                        {"distribution_lines", distributionLines}, {"transactions", Json::array()}});
            }
        }

        Json transactions = Json::array();
        // Must come after the lines loop, which completes `total`. The id advances only when a
        // transaction is made, so shipments on their way leave no gap.
        if (std::string_view(status) != "on_the_way")
            transactions.push_back(transaction(
                transactionId++, "debit", "shipment_payment", total, loading.addDays(2), dice, "shipment", id));

        // The payment status is drawn on its own and can differ from the transaction's. Vehicle 40
        // gets plate "DK-2480-OF": 1000 + 40 × 37, then letters 14 and 5 counted from A.
        list.push_back({{"id", id}, {"sheet_number", format("F-%06d", id)},
            {"ig", dice.below(2) ? Json(format("IG-%d", dice.below(900))) : Json(nullptr)},
            {"sc", dice.below(3) == 0 ? Json(format("SC-%d", dice.below(90))) : Json(nullptr)}, {"status", status},
            {"loading_date", dayText(loading)},
            {"arrival_date",
                std::string_view(status) == "on_the_way" ? Json(nullptr) : Json(dayText(loading.addDays(2)))},
            {"unloading_date", nullptr}, {"driver_id", listed ? Json(driverId) : Json(nullptr)},
            {"driver_info", listed ? Json(nullptr) : Json("Chauffeur de passage")},
            {"vehicle_id", listed ? Json(vehicleId) : Json(nullptr)},
            {"vehicle_info", listed ? Json(nullptr) : Json("Camion loué à Thiès")},
            {"payment_status", dice.pick(paymentStatuses)}, {"total_amount", total},
            {"notes", dice.below(4) == 0 ? Json("Déchargement prévu au dépôt de Diourbel") : Json(nullptr)},
            {"driver",
                listed ? Json({{"id", driverId}, {"name", driverNames[std::size_t(driverId - 1)]},
                    {"phone", "+221 76 100 00 01"}, {"numero_permis", "SN-4512-B"}, {"is_active", 1}})
                       : Json(nullptr)},
            {"vehicle",
                listed ? Json({{"id", vehicleId},
                    {"plate_number",
                        format("DK-%04d-%c%c", 1000 + vehicleId * 37, char('A' + vehicleId % 26),
                            char('A' + vehicleId % 7))},
                    {"brand", brands[std::size_t(vehicleId) % brands.size()]}, {"type", "camion"}, {"is_active", 1}})
                       : Json(nullptr)},
            {"shipment_lines", lines}, {"distributions", distributions}, {"transactions", transactions}});
    }
    const std::string text = list.dump();
    // Copies the bytes, as `text` ends with this function. A count of 0 gives "[]", because the
    // list was created as an array and not left null.
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray transactionsJson(int count, QDate lastDay)
{
    Dice dice(42);
    Json list = Json::array();
    for (int id = 1; id <= count; ++id) {
        const char *category = dice.pick(categories);
        const std::string_view kind(category);
        const bool income = kind == "distribution_payment" || kind == "product_sale";
        // One in ten falls between the first of the month and `lastDay`: for the 15th, the draw of
        // 0 to 14 gives the 1st to the 15th. The others go back up to 1094 days and can land in
        // that month as well.
        const QDate day = dice.below(10) == 0
            ? QDate(lastDay.year(), lastDay.month(), 1).addDays(dice.below(lastDay.day()))
            : lastDay.addDays(-(dice.below(3 * 365)));
        const char *refType = kind == "salary" ? "employee"
            : kind == "shipment_payment"       ? "shipment"
            : kind == "distribution_payment"   ? "distribution"
            : kind == "product_sale"           ? "product_sale"
            : kind == "product_order"          ? "product_order"
                                               : "other";
        list.push_back(transaction(id, income ? "credit" : "debit", category, 1000.0 * (1 + dice.below(500)), day, dice,
            refType, 1 + dice.below(5000)));
    }
    const std::string text = list.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace bench
