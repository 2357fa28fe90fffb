#pragma once
// The rows of the shop's journal: the transactions of the period, in the list's order, and the delegate that
// paints each as one row of a bordered block, as on the finances screen (no widget per row, every row of one
// height).

#include "app/models/transaction.h"
#include "app/views/kit/finance_transactions_model.h"
#include "app/views/store/product_transactions_figures.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

class ProductTransactionsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        CategoryRole = Qt::UserRole + 1,
        DescriptionRole,
        /** "15-06-2024 • 00:30": the local day of the transaction's date and the local time of its creation. */
        DateLineRole,
        /** "+12000 FCFA" for money in, "-12000 FCFA" otherwise: the paid amount. */
        SignedAmountRole,
        CreditRole,
        /** The transaction's id; an invalid value without one. */
        IdRole,
    };

    using QAbstractListModel::QAbstractListModel;

    /** Shows the rows (indices into transactions) of the list, whose dates were read into `dates`. */
    void setRows(const QList<Transaction> &transactions, std::shared_ptr<const journal::JournalDates> dates,
        std::vector<int> rows);
    const Transaction &transactionAt(int row) const { return _transactions[_rows[std::size_t(row)]]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Transaction> _transactions;
    std::shared_ptr<const journal::JournalDates> _dates;
    std::vector<int> _rows;
};

/** One row of the shop's transactions: the direction disc; the category, the description and the date line, one
    line each; on the right the signed paid amount. The block, its border and dividers are the finances screen's. */
class ProductTransactionTileDelegate : public FinanceTransactionTileDelegate
{
    Q_OBJECT

public:
    explicit ProductTransactionTileDelegate(QObject *parent = nullptr);

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
