// The transaction detail against the fake back end: its cards by reference type, the status and category
// tables, the paid percentage and the payments; and the payment entry with its checks, form body and reloads.

#include "app/providers/transaction_provider.h"
#include "app/services/bases/base_service.h"
#include "app/services/bases/request.h"
#include "app/views/transaction/transaction_detail_cards.h"
#include "app/views/transaction/transaction_detail_page.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"
#include "support/fake_backend.h"
#include "support/screenshot.h"
#include "support/ui_testing.h"
#include "views/screen_testing.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;
using FakeMethod = FakeBackend::Method;

namespace {

// The default record has 40000 paid of 100000, hence the 60000 remaining and the 40 % in the rows
// below. A test passes just the fields it cares about, and an empty argument keeps the defaults.
Json transaction(Json fields)
{
    Json record = {{"id", 8}, {"direction", "credit"}, {"category", "transport_fee"}, {"amount", "100000.00"},
        {"paid_amount", "40000.00"}, {"status", "partially_paid"}, {"transaction_date", "2024-05-04 10:00:00"},
        {"currency", "XOF"}, {"notes", nullptr}, {"ref_type", "shipment"}, {"ref_id", "1"},
        {"payments", Json::array()}};
    // A field replaces the whole value under its key; nested objects and arrays are not merged. A
    // null given here is stored as a null and does not remove the key.
    for (auto &[key, value] : fields.items())
        record[key] = value;
    return record;
}

// A missing label gives a text that no expectation uses, so the comparison fails with a readable
// message instead of following a null pointer.
QString textOf(QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : u"<none>"_s;
}

// The titles come in the order of the widget tree, so the expected lists check the order of the
// cards as well as their presence.
QStringList cardTitles(QWidget *root)
{
    QStringList titles;
    for (auto *card : root->findChildren<SectionCard *>())
        titles << card->accessibleName();
    return titles;
}

// The host, the bar and its label may each be absent. That gives an empty text, which lets callers
// poll until a message appears.
QString barText(QWidget *window)
{
    auto *host = ui::MessageBarHost::find(window);
    QWidget *bar = host ? host->currentBar() : nullptr;
    auto *text = bar ? bar->findChild<QLabel *>(u"messageBarText"_s) : nullptr;
    return text ? text->text() : QString();
}

// The caller notes the number of requests before acting and passes it as the start, so loads made
// earlier are left out. An entry reads like "GET /api/transactions".
QStringList pathsSince(const QList<FakeRequest> &requests, qsizetype from)
{
    QStringList paths;
    for (qsizetype i = from; i < requests.size(); ++i)
        paths << QString::fromLatin1(requests[i].method) + u' ' + requests[i].path;
    return paths;
}

} // namespace

// Every test function, and every row of one, gets its own stage from init and loses it in cleanup,
// so neither stored records nor requests carry over from one row to the next.
class TestTransactionDetail : public QObject
{
    Q_OBJECT

    // The shared set-up: the back end and a scope of their own, then the window over its stack.
    std::unique_ptr<screentesting::Stage> _stage;
    // These three pointers borrow from the stage. They are valid from init until cleanup resets
    // it, and must not be deleted here.
    FakeBackend *_backend = nullptr;
    QWidget *_window = nullptr;
    ui::NavigationStack *_stack = nullptr;

    // The record goes into the store before the page is made, because the page is given just the
    // id and gets the rest from the back end. The record replaces the whole transactions list.
    TransactionDetailPage *openTransaction(const Json &record)
    {
        _backend->store().set(u"transactions"_s, Json::array({record}));
        auto *page = new TransactionDetailPage(record["id"].get<qint64>());
        _stack->pushPage(page);
        // Null when the page never shows its record: the caller stops at its QVERIFY.
        return uitesting::findOrFail(page, u"financialSummary"_s) ? page : nullptr;
    }

