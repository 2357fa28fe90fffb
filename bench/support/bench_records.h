#pragma once
// Generated records of the lists that are not in bench_data.h's answers: the distributions (each nesting a
// generated shipment) and the purchase orders of today. Made once per count.

#include "app/models/distribution.h"
#include "app/models/employee.h"
#include "app/models/product_order.h"
#include "app/models/shipment.h"
#include "bench/support/bench_data.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QList>

#include <map>

namespace bench {

namespace records {
using Json = nlohmann::ordered_json;
}
using records::Json;

/** `count` distributions as GET /distributions gives them, decoded once per count: one per generated shipment,
    the shipment nested whole (its own distributions left out, as the server does), its lines those of the
    shipment's first distribution when it has one, else two to five lines made from its articles. */
inline const QList<Distribution> &distributions(int count)
{
    static std::map<int, QList<Distribution>> decoded;
    auto found = decoded.find(count);
    if (found == decoded.end()) {
        const Json shipments = Json::parse(shipmentsJson(count).toStdString());
        QList<Distribution> list;
        list.reserve(qsizetype(shipments.size()));
        int id = 1;
        for (Json shipment : shipments) {
            Json lines = shipment["distributions"].empty() ? Json::array()
                                                           : shipment["distributions"][0]["distribution_lines"];
            if (lines.empty())
                for (const Json &line : shipment["shipment_lines"])
                    if (line["type"] == "article" && lines.size() < std::size_t(2 + id % 4))
                        lines.push_back({{"id", id * 10 + int(lines.size())}, {"distribution_id", id},
                            {"article_id", line["article_id"]}, {"customer_id", 1 + id % 200}, {"qty", 1 + id % 40},
                            {"unit_price", line["unit_price"]},
                            {"total", (1 + id % 40) * line["unit_price"].get<double>()}, {"is_paid", false},
                            {"article", line["article"]},
                            {"customer", {{"id", 1 + id % 200}, {"name", "Boutique Ndiaye"}}}});
            shipment["distributions"] = Json::array();
            const Json distribution
                = {{"id", id}, {"shipment_id", shipment["id"]}, {"distribution_date", shipment["loading_date"]},
                    {"status", "completed"}, {"notes", nullptr}, {"total_amount", shipment["total_amount"]},
                    {"shipment", shipment}, {"distribution_lines", lines}, {"transactions", Json::array()}};
            list.push_back(Distribution::fromJson(distribution));
            ++id;
        }
        found = decoded.emplace(count, std::move(list)).first;
    }
    return found->second;
}

/** `count` orders of today, half pending and half checked, of two lines each; made once per count. */
inline const QList<ProductOrder> &productOrders(int count)
{
    static std::map<int, QList<ProductOrder>> made;
    auto found = made.find(count);
    if (found == made.end()) {
        const QDateTime start(QDate::currentDate(), QTime(0, 0));
        QList<ProductOrder> list;
        list.reserve(count);
        for (int index = 0; index < count; ++index) {
            const QString date = start.addMSecs(qint64(index) * 86'000'000 / count).toString(Qt::ISODate);
            const Json line = {{"id", index}, {"product_id", 1}, {"qty_ordered", 1 + index % 7},
                {"purchase_price_foreign", 2.5}, {"product", {{"id", 1}, {"name", "Riz parfumé 25 kg"}}}};
            list.push_back(ProductOrder::fromJson(Json {{"id", index + 1}, {"order_date", date.toStdString()},
                {"currency", "EUR"}, {"exchange_rate", 655.957}, {"status", index % 2 ? "checked" : "pending"},
                {"lines", {line, line}}}));
        }
        found = made.emplace(count, std::move(list)).first;
    }
    return found->second;
}

/** `count` employees with a name and a phone, without salary transactions. */
inline const QList<Employee> &employees(int count)
{
    static std::map<int, QList<Employee>> made;
    auto found = made.find(count);
    if (found == made.end()) {
        QList<Employee> list;
        list.reserve(count);
        for (int index = 0; index < count; ++index)
            list.push_back(Employee::fromJson(Json {{"id", index + 1}, {"name", "Moussa Diop " + std::to_string(index)},
                {"phone", "+221 77 " + std::to_string(1000000 + index)}, {"position", "Chauffeur"},
                {"base_salary", "150000"}, {"is_active", 1}}));
        found = made.emplace(count, std::move(list)).first;
    }
    return found->second;
}

} // namespace bench
