// Money in and out: the transactions, a new one, and payments that move a transaction's status.

#include "support/fake_resource_helpers.h"
#include "support/fake_resources.h"

using namespace Qt::StringLiterals;
using namespace FakeResources;

void addFinanceRoutes(FakeBackend &backend)
{
    FakeStore &store = backend.store();
    store.seed(u"transactions"_s, u":/fake/transactions.json"_s);

    // The view looks up the transaction's customer in the store. The kept list records that read,
    // so a change to the customer makes the transaction's bytes again too.
    backend.keptList(u"/transactions"_s, {u"transactions"_s, "transactions", {}, [&store](const Json &transaction) {
                                              return transactionView(store, transaction);
                                          }});
    backend.route(Method::Post, u"/transactions"_s, [&store](const FakeRequest &request, const Ids &) {
        const Json body = request.json();
        // A missing or unreadable amount counts as 0 and is refused here with the negative ones.
        if (number(valueOr(body, "amount", 0)) <= 0)
            return FakeResponse::message(u"Le montant doit être supérieur à 0."_s, 400);
        const Json transaction = createTransaction(store, body);
        return FakeResponse::json(
            {{"message", "Transaction enregistrée."}, {"transaction", transactionView(store, transaction)}});
    });
    backend.route(Method::Post, u"/transactions/payments"_s, [&store](const FakeRequest &request, const Ids &) {
        // This route takes a form, not JSON, so every value arrives as text and goes through
        // integer() or number().
        const Json form = formFields(request);
        const auto id = integer(valueOr(form, "transaction_id"));
        // An id that does not parse skips the lookup and ends in the same 404 as an unknown one.
        const auto transaction = id ? store.find(u"transactions"_s, *id) : std::nullopt;
        if (!transaction)
            return FakeResponse::message(u"Transaction introuvable."_s, 404);
        const double paying = number(valueOr(form, "amount"));
        const double due = number((*transaction)["amount"]);
        const double paid = number((*transaction)["paid_amount"]);
        if (paying <= 0)
            return FakeResponse::json({{"errors", "Le montant doit être supérieur à 0."}}, 422);
        // The half-cent margin absorbs rounding in the sums, and paymentState() uses the same one.
        // With 100 due and 60 paid, 40.004 is accepted and 40.01 refused.
        if (paid + paying > due + 0.005)
            return FakeResponse::json({{"errors", "Le montant dépasse le reste à payer."}}, 422);
        // A copy is extended and written back below, so the refusals above leave the record
        // untouched.
        Json payments = (*transaction)["payments"];
        // Ids count up from 1 within one transaction: after two payments the next is 3.
        payments.push_back({{"id", qint64(payments.size()) + 1}, {"amount", amount(paying)},
            {"payment_date", valueOr(form, "payment_date", now())},
            {"payment_method", valueOr(form, "payment_method", "cash")}, {"notes", nullptr}});
        // Total, status and payments change in one update to stay in step: 5000 due, 2000 paid and
        // 3000 more gives 5000 and "paid".
        store.update(u"transactions"_s, *id,
            {{"paid_amount", amount(paid + paying)}, {"status", paymentState(due, paid + paying)},
                {"payments", payments}});
        return FakeResponse::json({{"message", "Paiement enregistré avec succès."}});
    });
}
