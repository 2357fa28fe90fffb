#pragma once
// The rows of the finances screen: the transactions that the period touches, newest first, and the delegate that
// paints each as one row of a bordered block (no widget per row, every row of one height).

#include "app/models/transaction.h"
#include "platform/ui/icon.h"
#include "platform/ui/line_cache.h"
#include "platform/ui/list_view.h"
#include "platform/ui/theme.h"

#include <QAbstractListModel>
#include <QTimeZone>

#include <vector>

class FinanceTransactionsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        CategoryRole = Qt::UserRole + 1,
        DescriptionRole,
        /** "Payée", "Partiellement payée", "Impayée" or "Annulée". */
        StatusLabelRole,
        StatusColorRole,
        StatusIconRole,
        /** "Payée • 5000 / 12000 FCFA": the status, the paid amount and the amount. */
        StatusLineRole,
        /** The latest payment's day and time, or "Aucun paiement • " and the transaction's date. */
        LatestPaymentRole,
        /** "+12000 FCFA" for money in, "-12000 FCFA" otherwise. */
        SignedAmountRole,
        CreditRole,
        /** The transaction's id; an invalid value without one. */
        IdRole,
    };

    using QAbstractListModel::QAbstractListModel;

    /** Shows the rows (indices into transactions) of the list. */
    void setRows(const QList<Transaction> &transactions, std::vector<int> rows, const QTimeZone &zone);
    const Transaction &transactionAt(int row) const { return _transactions[_rows[std::size_t(row)]]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Transaction> _transactions;
    std::vector<int> _rows;
    QTimeZone _zone;
};

/** One row of the money list: the direction disc, the category, two lines of description, the status
    line and the latest payment; on the right the signed amount over a chevron. Rows are drawn as one white block
    with a light border and rounded outer corners, with thin dividers between rows. */
class FinanceTransactionTileDelegate : public ui::ItemDelegate
{
    Q_OBJECT

public:
    explicit FinanceTransactionTileDelegate(QObject *parent = nullptr);

    /** The space between the list's sides and the block. */
    static constexpr int sideMargin = 16;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    /** The direction discs: money in, money out. */
    static constexpr int discSize = 42;
    const ui::IconDiscImage _moneyIn {QStringLiteral("arrow_downward"), ui::color::green, discSize, 10, 0.12};
    const ui::IconDiscImage _moneyOut {QStringLiteral("arrow_upward"), ui::color::red, discSize, 10, 0.12};
    /** The rows' texts, laid out once while they stay in view. */
    mutable ui::LineCache _lines;
};
