/*
 * Serves a list of transactions to a view as read-only rows, one role per text, colour or icon.
 * Rows change as a whole through setTransactions; data() then derives each value on request from
 * the stored transaction, so nothing formatted is cached. The time zone is kept beside the list
 * because the payment dates are formatted only when asked for.
 */
#include "app/views/dash/latest_transactions_model.h"

#include "app/views/kit/dash_figures.h"
#include "app/views/kit/value_texts.h"

using namespace Qt::StringLiterals;

LatestTransactionsModel::LatestTransactionsModel(QObject *parent) : QAbstractListModel(parent) { }

void LatestTransactionsModel::setTransactions(QList<Transaction> transactions, const QTimeZone &zone)
{
    // List and zone change inside one reset, so a view never reads new rows with the old zone.
    beginResetModel();
    _transactions = std::move(transactions);
    _zone = zone;
    endResetModel();
}

int LatestTransactionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_transactions.size());
}

QVariant LatestTransactionsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Transaction &transaction = _transactions.at(index.row());
    // Anything but exactly "credit" counts as money out and gets the minus sign.
    const bool credit = transaction.direction == u"credit"_s;
    switch (role) {
    case Qt::DisplayRole:
    case CategoryRole:
        return categoryLabel(transaction.category);
    case CreditRole:
        return credit;
    case DescriptionRole:
        return descriptionFor(transaction);
    case StatusLabelRole:
        return dash::paymentStatus(transaction).label;
    case StatusColorRole:
        return dash::paymentStatus(transaction).color;
    case StatusIconRole:
        return dash::paymentStatus(transaction).icon;
    case PaidOfAmountRole: {
        const double amount = transaction.amount.value_or(0);
        if (amount <= 0)
            return QString();
        // A missing paid amount reads as 0, so 12000 with nothing paid still shows a progress
        // text.
        return u"• %1 / %2"_s.arg(wholeNumberText(transaction.paidAmount.value_or(0)), wholeFrancText(amount));
    }
    case SignedAmountRole:
        return (credit ? u"+"_s : u"-"_s) + wholeFrancText(transaction.amount.value_or(0));
    case PaymentDateRole: {
        const std::optional<QDateTime> latest = dash::latestPaymentDate(transaction, _zone);
        return latest ? dash::formatPaymentDate(*latest, _zone) : u"Aucun paiement"_s;
    }
    case IdRole:
        return transaction.id ? QVariant(*transaction.id) : QVariant();
    default:
        return {};
    }
}
