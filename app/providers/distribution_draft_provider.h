#pragma once
// The distribution draft: the customers of a distribution being edited and, per customer, one line per
// article, until it is sent; it also builds the request bodies of the two distribution calls.

#include "app/models/customer.h"
#include "app/models/distribution.h"
#include "app/models/distribution_line.h"
#include "app/providers/providers.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

/**
 * Customer id → that customer's draft lines, walked in the order the keys were first set: a key set
 * again keeps its place, a new key goes last. The request bodies list the lines in this order.
 */
class LinesByCustomer
{
public:
    using Lines = QList<DistributionLineDraft>;

    bool contains(qint64 customerId) const { return _lines.contains(customerId); }
    /** The customer's lines; empty when it has no key. */
    Lines value(qint64 customerId) const { return _lines.value(customerId); }
    /** Sets the customer's lines, making its key when it has none. */
    void insert(qint64 customerId, Lines lines);
    /** In insertion order. */
    const QList<qint64> &keys() const { return _keys; }
    qsizetype size() const { return _keys.size(); }
    bool isEmpty() const { return _keys.isEmpty(); }

private:
    QList<qint64> _keys;
    QHash<qint64, Lines> _lines;
};

/** The draft's state, an immutable value: every change of the draft sets a new one. */
struct DistributionDraftState
{
    /** In the order given to setCustomers; may hold customers without an id, which have no key. */
    QList<Customer> customers;
    /** May hold keys of customers outside `customers` (addLine, addLines and removeLine make them). */
    LinesByCustomer linesByCustomer;

    /** A state with these lines, and these customers when given (else the same). */
    DistributionDraftState copyWith(
        LinesByCustomer linesByCustomer, std::optional<QList<Customer>> customers = std::nullopt) const;
};

/**
 * The one draft that the customer selection, the distribution editor, the article chooser and the loader
 * of a saved distribution work on. No operation fails or checks its numbers; an update of an article the
 * customer does not have changes nothing. Emptied by clear() and by a sign-out.
 */
class DistributionDraftNotifier : public state::StateHolder<DistributionDraftState>
{
public:
    void clear();
    /** These customers, in this order; keeps the lines of those with an id, drops every other key. */
    void setCustomers(const QList<Customer> &customers);
    /** Appends the line, or replaces the customer's line of the same article id whole. */
    void addLine(qint64 customerId, const DistributionLineDraft &line);
    /**
     * Merges the lines by article id (a missing id reads as 0), each replacing the customer's line of its
     * article, one appended by this call included; a replacing line with an id below 1 keeps the server id
     * of the line it replaces.
     */
    void addLines(qint64 customerId, const QList<DistributionLineDraft> &lines);
    /** Removes the customer's lines of that article; makes the customer's key even when it had none. */
    void removeLine(qint64 customerId, qint64 articleId);
    void updateQuantity(qint64 customerId, qint64 articleId, double quantity);
    void updateUnitPrice(qint64 customerId, qint64 articleId, double unitPrice);
    /**
     * Rebuilds the draft from a saved distribution, to edit it: its customers are the lines' customers with an id, in
     * the order they first appear (a customer on several lines comes once, as its last line has it), and each of its
     * lines with such a customer and an article becomes a draft line keeping its server id (0 when it has none), as
     * addLine takes it. Returns those customers; when there are none the draft is left as it was.
     */
    QList<Customer> reopen(const Distribution &distribution);

    /** Sum of quantity × unit price over the customer's lines; 0 when it has none. */
    double customerTotal(qint64 customerId) const;
    /**
     * The quantity of the article given out to every key of the draft, customers outside `customers`
     * included: the exact quantities summed, then rounded once to the nearest whole number, a half away
     * from zero (1.5 and 1.5 give 3). Without the lines of `exceptCustomerId` when given: the article
     * chooser leaves out the line that choosing the article again replaces.
     */
    qint64 getDistributedQuantity(qint64 articleId, std::optional<qint64> exceptCustomerId = std::nullopt) const;

    /**
     * The lines to send, as a JSON array of objects {"id" (only with includeIds; 0 for new lines),
     * "customer_id", "article_id", "qty", "unit_price"}, in key order then line order; lines whose article
     * has no id, or whose quantity is 0 or below, are left out. "qty" is an integer when whole (3, not 3.0),
     * "unit_price" always a decimal (1500.0).
     */
    Json buildRequestLines(bool includeIds = false) const;
    /** The body of a resync of a saved distribution's lines: {"lines": buildRequestLines(true)}. */
    Json buildLinesPayload() const;
    /** The body of a new distribution: {"shipment_id", "distribution_date", "notes", "lines"}. */
    Json buildDistributionPayload(const QString &distributionDate, const QString &notes, qint64 shipmentId) const;

private:
    void updateLine(qint64 customerId, qint64 articleId, const DistributionLineDraft::Changes &changes);
};

inline DistributionDraftNotifier &distributionDraftProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<DistributionDraftNotifier>();
}
