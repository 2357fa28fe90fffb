#pragma once
// The detail of one transaction: its kind and state, what is paid, the record that caused it, its payments, and
// the entry of a new payment while money is owed.

#include "app/models/transaction.h"
#include "app/providers/transaction_provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <memory>

class QScrollArea;
namespace ui {
class AsyncValueView;
}

/** Reads its transaction out of the transaction list through singleTransactionProvider, in that list's state: a
    spinner while it (re)loads, the failure with "Réessayer", "Transaction introuvable." only when the loaded list
    has no transaction with the page's id. */
class TransactionDetailPage : public QWidget
{
    Q_OBJECT

public:
    explicit TransactionDetailPage(qint64 transactionId, QWidget *parent = nullptr);

    qint64 transactionId() const { return _transactionId; }

private:
    void showTransaction(const SingleTransactionNotifier::State &transaction);
    QWidget *_buildContent(const Transaction &transaction);
    QWidget *_buildHeader(const Transaction &transaction);
    QWidget *_buildFinancialSummary(const Transaction &transaction);
    QWidget *_buildCustomerCard(const Customer &customer);
    QWidget *_buildReferenceCard(const Transaction &transaction);
    QCoro::Task<> _openPaymentSheet(Transaction transaction);

    qint64 _transactionId;
    /** Shared with the payment sheet, which reads and replaces it; lives as long as the page. */
    std::shared_ptr<QDateTime> paymentDate;
    ui::AsyncValueView *_body;
    QScrollArea *_scroll;
};

/** A date text as "dd/MM/yyyy" of the value as written (no conversion between UTC and local time); "—" for none
    or an empty text; a text that does not read as a date and time, unchanged. */
QString transactionDateText(const std::optional<QString> &date);

/** Pushes the transaction's detail page on the stack of `from`; false, and nothing pushed, for a transaction without
    an id (the caller says so or not). */
bool openTransactionDetail(QWidget *from, const Transaction &transaction);