    // The sheet is looked up from the window and not from the page. The page must offer the
    // payment button, so the record needs money remaining and a status that allows paying;
    // otherwise the click would get a null pointer.
    QWidget *openSheet(TransactionDetailPage *page)
    {
        QTest::mouseClick(page->findChild<ui::Button *>(u"addPaymentButton"_s), Qt::LeftButton);
        return uitesting::findOrFail(_window, u"paymentSheet"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode points the standard paths at separate test locations, which keeps the user's
        // own settings and data out of reach.
        QStandardPaths::setTestModeEnabled(true);
        // The screens take their look from the application style sheet, as in the program.
        ui::applyTheme(*qApp);
    }

    void init()
    {
        // This comes before the stage is built so that warnings raised while building it count
        // too.
        uitesting::failOnAnyWarning();
        _stage = std::make_unique<screentesting::Stage>(QSize(480, 860));
        _backend = &_stage->server.backend;
        _window = _stage->screen.window.get();
        _stack = _stage->screen.stack;
    }

    // The stage goes first, since its own window would otherwise be found by the check for windows
    // left open.
    void cleanup()
    {
        _stage.reset();
        QVERIFY(uitesting::noWindowLeft());
    }

    // The rows pair a record with the texts its page must show. The button's presence depends on
    // both the status and the amount remaining, so the rows vary the two separately.
    void summaryAndTables_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<bool>("addPayment");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("reference");
        QTest::newRow("money owed on a shipment")
            << transaction({}) << u"Frais de transport"_s << u"Partiellement payé"_s << u"60000 FCFA"_s
            << u"40 % payé"_s << true << u"Chargement"_s << u"#1"_s;
        // With an amount of zero there is nothing to divide by, and the percentage must read 0.
        // The status is still pending, so it is the zero remaining that removes the button.
        QTest::newRow("nothing due: settled, no button")
            << transaction({{"amount", "0"}, {"paid_amount", "0"}, {"status", "pending"}}) << u"Frais de transport"_s
            << u"Non payé"_s << u"0 FCFA"_s << u"0 % payé"_s << false << u"Chargement"_s << u"#1"_s;
        // The remaining amount is not held at zero: 1000 - 1500 = -500. The percentage is held at
        // 100, where the plain division would give 150.
        QTest::newRow("overpaid: negative remaining, 100 %")
            << transaction({{"amount", "1000"}, {"paid_amount", "1500"}, {"status", "paid"}}) << u"Frais de transport"_s
            << u"Payé"_s << u"-500 FCFA"_s << u"100 % payé"_s << false << u"Chargement"_s << u"#1"_s;
        // The same 60000 remains as in the first row, so here the status alone takes the button
        // away.
        QTest::newRow("canceled with money remaining: no button")
            << transaction({{"status", "canceled"}}) << u"Frais de transport"_s << u"Annulé"_s << u"60000 FCFA"_s
            << u"40 % payé"_s << false << u"Chargement"_s << u"#1"_s;
        // The status "unpaid" must appear on the badge untranslated, while the category and the
        // reference type still get their French labels.
        QTest::newRow("salary: raw status key")
            << transaction({{"category", "salary"}, {"status", "unpaid"}, {"ref_type", "employee"}, {"ref_id", "3"}})
            << u"Salaire"_s << u"unpaid"_s << u"60000 FCFA"_s << u"40 % payé"_s << true << u"Employé"_s << u"#3"_s;
        // A category outside the table appears as its own key. The missing reference type becomes
        // a dash and the missing id becomes 0.
        QTest::newRow("no reference, unknown category")
            << transaction({{"category", "rent"}, {"status", nullptr}, {"ref_type", nullptr}, {"ref_id", nullptr}})
            << u"rent"_s << u"pending"_s << u"60000 FCFA"_s << u"40 % payé"_s << true << u"—"_s << u"#0"_s;
    }

