#pragma once
// The entry of one payment on a transaction: its date, its method and its amount, saved by
// TransactionNotifier::addPayment. The distribution's customer blocks and the transaction's detail open it, each
// with its own look, texts, amount rule and messages.

#include "app/models/transaction.h"
#include "app/providers/transaction_provider.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/message_bar.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <variant>

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QVBoxLayout;
namespace ui {
class Button;
} // namespace ui

/** What differs between the screens that record a payment. */
struct PaymentSheetOptions
{
    /** The layout. Customer: "Paiement — " and the customer's name over the transaction's number and what remains,
        with a close button at the edge, then the date tile (a calendar icon, the date's label over the date, a
        chevron), the method and the amount. Transaction: a centred "Ajouter
        un paiement", a date line, whom the payment concerns, what remains on an amber wash, the amount and the
        method. */
    enum class Look { Customer, Transaction };

    QString objectName;
    Look look = Look::Transaction;
    /** The name in the Customer heading. */
    QString customerName;
    /** What stands before the date ("dd/MM/yyyy") on the date button; the tile's small label over the date. */
    QString datePrefix;
    /** The date picker's bounds and texts; it opens on the sheet's date. Without a last date, the picker goes up to
        the day it opens. */
    ui::DatePickerOptions picker;
    QString amountCaption;
    /** The amount field's first text, from what remains. */
    QString (*prefill)(double remaining) = nullptr;
    /** "FCFA" inside the amount field. */
    bool amountSuffix = false;
    /** What is typed kept to digits and one decimal separator. */
    bool amountDigitsOnly = true;
    /** The amount as typed against what remains and the method chosen: the amount to send, or the refusal. */
    std::variant<double, QString> (*check)(const QString &amount, double remaining, const QString &method) = nullptr;
    /** Refuses a transaction without an id ("Impossible de retrouver la transaction.") instead of sending 0. */
    bool requireTransactionId = false;
    /** The reference type sent, which chooses the list reloaded after the transactions. */
    QString refType;
    TransactionNotifier::ReloadOrder reloadOrder = TransactionNotifier::ReloadOrder::transactionsFirst;
    /** While the request runs, the close button, the date, the method and the amount are disabled too. */
    bool lockWhileSaving = false;
    /** The date of the payment; a page that gives its own keeps it from one sheet to the next. */
    std::shared_ptr<QDateTime> date;
    /** The bars of the messages: a check's refusal, the server's refusal and, when set, the success. */
    ui::MessageBar (*refusalBar)(const QString &text) = nullptr;
    ui::MessageBar (*failureBar)(const QString &text) = nullptr;
    ui::MessageBar (*successBar)(const QString &text) = nullptr;
    /** The server's refusal that comes once the sheet is gone is shown over the window it was on. */
    bool reportFailureOnceGone = false;
    /** The page the success is shown on once the sheet is gone (or closed); the sheet's window when none. */
    QPointer<QWidget> page;
};

/** The payment sheet of one transaction. The user can leave at any time; a refusal keeps what was typed; one save
    at a time. */
class PaymentSheet : public QWidget
{
public:
    PaymentSheet(Transaction transaction, PaymentSheetOptions options);

private:
    QLayout *buildCustomerHeading();
    void buildTransactionHeading(QVBoxLayout *layout);
    QWidget *buildRemainingBox();
    ui::Button *buildDateButton();
    void buildAmountField(QVBoxLayout *layout);
    void buildMethodBox(QVBoxLayout *layout);
    void showDate();
    void setSaving(bool saving);
    QCoro::Task<> _selectPaymentDate();
    QCoro::Task<> _savePayment();

    Transaction _transaction;
    PaymentSheetOptions _options;
    double _remaining;
    bool isSaving = false;

    ui::Button *_dateButton = nullptr;
    /** The date button, when it is the tile. */
    ui::Button *_dateTile = nullptr;
    ui::Button *_close = nullptr;
    QLineEdit *_amount = nullptr;
    QComboBox *_method = nullptr;
    ui::Button *_save = nullptr;
};
