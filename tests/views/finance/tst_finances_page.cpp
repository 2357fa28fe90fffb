// The finances tab against the fake back end, with a clock at 15 June 2024 10:00, one hour ahead of UTC: the
// totals and rows of the month, the count text, the empty state, opening a row, the reload, the period sheet
// and its day picker, and a screenshot.

#include "app/providers/transaction_provider.h"
#include "app/views/employee/add_transaction_page.h"
#include "app/views/finance/finances_page.h"
#include "app/views/kit/finance_transactions_model.h"
#include "app/views/transaction/transaction_detail_page.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using namespace screentesting;
using BackendMethod = FakeBackend::Method;
using Json = nlohmann::ordered_json;

namespace {

// A fixed moment keeps "today" and "this month" the same on every run. It is given as 09:00 UTC
// with a zone 3600 seconds ahead, so the page reads 10:00 on 15 June.
DashClock juneFifteenth()
{
    return {[] { return QDateTime(QDate(2024, 6, 15), QTime(9, 0), QTimeZone::utc()); }, QTimeZone(3600)};
}

// The id is a Json and not a number so that a row can be given a null one. The status is "pending"
// in every row, whatever has been paid.
Json transaction(Json id, const char *direction, const char *category, const char *amount, const char *paid,
    const char *date, Json payments, const char *notes)
{
    return {{"id", std::move(id)}, {"direction", direction}, {"category", category}, {"amount", amount},
        {"paid_amount", paid}, {"status", "pending"}, {"transaction_date", date}, {"notes", notes},
        {"ref_type", "shipment"}, {"ref_id", "1"}, {"payments", std::move(payments)}};
}

Json pay(const char *amount, const char *date)
{
    // A braced list of key and value pairs becomes a JSON object, not an array. The date may come
    // with or without a time.
    return {{"amount", amount}, {"payment_date", date}};
}

// The month's income is 3000: of the first sale's 5000 paid, 2000 fall in May. Its expenses are
// the 8000 of fuel, since the salary is dated and paid in April. That leaves three rows, one of
// them without an id.
Json june()
{
    return {
        transaction(1, "credit", "sale", "12000", "5000", "2024-06-02",
            {pay("3000", "2024-06-15 08:30:00"), pay("2000", "2024-05-20")}, "Boutique Ndiaye, Marché Sandaga"),
        transaction(2, "debit", "fuel", "8000", "8000", "2024-06-10 14:00:00", {pay("8000", "2024-06-10 14:00:00")},
            "Gasoil camion DK-2231-A pour la tournée de Kaolack et de Tambacounda, plein complet au départ"),
        transaction(nullptr, "credit", "sale", "500", "0", "2024-06-15", Json::array(), "Sans identifiant"),
        transaction(4, "debit", "salary", "150000", "0", "2024-04-30", {pay("150000", "2024-04-30")}, "Avril"),
    };
}

FakeResponse answer(Json transactions)
{
    return FakeResponse::json({{"transactions", std::move(transactions)}});
}

} // namespace

class TestFinancesPage : public QObject
{
    Q_OBJECT