    void summaryAndTables()
    {
        QFETCH(Json, record);
        QFETCH(QString, category);
        QFETCH(QString, badge);
        QFETCH(QString, remaining);
        QFETCH(QString, percent);
        QFETCH(bool, addPayment);
        QFETCH(QString, type);
        QFETCH(QString, reference);
        auto *page = openTransaction(record);
        QVERIFY(page);
        QCOMPARE(textOf(page, u"transactionCategory"_s), category);
        // A transaction without status is read as "pending" by the record.
        QCOMPARE(textOf(page, u"statusBadge"_s), badge == u"pending" ? u"Non payé"_s : badge);
        QCOMPARE(textOf(page, u"amount:Reste à payer"_s), remaining);
        QCOMPARE(textOf(page, u"paidPercentage"_s), percent);
        // The button must be absent from the widget tree when paying is not possible; a hidden
        // button would fail this comparison.
        QCOMPARE(page->findChild<QWidget *>(u"addPaymentButton"_s) != nullptr, addPayment);
        QCOMPARE(textOf(page, u"value:Type"_s), type);
        QCOMPARE(textOf(page, u"value:Référence"_s), reference);
        QCOMPARE(textOf(page, u"value:Devise"_s), u"XOF"_s);
        // The related record's card needs the record itself ("ref_model"), which these answers do not carry.
        QCOMPARE(cardTitles(page), (QStringList {u"Référence"_s}));
    }

