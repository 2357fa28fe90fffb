// Shipments with their lines and parcels, the quantity check on arrival (which bills the shipment), and the
// distributions of a checked shipment among customers (one transaction per customer).

#include "support/fake_resource_helpers.h"
#include "support/fake_resources.h"
#include "support/fake_spreadsheet.h"

#include <QDate>

#include <map>

using namespace Qt::StringLiterals;
using namespace FakeResources;

namespace {

// Keeps shipments, distributions and the lines of both in four store collections, linked by id,
// and answers requests by building nested JSON views from them on the fly. A shipment starts on
// the way, is set to arrived through the PUT route, becomes checked when its lines are validated,
// and ends as distributed once a distribution is made from it. The handlers test that status
// before acting, so the calls have to come in this order. Validation bills the shipment as a
// whole, while setDistributionLines bills each customer. The view functions work on copies, so the
// nested records they add are not written back to the store.
const QString shipments = u"shipments"_s;
const QString shipmentLines = u"shipment_lines"_s;
const QString distributions = u"distributions"_s;
const QString distributionLines = u"distribution_lines"_s;

// Resolves a reference for a view. An id that integer() cannot read and an id with no record both
// give JSON null, so a dangling reference shows up as null and does not fail the request.
Json recordOrNull(const FakeStore &store, const QString &collection, const Json &id)
{
    const auto key = integer(id);
    return key ? store.find(collection, *key).value_or(nullptr) : Json(nullptr);
}

// Serves shipment lines and distribution lines alike. The line is taken by value, so the nested
// article and customer go into the copy and the stored line keeps just its ids.
Json lineView(const FakeStore &store, Json line)
{
    line["article"] = recordOrNull(store, u"articles"_s, valueOr(line, "article_id"));
    line["customer"] = recordOrNull(store, u"customers"_s, valueOr(line, "customer_id"));
    return line;
}

// Declared ahead because the two views call each other. The flags end the recursion: a shipment
// asks for its distributions without their shipment, and a distribution asks for its shipment
// without its distributions.
Json distributionView(const FakeStore &store, Json distribution, bool withShipment);

Json shipmentView(const FakeStore &store, Json shipment, bool withDistributions = true)
{
    const qint64 id = shipment["id"].get<qint64>();
    shipment["driver"] = recordOrNull(store, u"drivers"_s, valueOr(shipment, "driver_id"));
    shipment["vehicle"] = recordOrNull(store, u"vehicles"_s, valueOr(shipment, "vehicle_id"));
    Json lines = Json::array();
    for (const Json &line : store.where(shipmentLines, "shipment_id", id))
        lines.push_back(lineView(store, line));
    shipment["shipment_lines"] = lines;
    // The key is set even when distributions are left out, so a client finds an array in either
    // case, empty when the flag is off.
    Json own = Json::array();
    if (withDistributions)
        for (const Json &distribution : store.where(distributions, "shipment_id", id))
            own.push_back(distributionView(store, distribution, false));
    shipment["distributions"] = own;
    shipment["transactions"] = transactionsOf(store, "shipment", id);
    return shipment;
}

Json distributionView(const FakeStore &store, Json distribution, bool withShipment)
{
    const qint64 id = distribution["id"].get<qint64>();
    if (withShipment)
        distribution["shipment"] = [&]() -> Json {
            // The shipment is looked up again by id and not passed in, and the false stops
            // shipmentView from listing this same distribution inside itself.
            const auto shipment = store.find(shipments, distribution["shipment_id"].get<qint64>());
            return shipment ? shipmentView(store, *shipment, false) : Json(nullptr);
        }();
    Json lines = Json::array();
    for (const Json &line : store.where(distributionLines, "distribution_id", id))
        lines.push_back(lineView(store, line));
    distribution["distribution_lines"] = lines;
    distribution["transactions"] = transactionsOf(store, "distribution", id);
    return distribution;
}

/// Stores the lines of a new shipment or of lines added to one.
void addShipmentLines(FakeStore &store, qint64 shipmentId, const Json &lines)
{
    for (const Json &line : lines) {
        // Quantities are whole numbers in the store. One that integer() cannot read is stored as
        // 0, which matters later because the check reads qty_departure back as an integer without
        // a fallback.
        const qint64 departure = integer(valueOr(line, "qty_departure", 0)).value_or(0);
        const qint64 arrival = integer(valueOr(line, "qty_arrival", 0)).value_or(0);
        store.create(shipmentLines,
            {{"shipment_id", shipmentId}, {"type", valueOr(line, "type", "article")},
                {"article_id", valueOr(line, "article_id")}, {"customer_id", valueOr(line, "customer_id")},
                {"description", valueOr(line, "description")}, {"qty_departure", departure}, {"qty_arrival", arrival},
                {"difference", arrival > 0 ? arrival - departure : 0},
                {"unit_price", amount(number(valueOr(line, "unit_price", 0)))}});
    }
}

// Guards adding and deleting lines. A shipment still on the way or already distributed fails the
// test, so its lines stay as they are through those two routes.
bool receivable(const Json &shipment)
{
    const Json status = valueOr(shipment, "status");
    return status == "arrived" || status == "checked";
}

/// Replaces a distribution's lines and bills each customer what the lines give them.
void setDistributionLines(FakeStore &store, qint64 distributionId, const Json &lines)
{
    // The old lines go first because the new ones are created from scratch with new ids. A caller
    // has to send the complete set, since a line left out of the request is gone afterwards.
    for (const Json &old :
        store.select(distributionLines, [&](const Json &l) { return l["distribution_id"] == distributionId; }))
        store.remove(distributionLines, old["id"].get<qint64>());
    // Sums per customer before billing, so several lines for one customer end in one transaction.
    // Lines of 2 at 500 and 3 at 100 for customer 7 give a due of 1300 for that customer.
    std::map<qint64, double> dueByCustomer;
    double total = 0;
    for (const Json &line : lines) {
        const double qty = number(valueOr(line, "qty", 0));
        const double price = number(valueOr(line, "unit_price", 0));
        // A customer id that cannot be read becomes 0, and such lines are summed together under
        // that key.
        const qint64 customerId = integer(valueOr(line, "customer_id")).value_or(0);
        store.create(distributionLines,
            {{"distribution_id", distributionId}, {"customer_id", customerId},
                {"article_id", valueOr(line, "article_id")}, {"qty", valueOr(line, "qty", 0)},
                {"unit_price", amount(price)}, {"total", amount(qty * price)}});
        dueByCustomer[customerId] += qty * price;
        total += qty * price;
    }
    // The total is derived from the lines and overwritten on each call, so it follows the lines
    // and needs no separate upkeep.
    store.update(distributions, distributionId, {{"total_amount", amount(total)}});
    for (const auto &[customerId, due] : dueByCustomer) {
        // Reference type, distribution id and customer id together identify the bill. Matching on
        // the three is what lets a later sync change the existing transaction where it would
        // otherwise add a second one for the same customer.
        const Json existing = store.select(u"transactions"_s, [&](const Json &t) {
            return valueOr(t, "ref_type") == "distribution" && integer(valueOr(t, "ref_id")) == distributionId
                && integer(valueOr(t, "customer_id")) == customerId;
        });
        if (existing.empty()) {
            createTransaction(store,
                {{"direction", "credit"}, {"category", "distribution"}, {"amount", due}, {"ref_type", "distribution"},
                    {"ref_id", distributionId}, {"customer_id", customerId}});
        } else {
            const Json &transaction = existing.front();
            // What the customer has already paid is kept. Only the amount and the status change,
            // the status being worked out again because a new due can turn a settled bill into an
            // open one, or the reverse.
            const double paid = number(transaction["paid_amount"]);
            store.update(u"transactions"_s, transaction["id"].get<qint64>(),
                {{"amount", amount(due)}, {"status", paymentState(due, paid)}});
        }
    }
}

// Turns a JSON value into the text of a cell. Strings pass unchanged, and numbers get up to 15
// significant digits, so 1234567.5 is written in full and not in exponent form. Null and other
// kinds of value give an empty cell.
QString cellText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number())
        return QString::number(value.get<double>(), 'g', 15);
    return {};
}

