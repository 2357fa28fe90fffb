/*
 * Edits a distribution draft held as one state value and turns it into totals and request bodies.
 * A line edit copies the customer's lines out of the state, finds the line by article id, changes
 * the copy and sets a whole new state. Reopening a saved distribution goes through these same
 * edits. The request builders walk the keys of the line map, not the customer list, so lines of a
 * customer outside that list are sent too.
 */
#include "app/providers/distribution_draft_provider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using Lines = LinesByCustomer::Lines;

/** Quantities are summed in millionths, as integers: summed as doubles, 4.1 + 0.1 + 0.3 gives
    4.499999999999999, which would round to 4 instead of 5. */
constexpr qint64 MicroUnits = 1'000'000;

qint64 microUnits(double quantity)
{
    // A quantity beyond a few million millions, or not finite, cannot come from the screens.
    constexpr double limit = 9e12;
    // The limit keeps the product below within qint64: 9e12 times a million is 9e18, under the
    // maximum of about 9.22e18. A refused quantity counts as 0 in the sum.
    if (!std::isfinite(quantity) || std::abs(quantity) > limit)
        return 0;
    return std::llround(quantity * double(MicroUnits));
}

/** A whole quantity goes as an integer, any other as a decimal (also one that is not finite, which the
    body writer then refuses rather than sending something else). */
Json quantityValue(double quantity)
{
    constexpr double exactIntegers = 9007199254740992.0; // 2^53
    // Below 2^53 a whole double converts exactly, so 3.0 goes as 3 while 2.5 stays a decimal.
    // Finiteness and range are tested before the cast, which is undefined for a value qint64
    // cannot hold.
    if (std::isfinite(quantity) && std::abs(quantity) < exactIntegers && quantity == std::round(quantity))
        return Json(qint64(quantity));
    return Json(quantity);
}

} // namespace

QList<Customer> DistributionDraftNotifier::reopen(const Distribution &distribution)
{
    const QList<DistributionLine> lines = distribution.distributionLines.value_or(QList<DistributionLine>());
    QList<Customer> customers;
    for (const DistributionLine &line : lines) {
        // Lines are keyed by customer id, so a line without one is passed over here and again in
        // the second walk.
        if (!line.customer || !line.customer->id)
            continue;
        const auto kept = std::find_if(customers.begin(), customers.end(),
            [&line](const Customer &customer) { return customer.id == line.customer->id; });
        if (kept == customers.end())
            customers.push_back(*line.customer);
        else
            *kept = *line.customer;
    }
    // Must stay ahead of clear(), or a distribution with no usable customer would wipe the draft
    // being edited.
    if (customers.isEmpty())
        return customers;

    // Clearing first matters: setCustomers keeps the lines of customers it is given again, so
    // lines of the former draft would mix with the saved ones.
    clear();
    setCustomers(customers);
    for (const DistributionLine &line : lines) {
        if (!line.customer || !line.customer->id || !line.article)
            continue;
        DistributionLineDraft draftLine;
        draftLine.id = line.id.value_or(0);
        draftLine.customerId = *line.customer->id;
        draftLine.article = *line.article;
        draftLine.quantity = line.qty;
        draftLine.unitPrice = line.unitPrice;
        // Two saved lines with the same customer and article end as one, the later, because
        // addLine replaces by article id.
        addLine(*line.customer->id, draftLine);
    }
    return customers;
}

void LinesByCustomer::insert(qint64 customerId, Lines lines)
{
    // Tested before the hash insert, which would make the key look present and leave it out of the
    // order. Appending a known key again would make every walk over keys() meet its lines twice.
    if (!_lines.contains(customerId))
        _keys.append(customerId);
    _lines.insert(customerId, std::move(lines));
}

DistributionDraftState DistributionDraftState::copyWith(
    LinesByCustomer linesByCustomer, std::optional<QList<Customer>> customers) const
{
    // The parameter hides the field of the same name, hence this-> to keep the current customers.
    return DistributionDraftState {customers ? std::move(*customers) : this->customers, std::move(linesByCustomer)};
}

void DistributionDraftNotifier::clear()
{
    setState({});
}

void DistributionDraftNotifier::setCustomers(const QList<Customer> &customers)
{
    // Starting from an empty map is what drops the keys of customers not given. A new customer
    // with an id gets a key with no lines, and the keys take the new order.
    LinesByCustomer lines;
    for (const Customer &customer : customers)
        if (customer.id && !lines.contains(*customer.id))
            lines.insert(*customer.id, state().linesByCustomer.value(*customer.id));
    setState(state().copyWith(std::move(lines), customers));
}

void DistributionDraftNotifier::addLine(qint64 customerId, const DistributionLineDraft &line)
{
    Lines lines = state().linesByCustomer.value(customerId);
    // The ids are compared as optionals, so two articles without an id match each other and the
    // later line replaces the earlier.
    const auto found = std::find_if(lines.begin(), lines.end(),
        [&line](const DistributionLineDraft &old) { return old.article.id == line.article.id; });
    if (found != lines.end())
        *found = line;
    else
        lines.append(line);
    LinesByCustomer map = state().linesByCustomer;
    map.insert(customerId, std::move(lines));
    setState(state().copyWith(std::move(map)));
}