    // One record carries everything the page can add to its reference card: a customer, the
    // shipment behind the transaction, notes and a payment.
    void cardsOfTheCausingRecordCustomerNotesAndPayments()
    {
        // The payments are wrapped in an explicit array, so that the single payment stays an
        // element of a list and is not taken for an object by the brace syntax.
        auto *page = openTransaction(transaction({{"customer_id", 1}, {"notes", "Solde à la livraison"},
            {"ref_model",
                {{"id", 1}, {"sheet_number", nullptr}, {"status", "checked"}, {"arrival_date", "2024-05-04"},
                    {"driver_info", "Chauffeur de passage"}, {"vehicle", {{"id", 1}, {"plate_number", "DK-2045-AB"}}}}},
            {"payments",
                Json::array({{{"id", 1}, {"amount", "12500.75"}, {"payment_date", "2025-03-07T23:30:00Z"},
                    {"payment_method", "mobile_money"}}})}}));
        QVERIFY(page);
        QCOMPARE(cardTitles(page), (QStringList {u"Client"_s, u"Référence"_s, u"Chargement concerné"_s, u"Notes"_s}));
        // The sheet number is null in the record, so its row stays on the card and shows a dash.
        QCOMPARE(textOf(page, u"value:Fiche"_s), u"—"_s);
        QCOMPARE(textOf(page, u"value:Date d'arrivée"_s), u"04/05/2024"_s);
        QCOMPARE(textOf(page, u"value:Statut"_s), u"checked"_s);
        auto *payments = uitesting::findOrFail<QAbstractItemView>(page, u"paymentList"_s);
        QVERIFY(payments);
        // While it lives, the tester checks that the model keeps Qt's rules for indexes, parents
        // and row counts, and reports a breach as a test failure.
        QAbstractItemModelTester tester(payments->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(payments->model()->rowCount(), 1);
        // The row's display text is the amount; the first user role after Qt::UserRole gives the
        // raw payment method and the second the formatted date.
        const QModelIndex payment = payments->model()->index(0, 0);
        QCOMPARE(payment.data().toString(), u"12500 FCFA"_s); // cut, not rounded
        QCOMPARE(payment.data(Qt::UserRole + 1).toString(), u"mobile_money"_s);
        QCOMPARE(payment.data(Qt::UserRole + 2).toString(), u"07/03/2025"_s);
        QCOMPARE(textOf(page, u"paymentCount"_s), u"1"_s);
        QVERIFY(!saveScreenshot(*_window, u"transaction_detail"_s).isEmpty());
    }

    // Notes made of blanks count as no notes, so the card is left out. An empty payment list gives
    // way to a placeholder widget.
    void blankNotesAndNoPayments()
    {
        auto *page = openTransaction(transaction({{"notes", "   "}}));
        QVERIFY(page);
        QVERIFY(!cardTitles(page).contains(u"Notes"_s));
        QVERIFY(page->findChild<QWidget *>(u"noPayments"_s));
    }

    // A date that can be read is shown as day/month/year, a missing or empty one as a dash, and a
    // text that is no date appears unchanged.
    void dateTexts_data()
    {
        QTest::addColumn<std::optional<QString>>("date");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << std::optional<QString>() << u"—"_s;
        QTest::newRow("empty") << std::optional(u""_s) << u"—"_s;
        // The day is taken as written, without conversion to local time. In a zone one hour ahead,
        // a conversion would show 08/03/2025.
        QTest::newRow("UTC late evening keeps its day") << std::optional(u"2025-03-07T23:30:00Z"_s) << u"07/03/2025"_s;
        QTest::newRow("plain date") << std::optional(u"2025-03-07"_s) << u"07/03/2025"_s;
        QTest::newRow("with a blank and fractions") << std::optional(u"2025-03-07 14:05:09.123"_s) << u"07/03/2025"_s;
        QTest::newRow("not a date") << std::optional(u"bientôt"_s) << u"bientôt"_s;
    }

    void dateTexts()
    {
        QFETCH(std::optional<QString>, date);
        QFETCH(QString, shown);
        QCOMPARE(transactionDateText(date), shown);
    }

    // Amount rows round, so 12500.5 shows as 12501, whereas the payment list cuts 12500.75 to
    // 12500. The row is a temporary that lives until the comparison ends, long enough to read its
    // label.
    void amountRows()
    {
        QCOMPARE(AmountRow(u"a"_s, 12500.5, std::nullopt, false).findChild<QLabel *>(u"amount:a"_s)->text(),
            u"12501 FCFA"_s);
        QCOMPARE(
            AmountRow(u"a"_s, -500, std::nullopt, false).findChild<QLabel *>(u"amount:a"_s)->text(), u"-500 FCFA"_s);
    }

    // The record owes 12500.5 and the field opens with the rounded 12501. An empty "typed" leaves
    // that prefilled text in place, and an empty "message" means the payment must be sent.
    void paymentAmountChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sent");
        QTest::newRow("the prefilled rounding is above what remains")
            << QString() << u"12501"_s << u"Le montant ne peut pas dépasser le reste à payer."_s << QString();
        // The field keeps the comma as typed, but the form carries a decimal point. An amount
        // equal to what remains is accepted.
        QTest::newRow("exactly what remains, with a comma")
            << u"12500,5"_s << u"12500,5"_s << QString() << u"12500.5"_s;
        // Whole amounts go out with one decimal, so 5000 is sent as 5000.0.
        QTest::newRow("a whole amount") << u"5000"_s << u"5000"_s << QString() << u"5000.0"_s;
        QTest::newRow("letters never enter") << u"12a"_s << u"12"_s << QString() << u"12.0"_s;
        // The text is cut at the second separator: the result is 1.2, not 1.23.
        QTest::newRow("one separator only") << u"1.2.3"_s << u"1.2"_s << QString() << u"1.2"_s;
        // The backspace character is a marker for clearing the field, since an empty text already
        // means leaving it alone.
        QTest::newRow("empty") << u"\b"_s << u""_s << u"Veuillez saisir un montant valide."_s << QString();
        QTest::newRow("a lone point") << u"."_s << u"."_s << u"Veuillez saisir un montant valide."_s << QString();
        QTest::newRow("zero") << u"0"_s << u"0"_s << u"Veuillez saisir un montant valide."_s << QString();
    }

