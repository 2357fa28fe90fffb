#pragma once
// The dashboard's latest transactions as rows for a painting delegate: direction, labels, payment status, the
// signed amount and the latest payment date.

#include "app/models/transaction.h"

#include <QAbstractListModel>
#include <QTimeZone>

class LatestTransactionsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        CreditRole = Qt::UserRole + 1, ///< whether the direction is "credit"
        CategoryRole, ///< categoryLabel of the category
        DescriptionRole, ///< descriptionFor the transaction
        StatusLabelRole,
        StatusColorRole,
        StatusIconRole,
        /** "• 5000 / 12000 FCFA" when the amount is above 0, else empty. */
        PaidOfAmountRole,
        /** "+12000 FCFA" or "-12000 FCFA". */
        SignedAmountRole,
        /** The latest payment date as "05/03 09:07", or "Aucun paiement". */
        PaymentDateRole,
        IdRole, ///< the id, or none
    };

    explicit LatestTransactionsModel(QObject *parent = nullptr);

    void setTransactions(QList<Transaction> transactions, const QTimeZone &zone);
    const Transaction &transactionAt(int row) const { return _transactions.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<Transaction> _transactions;
    QTimeZone _zone;
};