    struct Screen
    {
        // The answer is scripted before the page exists, because showing the page sets off the
        // load. The back end is passed in and declared first by each test, so it outlives the
        // window.
        Screen(Backend &backend, Json transactions = june())
        {
            backend.backend.script(BackendMethod::Get, u"/transactions"_s, answer(std::move(transactions)));
            window.stack->replaceAll(page = new FinancesPage(juneFifteenth()));
        }
        QString label(const QString &name) const
        {
            auto *found = window.find<QLabel>(name);
            return found ? found->text() : u"<none>"_s;
        }
        QListView *list() const { return window.find<QListView>(u"financeTransactionList"_s); }
        // The list is tested first because rows() and tapRow() use it unchecked; the tests wait
        // for this before calling either.
        bool loaded() const { return list() && window.find<QWidget>(u"financeRefresh"_s)->isVisible(); }
        QList<qint64> rows() const
        {
            // A null id converts to 0, which is why the row without an id appears as 0 in the
            // expected lists.
            QList<qint64> ids;
            for (int row = 0; row < list()->model()->rowCount(); ++row)
                ids.append(list()->model()->index(row, 0).data(FinanceTransactionsModel::IdRole).toLongLong());
            return ids;
        }
        void tapRow(int row) const
        {
            QTest::mouseClick(
                list()->viewport(), Qt::LeftButton, {}, list()->visualRect(list()->model()->index(row, 0)).center());
        }
        // Opens the period sheet and presses one option, found by its visible title after a fixed
        // prefix. The sheet has to be closed beforehand, as the press goes to the button beneath
        // it.
        void choose(const QString &title) const
        {
            QTest::mouseClick(window.find<QAbstractButton>(u"filterButton"_s), Qt::LeftButton);
            uitesting::settle();
            auto *option = window.find<QWidget>(u"filterOption:"_s + title);
            QVERIFY(option);
            QTest::mouseClick(option, Qt::LeftButton);
            uitesting::settle();
        }

        Window window;
        FinancesPage *page;
    };

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    // A long list's dates are read on a worker, on screen or not (another page above it): the tab shows the
    // figures of the list it holds once they are read.
    void aLongListShowsOnceItsDatesAreRead()
    {
        // Adds 1290 rows, ids 10 to 1299, all dated and paid in March except the last one's
        // payment. Only that payment's date decides whether its row belongs to June.
        const auto longList = [](const char *lateDate) {
            Json list = june();
            for (int id = 10; id < 1300; ++id)
                list.push_back(transaction(id, "credit", "sale", "10", "1", "2024-03-01",
                    {pay("1", id == 1299 ? lateDate : "2024-03-01")}, "Ancienne"));
            return list;
        };
        Backend backend;
        // 23:30 UTC on 14 June is 00:30 on the 15th in the page's zone, still inside the month.
        Screen screen(backend, longList("2024-06-14T23:30:00Z"));
        QTRY_VERIFY(screen.loaded());
        // The 3000 of the short list plus the 1 paid on the last row.
        QCOMPARE(screen.label(u"incomeCardAmount"_s), u"3001 FCFA"_s);
        QCOMPARE(screen.label(u"expensesCardAmount"_s), u"8000 FCFA"_s);
        // The rows run from the latest transaction date to the earliest. The last one is dated in
        // March and is listed for its June payment alone.
        QCOMPARE(screen.rows(), (QList<qint64> {0, 2, 1, 1299}));

        auto *above = new QWidget;
        screen.window.stack->pushPage(above);
        // The page has to be hidden before the new list arrives, since reading the dates off
        // screen is the case under test.
        QTRY_VERIFY(!screen.page->isVisible());
        // The same payment moved to May, so the last row must vanish and the income fall back to
        // 3000.
        backend.backend.script(BackendMethod::Get, u"/transactions"_s, answer(longList("2024-05-14T23:30:00Z")));
        uitesting::awaitFor(transactionProvider().getAllTransactions());
        screen.window.stack->pop();
        // Retried, because the load has finished but the dates may still be being read when the
        // page returns.
        QTRY_COMPARE(screen.rows(), (QList<qint64> {0, 2, 1}));
        QCOMPARE(screen.label(u"incomeCardAmount"_s), u"3000 FCFA"_s);
    }

    void monthTotalsAndRows()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        QCOMPARE(screen.label(u"periodLabel"_s), u"Juin 2024"_s);
        QCOMPARE(screen.label(u"incomeCardAmount"_s), u"3000 FCFA"_s);
        QCOMPARE(screen.label(u"expensesCardAmount"_s), u"8000 FCFA"_s);
        QCOMPARE(screen.label(u"transactionCount"_s), u"3 transactions"_s);
        QCOMPARE(screen.rows(), (QList<qint64> {0, 2, 1}));
        QVERIFY(!screen.window.find<QWidget>(u"financeEmptyState"_s)->isVisible());

