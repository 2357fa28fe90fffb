#pragma once
// The detail of one saved distribution: the shipment distributed, then one block per customer with its lines and
// its transaction's due, paid and remaining amounts, from which a payment is recorded; it opens the export of the
// distribution sheet and the editor of the distribution.

#include "app/models/distribution.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>
#include <utility>
#include <variant>

class QScrollArea;
namespace ui {
class AsyncValueView;
} // namespace ui

/** The distribution's lines grouped by the id of each line's nested customer (not its customer_id), groups in the
    order of their first line; lines without a customer, or whose customer has no id, are left out. */
QList<std::pair<qint64, QList<DistributionLine>>> groupByCustomer(const QList<DistributionLine> &lines);

/** The customer's transaction for this distribution: the first of its transactions whose customer has that id,
    whose reference type is "distribution" and whose reference id is the distribution's id; none otherwise. */
std::optional<Transaction> findCustomerTransaction(const Distribution &distribution, std::optional<qint64> customerId);

/** The amount a payment sheet starts with: the transaction's remaining amount to the cent, without decimals when
    whole ("15000"), else with its own ("15000.5", "1000.2" for 1000.1999...), so that the sheet's own check accepts
    it. */
QString paymentAmountText(double remaining);

/** The checks of a payment, in order: the amount (read as every amount field reads it: "," as the decimal point,
    blanks ignored, so "5 000" is 5000) must be a number above 0 and, to the cent, at most the remaining amount, and
    a method must be chosen. Gives the amount, or the message that refuses it. */
std::variant<double, QString> checkPayment(const QString &amountText, double remaining, const QString &method);

/** Shows the distribution of singleDistributionProvider with the page's id; a spinner while the list loads or
    lacks it, the error with "Réessayer" after a failed load. Every reload of the distribution list redraws it. */
class DistributionDetailPage : public QWidget
{
    Q_OBJECT

public:
    explicit DistributionDetailPage(qint64 distributionId, QWidget *parent = nullptr);

    qint64 distributionId() const { return _distributionId; }

private:
    void showDistribution();
    QWidget *buildContent(const Distribution &distribution);
    QWidget *buildActions(const Distribution &distribution);
    QWidget *buildCustomerBlocks(const Distribution &distribution);

    qint64 _distributionId;
    ui::AsyncValueView *_body;
    QScrollArea *_scroll;
};

/** Opens the payment sheet "Paiement — " and the customer over the origin's window: the date, the method and the
    amount of a payment on the transaction, saved by TransactionNotifier::addPayment, which reloads the transactions
    and the distributions. The user can leave at any time; a refusal keeps what was typed. Completes when the sheet
    closes. */
QCoro::Task<> openPaymentSheet(QWidget *origin, QString customerName, Transaction transaction);