/** A shipment's storage sheet: one row per line with its quantities, difference, price and total. */
FakeSheet storageSheet(const FakeStore &store, qint64 shipmentId)
{
    FakeSheet sheet {u"Fiche de Stockage"_s,
        {u"Article"_s, u"Qté départ"_s, u"Qté arrivée"_s, u"Différence"_s, u"P.U"_s, u"Total"_s}, {}};
    double total = 0;
    for (const Json &stored :
        store.select(shipmentLines, [shipmentId](const Json &l) { return l["shipment_id"] == shipmentId; })) {
        const Json line = lineView(store, stored);
        const Json article = valueOr(line, "article");
        // The article's name comes first. A line whose article does not resolve falls back on its
        // own description, so it still has a label in the sheet.
        const QString name
            = article.is_object() ? cellText(valueOr(article, "name")) : cellText(valueOr(line, "description"));
        const double departure = number(valueOr(line, "qty_departure", 0));
        const double arrival = number(valueOr(line, "qty_arrival", 0));
        const double price = number(valueOr(line, "unit_price", 0));
        // Money follows what arrived, not what was sent. A line with 10 sent, 8 arrived and a
        // price of 500 shows a difference of -2 and a total of 4000, and it is the 4000 that goes
        // into the sum.
        total += arrival * price;
        sheet.rows.push_back({name, QString::number(departure), QString::number(arrival),
            QString::number(arrival - departure), QString::number(price), QString::number(arrival * price)});
    }
    // Four empty cells keep the sum under the last of the six columns. The row is added even when
    // the shipment has no lines, with a sum of 0.
    sheet.rows.push_back({u"TOTAL"_s, {}, {}, {}, {}, QString::number(total)});
    return sheet;
}