        QAbstractItemModelTester tester(screen.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Row 2 is the sale with id 1, the oldest of the three.
        const QModelIndex first = screen.list()->model()->index(2, 0);
        // The status counts everything paid so far, 3000 and 2000, whereas the income card counts
        // the June payment alone.
        QCOMPARE(first.data(FinanceTransactionsModel::StatusLineRole).toString(),
            u"Partiellement payée • 5000 / 12000 FCFA"_s);
        QCOMPARE(first.data(FinanceTransactionsModel::SignedAmountRole).toString(), u"+12000 FCFA"_s);
        // The later of the two payments, although it comes first in the data. Its time has no zone
        // and is shown as it was sent, not moved by the hour.
        QCOMPARE(first.data(FinanceTransactionsModel::LatestPaymentRole).toString(), u"15-06-2024 • 08:30"_s);
        QCOMPARE(screen.list()->model()->index(1, 0).data(FinanceTransactionsModel::SignedAmountRole).toString(),
            u"-8000 FCFA"_s);
        // With uniform sizes QListView measures one row and uses its height for all, so the long
        // fuel note must not need a taller row.
        QVERIFY(screen.list()->uniformItemSizes());
    }

    void countAndEmptyState_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // Zero takes the singular in French, so the plural starts at two.
        QTest::newRow("none") << 0 << u"0 transaction"_s;
        QTest::newRow("one") << 1 << u"1 transaction"_s;
        QTest::newRow("two") << 2 << u"2 transactions"_s;
    }
    void countAndEmptyState()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        Json list = Json::array();
        // These rows have no payments, so it is the transaction date in June that brings them into
        // the month.
        for (int i = 0; i < count; ++i)
            list.push_back(transaction(i + 1, "credit", "sale", "100", "0", "2024-06-03", Json::array(), "x"));
        Backend backend;
        Screen screen(backend, list);
        QTRY_VERIFY(screen.loaded());
        QCOMPARE(screen.label(u"transactionCount"_s), text);
        // The empty state and the list exclude each other; one of them is visible for any count.
        QCOMPARE(screen.window.find<QWidget>(u"financeEmptyState"_s)->isVisible(), count == 0);
        QCOMPARE(screen.list()->isVisible(), count > 0);
        if (count == 0) {
            QCOMPARE(screen.label(u"incomeCardAmount"_s), u"0 FCFA"_s);
            QCOMPARE(screen.label(u"expensesCardAmount"_s), u"0 FCFA"_s);
        }
    }

    void tappingARowOpensItsDetail()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        screen.tapRow(0); // the row without an id does nothing
        QCOMPARE(screen.window.stack->depth(), 1);
        screen.tapRow(1);
        // The row without an id left the depth at 1, so the second page comes from this press
        // alone.
        QCOMPARE(screen.window.stack->depth(), 2);
        QVERIFY(qobject_cast<TransactionDetailPage *>(screen.window.stack->top()));
        screen.window.stack->pop();
    }

    void refreshReloadsAndKeepsThePeriod()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        screen.choose(u"Aujourd'hui"_s);
        // The sale is dated 2 June but was partly paid on the 15th, and that payment is enough to
        // list it under today.
        QCOMPARE(screen.rows(), (QList<qint64> {0, 1}));
        backend.backend.script(BackendMethod::Get, u"/transactions"_s,
            answer({transaction(9, "debit", "fuel", "100", "100", "2024-06-15 07:00:00",
                {pay("100", "2024-06-15 07:00:00")}, "Gasoil")}));
        // Taken after the first load, so the comparison below counts the requests of the refresh
        // alone.
        const int before = backend.count("GET", u"/api/transactions"_s);
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"refreshButton"_s), Qt::LeftButton);
        QTRY_COMPARE(backend.count("GET", u"/api/transactions"_s), before + 1);
        QTRY_COMPARE(screen.rows(), QList<qint64> {9});
        // The reload replaces the rows but not the choice of period; falling back to the month
        // would change this label.
        QCOMPARE(screen.label(u"periodLabel"_s), u"Aujourd'hui"_s);
        QCOMPARE(screen.label(u"expensesCardAmount"_s), u"100 FCFA"_s);
    }

    void failedLoadShowsTheError()
    {
        Backend backend;
        // Scripted by hand and without Screen, whose constructor would script a successful list.
        backend.backend.script(BackendMethod::Get, u"/transactions"_s, FakeResponse::message(u"non"_s, 500));
        Window window;
        window.stack->replaceAll(new FinancesPage(juneFifteenth()));
        QTRY_VERIFY(window.find<QWidget>(u"errorState"_s)->isVisible());
        QVERIFY(window.find<QLabel>(u"errorText"_s)->text().startsWith(u"Erreur : "_s));
    }

    void periodSheetTodayAndAPickedDay()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"filterButton"_s), Qt::LeftButton);
        uitesting::settle();
        // The period in force is marked when the sheet opens, and for a new page that is the
        // current month.
        QVERIFY(screen.window.find<QWidget>(u"filterOption:Ce mois-ci"_s)->property("selected").toBool());
        QTest::mouseClick(screen.window.find<QWidget>(u"filterOption:Aujourd'hui"_s), Qt::LeftButton);
        uitesting::settle();
        QVERIFY(!screen.window.find<QWidget>(u"filterBottomSheet"_s));
        QCOMPARE(screen.label(u"periodLabel"_s), u"Aujourd'hui"_s);
        QCOMPARE(screen.rows(), (QList<qint64> {0, 1}));
        // Today's income is the 3000 paid that morning; the 2000 from May stay out.
        QCOMPARE(screen.label(u"incomeCardAmount"_s), u"3000 FCFA"_s);

        screen.choose(u"Un jour précis"_s);
        QCalendarWidget *calendar = nullptr;
        // The calendar opens after the sheet has closed, so the lookup is repeated. The inner
        // parentheses mark the assignment inside the macro as intended.
        QTRY_VERIFY((calendar = screen.window.find<QCalendarWidget>(u"calendar"_s)));
        // The last day offered is today by the page's clock, so a future day cannot be picked.
        QCOMPARE(calendar->maximumDate(), QDate(2024, 6, 15));
        QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
        calendar->setSelectedDate(QDate(2024, 6, 10));
        QTest::mouseClick(screen.window.find<QPushButton>(u"confirmButton"_s), Qt::LeftButton);
        uitesting::settle();
        QTRY_COMPARE(screen.label(u"periodLabel"_s), u"10-06-2024"_s);
        // Only the fuel was dated and paid on the 10th. The sale has payments on other days, which
        // leaves the income at zero.
        QCOMPARE(screen.rows(), QList<qint64> {2});
        QCOMPARE(screen.label(u"expensesCardAmount"_s), u"8000 FCFA"_s);
        QCOMPARE(screen.label(u"incomeCardAmount"_s), u"0 FCFA"_s);

        // A cancelled picker leaves the period as it was.
        screen.choose(u"Une période"_s);
        QTRY_VERIFY(screen.window.find<QPushButton>(u"cancelButton"_s));
        QTest::mouseClick(screen.window.find<QPushButton>(u"cancelButton"_s), Qt::LeftButton);
        uitesting::settle();
        QTRY_VERIFY(!screen.window.find<QPushButton>(u"cancelButton"_s));
        // The filter is checked besides the label: opening the range picker must not switch the
        // period before it is confirmed.
        QCOMPARE(screen.page->period().filter, FinanceFilter::specificDay);
        QCOMPARE(screen.label(u"periodLabel"_s), u"10-06-2024"_s);
    }

    void newExpenseSheetShowsItsThreeKinds()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"addExpenseButton"_s), Qt::LeftButton);
        uitesting::settle();
        auto *sheet = screen.window.find<QWidget>(u"newExpenseSheet"_s);
        QVERIFY(sheet);
        QStringList kinds;
        // Direct children come in the order they were added, so the comparison covers the order of
        // the cards too. mid(14) cuts off "expenseOption:", which is 14 characters long.
        for (QWidget *child : sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->objectName().startsWith(u"expenseOption:"_s))
                kinds.append(child->objectName().mid(14));
        QCOMPARE(kinds, (QStringList {u"Payer un salaire"_s, u"Déchargement camion"_s, u"Autre dépense"_s}));
        // A card opens the expense form of its kind; leaving the form shows the sheet again.
        QTest::mouseClick(screen.window.find<QWidget>(u"expenseOption:Autre dépense"_s), Qt::LeftButton);
        QTRY_COMPARE(screen.window.stack->depth(), 2);
        auto *form = qobject_cast<AddTransactionPage *>(screen.window.stack->top());
        QVERIFY(form);
        QCOMPARE(form->title(), u"Autre dépense"_s);
        QTRY_VERIFY(!screen.window.find<QWidget>(u"newExpenseSheet"_s));
        QVERIFY(screen.window.stack->pop());
        // The pointer is set anew because the first sheet is gone; this is the one shown after the
        // form was left.
        QTRY_VERIFY((sheet = screen.window.find<QWidget>(u"newExpenseSheet"_s)));
        // Escape closes the sheet without opening a form, so the stack is back to its single page.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!screen.window.find<QWidget>(u"newExpenseSheet"_s));
        QCOMPARE(screen.window.stack->depth(), 1);
    }

    // Many rows scroll with the header as one column: scrolling to the end shows the last row in the viewport.
    void longListScrollsAsOneColumn()
    {
        Json list = Json::array();
        for (int i = 0; i < 200; ++i)
            list.push_back(transaction(i + 1, i % 2 ? "credit" : "debit", "sale", "100", "50",
                QString(u"2024-06-%1 10:00:00"_s).arg(1 + i % 14, 2, 10, QChar(u'0')).toStdString().c_str(),
                Json::array(), "x"));
        Backend backend;
        Screen screen(backend, list);
        QTRY_VERIFY(screen.loaded());
        auto *scroll = screen.window.find<QAbstractScrollArea>(u"financeScroll"_s);
        // The list is no taller than the visible area, so it is not stretched to hold its 200
        // rows.
        QVERIFY(screen.list()->height() <= scroll->viewport()->height());
        // Moving the outer bar alone has to bring both the header and the rows along.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        uitesting::settle();
        const QRect last = screen.list()->visualRect(screen.list()->model()->index(199, 0));
        // The row's position is relative to the list, so it is mapped to the outer viewport before
        // being compared with that viewport's height.
        const int top = screen.list()->viewport()->mapTo(scroll->viewport(), last.topLeft()).y();
        QVERIFY(top >= 0);
        QVERIFY(top + last.height() <= scroll->viewport()->height());
        // An empty visible region has height 0, which shows that the header has scrolled out of
        // sight.
        QVERIFY(!screen.window.find<QWidget>(u"currentFilter"_s)->visibleRegion().boundingRect().height());
    }

    void screenshot()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        uitesting::settle();
        QVERIFY(!saveScreenshot(*screen.window.window, u"views_finances_page"_s).isEmpty());
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"filterButton"_s), Qt::LeftButton);
        // The picture is taken once the sheet is reported as shown, not straight after the press.
        QVERIFY(overlayShown(screen.window.window.get(), u"filterBottomSheet"_s));
        QVERIFY(!saveScreenshot(*screen.window.window, u"views_finances_period_sheet"_s).isEmpty());
        // Closes the period sheet so that the next button can be pressed and the next picture
        // shows one sheet.
        QTest::keyClick(screen.window.find<QWidget>(u"filterBottomSheet"_s), Qt::Key_Escape);
        uitesting::settle();
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"addExpenseButton"_s), Qt::LeftButton);
        QVERIFY(overlayShown(screen.window.window.get(), u"newExpenseSheet"_s));
        QVERIFY(!saveScreenshot(*screen.window.window, u"views_finances_new_expense"_s).isEmpty());
        QTest::keyClick(screen.window.find<QWidget>(u"newExpenseSheet"_s), Qt::Key_Escape);
        uitesting::settle();
    }
};

QTEST_MAIN(TestFinancesPage)
#include "tst_finances_page.moc"
