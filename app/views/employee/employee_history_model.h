#pragma once
// The rows of an employee's salary history: one box per salary transaction, latest first, with its payments
// when it has two or more, painted by a delegate.

#include "app/models/transaction.h"
#include "platform/ui/list_view.h"

#include <QAbstractListModel>

class EmployeeHistoryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        /** The transaction's date as formatDate writes it, "-" for none. */
        DateRole = Qt::UserRole + 1,
        NotesRole,
        /** What was paid, "50000 FCFA". */
        PaidRole,
        /** "/ 60000" when the paid amount differs from the amount, else empty. */
        OfAmountRole,
        ChipLabelRole,
        ChipColorRole,
        /** Paid over amount between 0 and 1 while less than the amount was paid, else an invalid value. */
        ProgressRole,
        /** One "date|method|amount" text per payment when there are two or more, else empty. */
        PaymentsRole,
    };

    using QAbstractListModel::QAbstractListModel;

    /** Takes the salary transactions in the server's order and keeps them latest first. */
    void setTransactions(QList<Transaction> transactions);
    const Transaction &transactionAt(int row) const { return _transactions.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Transaction> _transactions;
};

/** A history row: the payments icon, the date and notes, the paid amount over the amount with the status chip,
    the progress bar, and one line per payment. Rows grow with their notes, bar and payment lines. */
class EmployeeHistoryDelegate : public ui::ItemDelegate
{
    Q_OBJECT

public:
    explicit EmployeeHistoryDelegate(QObject *parent = nullptr);
    static int heightOf(const QModelIndex &index);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