void DistributionDraftNotifier::addLines(qint64 customerId, const QList<DistributionLineDraft> &given)
{
    Lines lines = state().linesByCustomer.value(customerId);
    for (const DistributionLineDraft &line : given) {
        const qint64 articleId = line.article.id.value_or(0);
        const auto found = std::find_if(lines.begin(), lines.end(),
            [articleId](const DistributionLineDraft &old) { return old.article.id.value_or(0) == articleId; });
        if (found == lines.end()) {
            lines.append(line);
            continue;
        }
        // If the held line has id 12, a given line with id 0 takes its place but is stored with id
        // 12; a given line with id 7 keeps 7.
        DistributionLineDraft merged = line;
        if (line.id < 1)
            merged.id = found->id; // the chooser sends 0: the server's id of the line must survive
        *found = std::move(merged);
    }
    // Set once after the loop, so the whole batch makes a single new state.
    LinesByCustomer map = state().linesByCustomer;
    map.insert(customerId, std::move(lines));
    setState(state().copyWith(std::move(map)));
}

void DistributionDraftNotifier::removeLine(qint64 customerId, qint64 articleId)
{
    Lines lines = state().linesByCustomer.value(customerId);
    // A line whose article has no id never matches here, not even when articleId is 0.
    lines.removeIf([articleId](const DistributionLineDraft &line) { return line.article.id == articleId; });
    LinesByCustomer map = state().linesByCustomer;
    map.insert(customerId, std::move(lines));
    setState(state().copyWith(std::move(map)));
}

void DistributionDraftNotifier::updateQuantity(qint64 customerId, qint64 articleId, double quantity)
{
    updateLine(customerId, articleId, {.quantity = quantity});
}

void DistributionDraftNotifier::updateUnitPrice(qint64 customerId, qint64 articleId, double unitPrice)
{
    updateLine(customerId, articleId, {.unitPrice = unitPrice});
}

void DistributionDraftNotifier::updateLine(
    qint64 customerId, qint64 articleId, const DistributionLineDraft::Changes &changes)
{
    Lines lines = state().linesByCustomer.value(customerId);
    const auto found = std::find_if(lines.begin(), lines.end(),
        [articleId](const DistributionLineDraft &line) { return line.article.id == articleId; });
    // Returning before the insert keeps an unknown customer from gaining an empty key, which
    // removeLine would create.
    if (found == lines.end())
        return;
    *found = found->copyWith(changes);
    LinesByCustomer map = state().linesByCustomer;
    map.insert(customerId, std::move(lines));
    setState(state().copyWith(std::move(map)));
}

double DistributionDraftNotifier::customerTotal(qint64 customerId) const
{
    double total = 0;
    for (const DistributionLineDraft &line : state().linesByCustomer.value(customerId))
        total += line.quantity * line.unitPrice;
    return total;
}

qint64 DistributionDraftNotifier::getDistributedQuantity(qint64 articleId, std::optional<qint64> exceptCustomerId) const
{
    const LinesByCustomer &map = state().linesByCustomer;
    qint64 sum = 0;
    // An id never equals an empty optional, so without an exception every key is counted.
    for (const qint64 customerId : map.keys())
        if (customerId != exceptCustomerId)
            for (const DistributionLineDraft &line : map.value(customerId))
                if (line.article.id == articleId)
                    sum += microUnits(line.quantity);
    // Half a unit is added in the direction of the sum's sign. A sum of 4.5 is 4500000, plus
    // 500000 makes 5000000 and gives 5; -1.5 becomes -2000000 and gives -2.
    const qint64 half = sum < 0 ? -MicroUnits / 2 : MicroUnits / 2;
    return (sum + half) / MicroUnits; // division truncates toward zero: a half goes away from it
}

Json DistributionDraftNotifier::buildRequestLines(bool includeIds) const
{
    const LinesByCustomer &map = state().linesByCustomer;
    Json lines = Json::array();
    for (const qint64 customerId : map.keys()) {
        for (const DistributionLineDraft &line : map.value(customerId)) {
            // A NaN quantity compares false with 0, so it is not left out here and reaches
            // quantityValue.
            if (!line.article.id || line.quantity <= 0)
                continue;
            Json object = Json::object();
            if (includeIds)
                object["id"] = line.id;
            object["customer_id"] = customerId;
            object["article_id"] = *line.article.id;
            object["qty"] = quantityValue(line.quantity);
            object["unit_price"] = line.unitPrice;
            lines.push_back(std::move(object));
        }
    }
    return lines;
}

Json DistributionDraftNotifier::buildLinesPayload() const
{
    Json body = Json::object();
    body["lines"] = buildRequestLines(true);
    return body;
}

Json DistributionDraftNotifier::buildDistributionPayload(
    const QString &distributionDate, const QString &notes, qint64 shipmentId) const
{
    Json body = Json::object();
    body["shipment_id"] = shipmentId;
    body["distribution_date"] = distributionDate.toStdString();
    body["notes"] = notes.toStdString();
    // Leaves out the line ids, even those that reopen put into the draft.
    body["lines"] = buildRequestLines(false);
    return body;
}