/** A distribution's sheet: one row per customer's line. */
FakeSheet distributionSheet(const FakeStore &store, qint64 distributionId)
{
    FakeSheet sheet {u"Fiche de Répartition"_s, {u"Client"_s, u"Article"_s, u"Qté"_s, u"P.U"_s, u"Total"_s}, {}};
    for (const Json &line : store.select(
             distributionLines, [distributionId](const Json &l) { return l["distribution_id"] == distributionId; })) {
        // A customer or article that no longer resolves leaves its cell blank, and the row is kept
        // with its quantity, price and total.
        const Json customer = recordOrNull(store, u"customers"_s, valueOr(line, "customer_id"));
        const Json article = recordOrNull(store, u"articles"_s, valueOr(line, "article_id"));
        const double qty = number(valueOr(line, "qty", 0));
        const double price = number(valueOr(line, "unit_price", 0));
        sheet.rows.push_back({customer.is_object() ? cellText(valueOr(customer, "name")) : QString(),
            article.is_object() ? cellText(valueOr(article, "name")) : QString(), QString::number(qty),
            QString::number(price), QString::number(qty * price)});
    }
    return sheet;
}

// Shared by both export routes. Empty bytes are taken as a failed generation and answered with a
// 500, so a client does not receive an empty file marked as a spreadsheet.
FakeResponse spreadsheetAnswer(const FakeSheet &sheet)
{
    const QByteArray bytes = spreadsheetBytes(sheet);
    if (bytes.isEmpty())
        return FakeResponse::message(u"Le fichier n'a pas pu être généré."_s, 500);
    return FakeResponse::bytes(bytes, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

} // namespace

void addShipmentRoutes(FakeBackend &backend)
{
    // The handlers below capture this store by reference and run long after this function has
    // returned, so the store has to live as long as the routes do.
    FakeStore &store = backend.store();
    store.seed(shipments, u":/fake/shipments.json"_s);
    store.seed(shipmentLines, u":/fake/shipment_lines.json"_s);
    store.seed(distributions, u":/fake/distributions.json"_s);
    store.seed(distributionLines, u":/fake/distribution_lines.json"_s);

    backend.keptList(u"/shipments"_s, {shipments, "shipments", {}, [&store](const Json &shipment) {
                                           return shipmentView(store, shipment);
                                       }});
    backend.route(Method::Post, u"/shipments"_s, [&store](const FakeRequest &request, const Ids &) {
        const Json body = request.json();
        // The loading date is the one field a new shipment must have. The test comes before
        // anything is stored, so a refused request leaves no trace.
        if (valueOr(body, "loading_date") == nullptr)
            return FakeResponse::message(u"La date de chargement est obligatoire."_s, 400);
        // The count is taken before the record is created, hence the + 1. With 12 shipments
        // stored, the new sheet is padded to four digits and numbered F-0013.
        const qint64 next = qint64(store.list(shipments).size()) + 1;
        Json shipment = store.create(shipments,
            {{"sheet_number", QStringLiteral("F-%1").arg(next, 4, 10, QChar(u'0')).toStdString()},
                {"ig", valueOr(body, "ig")}, {"sc", valueOr(body, "sc")}, {"status", "on_the_way"},
                {"loading_date", body["loading_date"]}, {"arrival_date", nullptr},
                {"unloading_date", valueOr(body, "unloading_date")}, {"driver_id", valueOr(body, "driver_id")},
                {"driver_info", valueOr(body, "driver_info")}, {"vehicle_id", valueOr(body, "vehicle_id")},
                {"vehicle_info", valueOr(body, "vehicle_info")}, {"payment_status", "pending"},
                {"total_amount", amount(number(valueOr(body, "total_amount", 0)))}, {"notes", nullptr}});
        // The lines need the id that create() has just given the shipment, and they have to be
        // stored before the view is built, or the answer would show a shipment without lines.
        addShipmentLines(store, shipment["id"].get<qint64>(), valueOr(body, "lines", Json::array()));
        return FakeResponse::json(
            {{"message", "Chargement enregistré avec succès."}, {"shipment", shipmentView(store, shipment)}});
    });
    backend.route(Method::Put, u"/shipments/{id}"_s, [&store](const FakeRequest &request, const Ids &ids) {
        const auto shipment = store.find(shipments, ids[0]);
        if (!shipment)
            return FakeResponse::message(u"Chargement introuvable."_s, 404);
        Json fields = request.json();
        // The rest of the body goes straight into the record, so the id is taken out to keep a
        // request from renumbering the shipment and cutting it off from its lines.
        fields.erase("id");
        // Dates the first arrival only. Once an arrival date is stored, sending the arrived status
        // again does not move it to today.
        if (fields.value("status", "") == "arrived" && valueOr(*shipment, "arrival_date") == nullptr)
            fields["arrival_date"] = QDate::currentDate().toString(Qt::ISODate).toStdString();
        store.update(shipments, ids[0], fields);
        return FakeResponse::json({{"message", "Chargement mis à jour."}});
    });

    backend.route(
        Method::Post, u"/shipments/{id}/lines/validate"_s, [&store](const FakeRequest &request, const Ids &ids) {
            const auto shipment = store.find(shipments, ids[0]);
            if (!shipment)
                return FakeResponse::message(u"Chargement introuvable."_s, 404);
            // A successful check moves the status on to checked, so repeating the call is refused
            // here and the shipment is not billed a second time.
            if (valueOr(*shipment, "status") != "arrived")
                return FakeResponse::message(u"Seul un chargement arrivé peut être contrôlé."_s, 422);
            const Json body = request.json();
            bool differences = false;
            double due = 0;
            for (const Json &received : valueOr(body, "lines", Json::array())) {
                const auto lineId = integer(valueOr(received, "id"));
                const auto line = lineId ? store.find(shipmentLines, *lineId) : std::nullopt;
                // The line must belong to the shipment in the path. Without this test, a valid id
                // from another shipment would change that shipment's quantities and be billed to
                // this one.
                if (!line || (*line)["shipment_id"] != ids[0])
                    return FakeResponse::message(u"Ligne introuvable sur ce chargement."_s, 442);
                const qint64 arrival = integer(valueOr(received, "qty_arrival", 0)).value_or(0);
                const qint64 departure = (*line)["qty_departure"].get<qint64>();
                differences = differences || arrival != departure;
                // Only lines named in the request are counted. A line with 10 sent, 8 received and
                // a price of 500 adds 4000 to the bill, stores a difference of -2 and switches the
                // final message to the one about differences.
                due += double(arrival) * number((*line)["unit_price"]);
                store.update(shipmentLines, *lineId, {{"qty_arrival", arrival}, {"difference", arrival - departure}});
            }
            // Reached only when no line was refused. After a refusal the shipment is still arrived
            // and has no bill from this call, so the check can be sent again.
            store.update(shipments, ids[0], {{"status", "checked"}});
            createTransaction(store,
                {{"direction", "credit"}, {"category", "transport_fee"}, {"amount", due}, {"ref_type", "shipment"},
                    {"ref_id", ids[0]}});
            return FakeResponse::json({{"message",
                differences ? "Quantités validées avec des différences." : "Toutes les quantités ont été validées."}});
        });
    backend.route(
        Method::Post, u"/shipments/{id}/lines/addLines"_s, [&store](const FakeRequest &request, const Ids &ids) {
            const auto shipment = store.find(shipments, ids[0]);
            if (!shipment)
                return FakeResponse::message(u"Chargement introuvable."_s, 404);
            if (!receivable(*shipment))
                return FakeResponse::message(u"Ce chargement ne peut plus recevoir de lignes."_s, 422);
            addShipmentLines(store, ids[0], valueOr(request.json(), "lines", Json::array()));
            return FakeResponse::json({{"message", "Lignes ajoutées au chargement."}});
        });
    backend.route(
        Method::Post, u"/shipments/{id}/parcels/estimate"_s, [&store](const FakeRequest &request, const Ids &ids) {
            for (const Json &parcel : valueOr(request.json(), "parcels", Json::array())) {
                const auto lineId = integer(valueOr(parcel, "line_id"));
                const auto line = lineId ? store.find(shipmentLines, *lineId) : std::nullopt;
                // Besides belonging to this shipment, the line must be of type parcel, so this
                // route cannot change the price of an article line. The price matters to the
                // check, which multiplies it by the arrived quantity.
                if (!line || (*line)["shipment_id"] != ids[0] || (*line)["type"] != "parcel")
                    return FakeResponse::message(u"Colis introuvable sur ce chargement."_s, 422);
                store.update(
                    shipmentLines, *lineId, {{"unit_price", amount(number(valueOr(parcel, "unit_price", 0)))}});
            }
            return FakeResponse::json({{"message", "Prix du colis enregistré."}});
        });
    backend.route(Method::Delete, u"/shipments/{id}/lines/{id}"_s, [&store](const FakeRequest &, const Ids &ids) {
        const auto shipment = store.find(shipments, ids[0]);
        const auto line = store.find(shipmentLines, ids[1]);
        // The ids follow the order of the placeholders in the path, shipment first and line
        // second. A line of another shipment gets the same answer as one that does not exist.
        if (!shipment || !line || (*line)["shipment_id"] != ids[0])
            return FakeResponse::message(u"Ligne introuvable."_s, 404);
        if (!receivable(*shipment))
            return FakeResponse::message(u"Impossible de supprimer une ligne de ce chargement."_s, 442);
        store.remove(shipmentLines, ids[1]);
        return FakeResponse::json({{"message", "Ligne supprimée."}});
    });

    backend.route(Method::Get, u"/export/stockage/{id}"_s, [&store](const FakeRequest &, const Ids &ids) {
        // Looked up first because storageSheet would accept an unknown id and return a sheet
        // holding nothing but the TOTAL row.
        if (!store.find(shipments, ids[0]))
            return FakeResponse::message(u"Chargement introuvable."_s, 404);
        return spreadsheetAnswer(storageSheet(store, ids[0]));
    });
    backend.route(Method::Get, u"/export/repartition/{id}"_s, [&store](const FakeRequest &, const Ids &ids) {
        if (!store.find(distributions, ids[0]))
            return FakeResponse::message(u"Répartition introuvable."_s, 404);
        return spreadsheetAnswer(distributionSheet(store, ids[0]));
    });

    // The true nests the shipment in each listed distribution, which the shipment's own view
    // leaves out.
    backend.keptList(u"/distributions"_s, {distributions, "distributions", {}, [&store](const Json &distribution) {
                                               return distributionView(store, distribution, true);
                                           }});
    backend.route(Method::Post, u"/distributions"_s, [&store](const FakeRequest &request, const Ids &) {
        const Json body = request.json();
        const auto shipmentId = integer(valueOr(body, "shipment_id"));
        const auto shipment = shipmentId ? store.find(shipments, *shipmentId) : std::nullopt;
        if (!shipment)
            return FakeResponse::message(u"Chargement introuvable."_s, 404);
        const Json status = valueOr(*shipment, "status");
        // The check above sets checked, and controlled is accepted as well. Since this handler
        // ends by setting distributed, a second distribution of the same shipment is refused, and
        // changes go through sync-lines.
        if (status != "checked" && status != "controlled")
            return FakeResponse::message(u"Le chargement doit être contrôlé avant la répartition."_s, 422);
        const Json distribution = store.create(distributions,
            {{"shipment_id", *shipmentId}, {"distribution_date", valueOr(body, "distribution_date", now())},
                {"status", "in_progress"}, {"notes", valueOr(body, "notes")}, {"total_amount", 0}});
        const qint64 id = distribution["id"].get<qint64>();
        // The distribution is created with a total of 0 because its lines need its id. This call
        // then stores the lines, writes the real total and bills the customers.
        setDistributionLines(store, id, valueOr(body, "lines", Json::array()));
        store.update(shipments, *shipmentId, {{"status", "distributed"}});
        // Read again from the store, since the local copy dates from before the lines were set and
        // still has a total of 0.
        return FakeResponse::json({{"message", "Répartition enregistrée."},
            {"distribution", distributionView(store, *store.find(distributions, id), true)}});
    });
    backend.route(
        Method::Post, u"/distributions/{id}/sync-lines"_s, [&store](const FakeRequest &request, const Ids &ids) {
            if (!store.find(distributions, ids[0]))
                return FakeResponse::message(u"Répartition introuvable."_s, 404);
            // The same function as for a new distribution, so the request replaces the lines as a
            // set, and a customer already billed has the bill adjusted.
            setDistributionLines(store, ids[0], valueOr(request.json(), "lines", Json::array()));
            return FakeResponse::json({{"message", "Répartition mise à jour."},
                {"distribution", distributionView(store, *store.find(distributions, ids[0]), true)}});
        });
}