    // A row ends in one of two ways: refused with a message and nothing sent, or sent with the
    // expected amount.
    void paymentAmountChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, message);
        QFETCH(QString, sent);
        auto *page = openTransaction(transaction({{"amount", "12500.5"}, {"paid_amount", "0"}}));
        QVERIFY(page);
        QWidget *sheet = openSheet(page);
        QVERIFY(sheet);
        QVERIFY(!saveScreenshot(*_window, u"payment_sheet"_s).isEmpty());
        QCOMPARE(textOf(sheet, u"remainingAmount"_s), u"12501 FCFA"_s);
        auto *amount = sheet->findChild<QLineEdit *>(u"paymentAmountField"_s);
        QCOMPARE(amount->text(), u"12501"_s);
        if (!typed.isEmpty()) {
            // The selection makes the new text replace the prefilled amount instead of being added
            // to it.
            amount->selectAll();
            if (typed == u"\b")
                QTest::keyClick(amount, Qt::Key_Backspace);
            else
                amount->insert(typed); // as pasted: the filter sees the whole text at once
        }
        QCOMPARE(amount->text(), field);
        // Requests are numbered from zero, so the count before the click is also the position of
        // the request the click causes.
        const qsizetype before = _backend->requests().size();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"savePaymentButton"_s), Qt::LeftButton);
        if (!message.isEmpty()) {
            QTRY_COMPARE(barText(_window), message);
            // Refused before sending: the request would leave at once, so a few turns of the loop show it.
            QTest::qWait(50);
            QCOMPARE(_backend->requests().size(), before);
            // The sheet must stay open after a refusal, so the amount can be corrected.
            QVERIFY(_window->findChild<QWidget *>(u"paymentSheet"_s));
            return;
        }
        QTRY_VERIFY(_backend->requests().size() > before);
        const auto form = _backend->requests()[before].form();
        // The form keeps its fields in order: transaction id, amount, payment method, payment
        // date. The tests read them by position, so reordering the form breaks them.
        QCOMPARE(form[1], std::pair(u"amount"_s, sent));
    }

    // A payment changes the transaction and also the record it was made for, so the list behind
    // that record's type is fetched again after the transactions. An employee reference has no
    // second list.
    void paymentReloadsByReferenceType_data()
    {
        QTest::addColumn<QString>("refType");
        QTest::addColumn<QStringList>("reloads");
        QTest::newRow("shipment") << u"shipment"_s << QStringList {u"GET /api/transactions"_s, u"GET /api/shipments"_s};
        QTest::newRow("distribution") << u"distribution"_s
                                      << QStringList {u"GET /api/transactions"_s, u"GET /api/distributions"_s};
        QTest::newRow("product sale") << u"product_sale"_s
                                      << QStringList {u"GET /api/transactions"_s, u"GET /api/shops/product-sales"_s};
        QTest::newRow("product order") << u"product_order"_s
                                       << QStringList {u"GET /api/transactions"_s, u"GET /api/shops/product-orders"_s};
        QTest::newRow("salary: the transactions only") << u"employee"_s << QStringList {u"GET /api/transactions"_s};
    }

    void paymentReloadsByReferenceType()
    {
        QFETCH(QString, refType);
        QFETCH(QStringList, reloads);
        auto *page = openTransaction(transaction({{"ref_type", refType.toStdString()}}));
        QVERIFY(page);
        // The other holders exist already, as the shell's tabs make them: a reload is then one request.
        QWidget *sheet = openSheet(page);
        QVERIFY(sheet);
        auto *method = sheet->findChild<QComboBox *>(u"paymentMethodBox"_s);
        // The third entry of the box is the bank transfer, which the form check below expects by
        // its key.
        method->setCurrentIndex(2);
        auto *amount = sheet->findChild<QLineEdit *>(u"paymentAmountField"_s);
        amount->selectAll();
        QTest::keyClicks(amount, u"1000"_s);
        const qsizetype before = _backend->requests().size();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"savePaymentButton"_s), Qt::LeftButton);
        // The sheet closes by itself after an accepted payment; the success message then appears
        // in the window.
        QTRY_VERIFY(!_window->findChild<QWidget *>(u"paymentSheet"_s));
        QTRY_COMPARE(barText(_window), u"Paiement enregistré avec succès."_s);
        // The wait covers the payment plus the expected reloads, because the lists are fetched
        // after the payment has been answered.
        QTRY_VERIFY(pathsSince(_backend->requests(), before).size() >= reloads.size() + 1);
        QStringList seen = pathsSince(_backend->requests(), before);
        // The payment must be the first request; a reload sent ahead of it could bring back the
        // old figures.
        QCOMPARE(seen.takeFirst(), u"POST /api/transactions/payments"_s);
        // A holder made by this first use loads once more; count each list once.
        seen.removeDuplicates();
        QCOMPARE(seen, reloads);
        const auto form = _backend->requests()[before].form();
        QCOMPARE(form[0], std::pair(u"transaction_id"_s, u"8"_s));
        QCOMPARE(form[2], std::pair(u"payment_method"_s, u"bank_transfer"_s));
        // The open page takes in the reloaded record: 40000 already paid plus the 1000 just
        // entered.
        QTRY_COMPARE(textOf(page, u"amount:Déjà payé"_s), u"41000 FCFA"_s);
    }

    // The picked date belongs to the page and not to the sheet, so it must survive closing the
    // sheet and reach the form of a later one.
    void aPickedDateOutlivesTheSheetAndIsSent()
    {
        auto *page = openTransaction(transaction({{"ref_type", "employee"}}));
        QVERIFY(page);
        QWidget *sheet = openSheet(page);
        QVERIFY(sheet);
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"paymentDateButton"_s), Qt::LeftButton);
        QCalendarWidget *calendar = nullptr;
        // The calendar appears some turns of the event loop after the click, so the lookup is
        // repeated until it succeeds. The inner parentheses mark the assignment as intended.
        QTRY_VERIFY((calendar = _window->findChild<QCalendarWidget *>()));
        // The first of the current month exists in every month and is never later than today.
        const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        calendar->setSelectedDate(first);
        // Other dialogs may hold a button of the same name, so the click goes to the visible OK
        // button in the calendar's own window.
        for (auto *button : _window->findChildren<QPushButton *>(u"confirmButton"_s))
            if (button->isVisible() && calendar->window()->isAncestorOf(button) && button->text() == u"OK")
                QTest::mouseClick(button, Qt::LeftButton);
        const QString shown = first.toString(u"dd/MM/yyyy"_s);
        QTRY_VERIFY(sheet->findChild<ui::Button *>(u"paymentDateButton"_s)->text().endsWith(shown));
        ui::closeSheet(sheet); // dismissed: the date stays the page's
        QTRY_VERIFY(!_window->findChild<QWidget *>(u"paymentSheet"_s));
        // The first sheet is gone, so the pointer has to be taken again from the new one.
        sheet = openSheet(page);
        QVERIFY(sheet);
        QVERIFY(sheet->findChild<ui::Button *>(u"paymentDateButton"_s)->text().endsWith(shown));
        auto *amount = sheet->findChild<QLineEdit *>(u"paymentAmountField"_s);
        amount->selectAll();
        QTest::keyClicks(amount, u"100"_s);
        const qsizetype before = _backend->requests().size();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"savePaymentButton"_s), Qt::LeftButton);
        QTRY_VERIFY(_backend->requests().size() > before);
        // The date goes out as midnight with milliseconds: 1 March 2025 would be sent as
        // "2025-03-01 00:00:00.000".
        QCOMPARE(_backend->requests()[before].form()[3],
            std::pair(u"payment_date"_s, first.toString(u"yyyy-MM-dd"_s) + u" 00:00:00.000"_s));
    }

    void closingTheSheetUnderItsDatePickerKeepsThePageDate()
    {
        // The picker ends with the sheet that opened it; the sheet's wait for it then resumes with the sheet gone
        // and must neither touch the sheet nor change the page's date.
        auto *page = openTransaction(transaction({{"ref_type", "employee"}}));
        QVERIFY(page);
        QWidget *sheet = openSheet(page);
        QVERIFY(sheet);
        const QString dateBefore = sheet->findChild<ui::Button *>(u"paymentDateButton"_s)->text();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"paymentDateButton"_s), Qt::LeftButton);
        // A guarded pointer turns null when the calendar is destroyed, which is what the wait
        // below checks. A plain pointer would be left dangling.
        QPointer<QCalendarWidget> calendar;
        QTRY_VERIFY((calendar = _window->findChild<QCalendarWidget *>()));
        // The day is selected but not confirmed, and it lies far from the date shown, so a
        // selection that leaked into the page would change the button's text.
        calendar->setSelectedDate(QDate(2021, 6, 1));
        ui::closeSheet(sheet);
        QTRY_VERIFY(!_window->findChild<QWidget *>(u"paymentSheet"_s));
        QTRY_VERIFY(!calendar);
        sheet = openSheet(page);
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<ui::Button *>(u"paymentDateButton"_s)->text(), dateBefore);
    }

    // A payment refused by the server must leave the sheet, the typed amount and the page as they
    // were, and must not trigger any reload.
    void aRefusedPaymentKeepsTheSheet()
    {
        auto *page = openTransaction(transaction({}));
        QVERIFY(page);
        QWidget *sheet = openSheet(page);
        QVERIFY(sheet);
        // The scripted path leaves out the "/api" prefix that the recorded requests show.
        _backend->script(FakeMethod::Post, u"/transactions/payments"_s,
            FakeResponse::json({{"errors", "Le montant dépasse le reste à payer."}}, 422));
        const qsizetype before = _backend->requests().size();
        // Once the earlier requests are answered, the next answer can only be the one to the
        // payment. Without this wait, a late answer to a page load could be counted in its place.
        QTRY_COMPARE(_backend->answered(), int(before)); // the page's loads are all in
        const int answeredBefore = _backend->answered();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"savePaymentButton"_s), Qt::LeftButton);
        QTRY_COMPARE(barText(_window), u"Le montant dépasse le reste à payer."_s);
        // This page reports on a red strip, not in red on black; whatever its exact red, never as a success.
        const QString shown = screentesting::shownBarOf(_window);
        QWidget *bar = ui::MessageBarHost::find(_window)->currentBar();
        // The strip's colour is sampled six pixels from the left edge at mid-height. Red must be
        // more than twice the green and the blue, which holds for any clear red but not for green
        // or black.
        const QColor strip = bar->grab().toImage().pixelColor(6, bar->height() / 2);
        QVERIFY2(!shown.startsWith(u"success"_s) && strip.red() > 2 * strip.green() && strip.red() > 2 * strip.blue(),
            qPrintable(shown));
        QVERIFY(_window->findChild<QWidget *>(u"paymentSheet"_s));
        QCOMPARE(_stack->top(), static_cast<QWidget *>(page));
        // The field still holds the prefilled remainder, 100000 - 40000.
        QCOMPARE(sheet->findChild<QLineEdit *>(u"paymentAmountField"_s)->text(), u"60000"_s);
        QVERIFY(_backend->waitForAnswered(answeredBefore + 1)); // a reload would have started by now
        QCOMPARE(pathsSince(_backend->requests(), before), QStringList {u"POST /api/transactions/payments"_s});
    }

    // The reload after a payment must not depend on the page still being there when the answer
    // arrives.
    void closingThePageWhileSavingStillReloads()
    {
        auto *page = openTransaction(transaction({{"ref_type", "employee"}}));
        QVERIFY(page);
        QWidget *sheet = openSheet(page);
        QVERIFY(sheet);
        // The delay of 150 ms leaves time to remove the page while the payment is still
        // unanswered.
        _backend->script(FakeMethod::Post, u"/transactions/payments"_s,
            FakeResponse::json({{"message", "Paiement enregistré avec succès."}}).delayed(150));
        const qsizetype before = _backend->requests().size();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"savePaymentButton"_s), Qt::LeftButton);
        // The request has to be on its way before the page goes; otherwise the test could close
        // the page before anything was sent.
        QTRY_COMPARE(_backend->requests().size(), before + 1);
        _stack->replaceAll(new QWidget);
        // An employee reference reloads one list, so the expected requests are the payment and the
        // transactions.
        QTRY_COMPARE(pathsSince(_backend->requests(), before),
            (QStringList {u"POST /api/transactions/payments"_s, u"GET /api/transactions"_s}));
    }
};

// Widgets are shown, clicked and grabbed here, so the test needs the full application object that
// this macro creates.
QTEST_MAIN(TestTransactionDetail)
#include "tst_transaction_detail.moc"
