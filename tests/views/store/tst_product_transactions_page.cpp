// The shop's journal in a zone ahead of UTC (Asia/Tokyo, nine hours ahead), with a clock at 15 June 2024 10:00
// local time: the period and direction filters and the totals, on a list whose dates sit on either side of local
// midnight, where comparing UTC days would move a sale to the day before; the rows, the days shown and opened, the
// period sheet and its pickers, the reload, the failure, the menu tile and a screenshot.

#include "app/models/transaction.h"
#include "app/providers/store/product_transaction_provider.h"
#include "app/views/store/home_store_page.h"
#include "app/views/store/product_transactions_figures.h"
#include "app/views/store/product_transactions_model.h"
#include "app/views/store/product_transactions_page.h"
#include "app/views/transaction/transaction_detail_page.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QListView>
#include <QPushButton>

#include <ctime>

using namespace Qt::StringLiterals;
using namespace screentesting;
using BackendMethod = FakeBackend::Method;
using Json = nlohmann::ordered_json;

namespace {

/** 15 June 2024, 10:00 in Tokyo (01:00 UTC), in the system's zone, which the test sets to Tokyo. */
DashClock juneFifteenth()
{
    // The zone is read on each call, so a call made before initTestCase() has set TZ would carry
    // the machine's own zone.
    return {[] { return QDateTime(QDate(2024, 6, 15), QTime(1, 0), QTimeZone::utc()); }, QTimeZone::systemTimeZone()};
}

// Builds one transaction as the server sends it. A null argument stays in the object as a JSON
// null, while a discarded one for either date leaves its key out, so both kinds of absence can be
// tested.
Json sale(Json id, Json direction, Json paid, Json date, Json created, const char *category = "product_sale")
{
    // The amount is the same 9999 everywhere and no expected total contains it: a sum that read it
    // in place of paid_amount would show at once.
    Json item {{"id", std::move(id)}, {"direction", std::move(direction)}, {"category", category}, {"amount", "9999"},
        {"paid_amount", std::move(paid)}, {"status", "pending"}, {"notes", "Vente boutique"},
        {"ref_type", "product_sale"}, {"ref_id", "1"}, {"payments", Json::array()}};
    if (!date.is_discarded())
        item["transaction_date"] = std::move(date);
    if (!created.is_discarded())
        item["created_at"] = std::move(created);
    return item;
}

// Marks a date key to leave out. It is passed by value, so the moves inside sale() consume a copy
// and this constant can serve again.
const Json none = Json(Json::value_t::discarded);

/** In Tokyo: 1 just after midnight on the 15th, 3 just before it on the 14th, 5 just after midnight on the 1st of
    June (the 31st of May in UTC), 8 just before it; 2 written without a zone; the last three have no usable date. */
Json june()
{
    // Adding nine hours gives the local times: 1 is 15:30 UTC, so 00:30 on the 15th; 3 is 14:59
    // UTC, so 23:59 on the 14th; 5 is 15:10 UTC, so 00:10 on 1 June; 8 is 23:59 on 31 May. The
    // order is not chronological, which lets the tests see that rows keep the list's order. The
    // expected ids, totals and row numbers below all depend on this list.
    return Json::array({
        sale(1, "credit", "5000", "2024-06-14T15:30:00Z", "2024-06-14T15:30:00.000000Z"),
        sale(2, "debit", "8000", "2024-06-10 14:00:00", "2024-06-10T05:00:00Z", "product_order"),
        sale(3, "transfer", "1000", "2024-06-14T14:59:00Z", none, "other"),
        sale(nullptr, "credit", nullptr, "2024-06-15", none),
        sale(5, "credit", "700", none, "2024-05-31T15:10:00Z"),
        sale(6, "credit", "300", "", "2024-06-15T01:00:00Z"),
        sale(7, "debit", "400", "bientôt", none),
        sale(8, "credit", "2000", "2024-05-31T14:59:00+00:00", none),
    });
}

// Goes through Transaction::fromJson and keeps the order, so a position in the result is also the
// position in the JSON array.
QList<Transaction> decoded(const Json &list)
{
    QList<Transaction> transactions;
    for (const Json &item : list)
        transactions.append(Transaction::fromJson(item));
    return transactions;
}

FakeResponse answer(Json transactions)
{
    return FakeResponse::json({{"transactions", std::move(transactions)}});
}

// Local midnight at the start of the day: 15 June gives 15:00 UTC on the 14th. Like the clock, it
// relies on the zone set in initTestCase().
QDateTime tokyo(QDate day)
{
    return QDateTime(day, QTime(0, 0), QTimeZone::systemTimeZone());
}

} // namespace

// The macro specialises a Qt template, so it stands outside the anonymous namespace and before the
// addColumn and QFETCH calls that use these types.
Q_DECLARE_METATYPE(FinancePeriod)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestProductTransactionsPage : public QObject
{
    Q_OBJECT

    struct Screen
    {
        explicit Screen(Backend &backend, Json transactions = june())
        {
            // The answer is scripted before the page is created, so that it is ready whenever the
            // page sends its request.
            backend.backend.script(BackendMethod::Get, u"/shops/product-sales"_s, answer(std::move(transactions)));
            window.stack->replaceAll(page = new ProductTransactionsPage(juneFifteenth()));
        }
        QString label(const QString &name) const
        {
            // A missing label gives a text that no test expects, so the comparison fails with a
            // readable value and no null pointer is followed.
            auto *found = window.find<QLabel>(name);
            return found ? found->text() : u"<none>"_s;
        }
        QListView *list() const { return window.find<QListView>(u"journalTransactionList"_s); }
        // The answer comes through the event loop, so tests wait on this with QTRY_VERIFY before
        // they read rows or labels. The list is checked first because the other helpers
        // dereference it.
        bool loaded() const { return list() && window.find<QWidget>(u"journalRefresh"_s)->isVisible(); }
        QList<qint64> rows() const
        {
            QList<qint64> ids;
            // toLongLong() gives 0 for a variant without a number, which is how the transaction
            // without an id appears as 0 in the expected lists.
            for (int row = 0; row < list()->model()->rowCount(); ++row)
                ids.append(list()->model()->index(row, 0).data(ProductTransactionsModel::IdRole).toLongLong());
            return ids;
        }
        QString rowText(int row, int role) const { return list()->model()->index(row, 0).data(role).toString(); }
        void tapRow(int row) const
        {
            // An item view takes its mouse events on the viewport, and visualRect() is in viewport
            // coordinates. Nothing scrolls here, so the row must already be in view.
            QTest::mouseClick(
                list()->viewport(), Qt::LeftButton, {}, list()->visualRect(list()->model()->index(row, 0)).center());
        }
        void tapChip(const QString &text) const
        {
            QTest::mouseClick(window.find<QWidget>(u"directionChip:"_s + text), Qt::LeftButton);
        }
        // Opens the period sheet and presses the option with this title. For a day or a range a
        // picker follows, which the test then handles with calendar() and confirm().
        void choose(const QString &title) const
        {
            QTest::mouseClick(window.find<QAbstractButton>(u"filterButton"_s), Qt::LeftButton);
            uitesting::settle();
            auto *option = window.find<QWidget>(u"filterOption:"_s + title);
            // A failure here is recorded but returns from this helper only; the calling test goes
            // on with its next line.
            QVERIFY(option);
            QTest::mouseClick(option, Qt::LeftButton);
            uitesting::settle();
        }
        /** The calendar of the picker that the sheet opened. */
        QCalendarWidget *calendar() const
        {
            QCalendarWidget *found = nullptr;
            // Runs the event loop until the picker has its calendar. On a timeout the caller gets
            // null, so each test verifies the pointer before using it.
            if (!QTest::qWaitFor([&] { return (found = window.find<QCalendarWidget>(u"calendar"_s)) != nullptr; }))
                return nullptr;
            return found;
        }
        void confirm() const
        {
            QTest::mouseClick(window.find<QPushButton>(u"confirmButton"_s), Qt::LeftButton);
            uitesting::settle();
        }

        // Built before the constructor's body, which needs its stack. Each test declares its
        // Backend before the Screen, so the window is destroyed first and the page never outlives
        // the backend.
        Window window;
        // Handed to the stack and not deleted here; valid while the page stays on the stack.
        ProductTransactionsPage *page;
    };

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
        // tzset() makes the C library read TZ again after the change. This must come before any
        // clock or date is built, and Qt runs initTestCase() ahead of the data functions too.
        qputenv("TZ", "Asia/Tokyo");
        ::tzset();
        // Checks that the zone really took effect, 32400 seconds ahead. If it did not, Qt Test
        // runs none of the tests, whose expected days would mean nothing in another zone.
        QCOMPARE(
            QTimeZone::systemTimeZone().offsetFromUtc(QDateTime(QDate(2024, 6, 15), QTime(0, 0), Qt::UTC)), 9 * 3600);
    }
    // Runs once the test function has returned, when its local Window is already destroyed, so a
    // window still open here was left behind by the test.
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    // The period and the chips over the same list: the ids listed in the list's order (0 for the one without
    // id), and the totals, which the chips never change.
    void periodAndDirectionFilters_data()
    {
        // Each row must stream its values in this column order and with exactly these types, hence
        // 5700.0 and not 5700, and the explicit QList<qint64>.
        QTest::addColumn<FinancePeriod>("period");
        QTest::addColumn<std::optional<QString>>("direction");
        QTest::addColumn<QList<qint64>>("rows");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("expense");
        const QDateTime now = juneFifteenth().localNow();
        // The second member carries the chosen day; the range members are merely filled with the
        // current time.
        const auto day = [now](QDate date) {
            return FinancePeriod {FinanceFilter::specificDay, tokyo(date), now, now};
        };
        // The last day is given as its midnight, yet the whole day counts: a range ending on the
        // 14th lists 3, made at 23:59 that day, and leaves out 1, made 31 minutes later.
        const auto range = [now](QDate first, QDate last) {
            return FinancePeriod {FinanceFilter::period, now, tokyo(first), tokyo(last)};
        };
        const FinancePeriod month {FinanceFilter::month, now, now, now};
        const FinancePeriod today {FinanceFilter::today, now, now, now};
        // An empty optional means no direction filter, the state of the "Toutes" chip.
        const std::optional<QString> all;
        const QDate june1(2024, 6, 1), june10(2024, 6, 10), june14(2024, 6, 14), june15(2024, 6, 15);
        const QDate may31(2024, 5, 31);

        // Everything not "credit" is money out; an absent paid amount counts 0; 6, 7 have no usable date.
        QTest::newRow("the month, 00:10 on the 1st in, 23:59 on the 31st out")
            << month << all << QList<qint64> {1, 2, 3, 0, 5} << 5700.0 << 9000.0;
        // The income is 5000 + 0 + 700, and the expense stays 8000 + 1000 although no row listed
        // here is money out.
        QTest::newRow("the month, money in")
            << month << std::optional(u"credit"_s) << QList<qint64> {1, 0, 5} << 5700.0 << 9000.0;
        // The transfer, 3, counts in the 9000 of expense but is not listed, since the filter
        // compares the direction itself.
        QTest::newRow("the month, money out is \"debit\" exactly")
            << month << std::optional(u"debit"_s) << QList<qint64> {2} << 5700.0 << 9000.0;
        QTest::newRow("today holds the sale at 00:30") << today << all << QList<qint64> {1, 0} << 5000.0 << 0.0;
        QTest::newRow("the 14th ends at 23:59 local") << day(june14) << all << QList<qint64> {3} << 0.0 << 1000.0;
        QTest::newRow("a day written without a zone") << day(june10) << all << QList<qint64> {2} << 0.0 << 8000.0;
        // 5 has no transaction_date, so its day comes from created_at: 15:10 UTC on 31 May is
        // 00:10 on 1 June.
        QTest::newRow("a creation date after midnight") << day(june1) << all << QList<qint64> {5} << 700.0 << 0.0;
        // 5 and 8 share the UTC day of 31 May, but only 8, at 23:59 local, belongs to it in Tokyo.
        QTest::newRow("an offset taken to local time") << day(may31) << all << QList<qint64> {8} << 2000.0 << 0.0;
        QTest::newRow("a range ends before the 15th's first minute")
            << range(june10, june14) << all << QList<qint64> {2, 3} << 0.0 << 9000.0;
        // 700 + 2000. 5 comes before 8 although it is the later sale: the rows are filtered, not
        // sorted.
        QTest::newRow("a range across the month's start")
            << range(may31, june1) << all << QList<qint64> {5, 8} << 2700.0 << 0.0;
        QTest::newRow("a one-day range, money in")
            << range(june15, june15) << std::optional(u"credit"_s) << QList<qint64> {1, 0} << 5000.0 << 0.0;
    }
    void periodAndDirectionFilters()
    {
        QFETCH(FinancePeriod, period);
        QFETCH(std::optional<QString>, direction);
        QFETCH(QList<qint64>, rows);
        QFETCH(double, income);
        QFETCH(double, expense);
        const QList<Transaction> list = decoded(june());
        // The dates are worked out once for the whole list and zone; summarize() then applies the
        // period to rows and totals, and the direction to the rows alone.
        const journal::JournalDates dates(list, QTimeZone::systemTimeZone());
        const journal::JournalSummary summary
            = journal::summarize(dates, PeriodTest(period, juneFifteenth().localNow()), direction);
        QList<qint64> ids;
        // The summary holds positions in the list, not ids, so the list must not be reordered
        // between the two steps.
        for (const int row : summary.rows)
            ids.append(list.at(row).id.value_or(0));
        QCOMPARE(ids, rows);
        // QCOMPARE allows doubles a tiny relative difference; against an expected 0.0 only an
        // exact zero passes.
        QCOMPARE(summary.income, income);
        QCOMPARE(summary.expense, expense);
    }

    void theMonthOnScreen()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        QCOMPARE(screen.label(u"periodLabel"_s), u"Juin 2024"_s);
        QCOMPARE(screen.label(u"incomeCardAmount"_s), u"5700 FCFA"_s);
        QCOMPARE(screen.label(u"expensesCardAmount"_s), u"9000 FCFA"_s);
        QCOMPARE(screen.label(u"transactionCount"_s), u"5 transactions"_s);
        QCOMPARE(screen.rows(), (QList<qint64> {1, 2, 3, 0, 5}));
        QVERIFY(!screen.window.find<QWidget>(u"journalEmptyState"_s)->isVisible());
        QVERIFY(screen.list()->uniformItemSizes());

        // Checks the model's consistency on construction and on its later signals, and reports a
        // fault as a test failure.
        QAbstractItemModelTester tester(screen.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The day and the hour are local: the sale made at 00:30 in Tokyo is shown on the 15th at 00:30.
        const QStringList dateLines {u"15-06-2024 • 00:30"_s, u"10-06-2024 • 14:00"_s, u"14-06-2024"_s, u"15-06-2024"_s,
            u"01-06-2024 • 00:10"_s};
        // The sign follows the direction, so the transfer is negative, and a null paid amount is
        // shown as +0.
        const QStringList amounts {u"+5000 FCFA"_s, u"-8000 FCFA"_s, u"-1000 FCFA"_s, u"+0 FCFA"_s, u"+700 FCFA"_s};
        // The rows without created_at show a day and no hour, even the third, whose
        // transaction_date does carry a time.
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(screen.rowText(row, ProductTransactionsModel::DateLineRole), dateLines.at(row));
            QCOMPARE(screen.rowText(row, ProductTransactionsModel::SignedAmountRole), amounts.at(row));
        }
        QCOMPARE(screen.list()->model()->index(2, 0).data(ProductTransactionsModel::CreditRole).toBool(), false);
    }

    void chipsNarrowTheRowsNotTheTotals()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        // Reads the chip's "selected" property, so the test does not depend on how the chip is
        // painted.
        const auto selected = [&](const QString &text) {
            return screen.window.find<QWidget>(u"directionChip:"_s + text)->property("selected").toBool();
        };
        QVERIFY(selected(u"Toutes"_s));
        screen.tapChip(u"Dépenses"_s);
        QCOMPARE(screen.rows(), QList<qint64> {2});
        QCOMPARE(screen.label(u"transactionCount"_s), u"1 transaction"_s);
        QCOMPARE(screen.label(u"incomeCardAmount"_s), u"5700 FCFA"_s);
        QVERIFY(selected(u"Dépenses"_s) && !selected(u"Toutes"_s));
        // A second press on the selected chip leaves it selected; only another chip changes the
        // filter.
        screen.tapChip(u"Dépenses"_s);
        QVERIFY(selected(u"Dépenses"_s));
        QCOMPARE(screen.page->directionFilter(), std::optional(u"debit"_s));
        screen.tapChip(u"Encaissements"_s);
        QCOMPARE(screen.rows(), (QList<qint64> {1, 0, 5}));
        // The chips and a period that lists nothing: the empty state, the totals of the period.
        screen.choose(u"Aujourd'hui"_s);
        // Both sales of the 15th are credits, so this chip empties the list while the income of
        // the day stays at 5000.
        screen.tapChip(u"Dépenses"_s);
        QCOMPARE(screen.rows(), QList<qint64> {});
        QCOMPARE(screen.label(u"transactionCount"_s), u"0 transaction"_s);
        QVERIFY(screen.window.find<QWidget>(u"journalEmptyState"_s)->isVisible());
        QVERIFY(!screen.list()->isVisible());
        QCOMPARE(screen.label(u"incomeCardAmount"_s), u"5000 FCFA"_s);
        screen.tapChip(u"Toutes"_s);
        QCOMPARE(screen.rows(), (QList<qint64> {1, 0}));
    }

    // A day or a range chosen in Tokyo is labelled with the days chosen, and lists what was made on them there.
    void pickedDaysAreLabelledAsChosen()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"filterButton"_s), Qt::LeftButton);
        uitesting::settle();
        QVERIFY(screen.window.find<QWidget>(u"filterOption:Mois en cours"_s)->property("selected").toBool());
        QCOMPARE(screen.window.find<QWidget>(u"dateFilterSheet"_s)->findChildren<QLabel *>().at(0)->text(),
            u"Filtrer les transactions"_s);
        // Escape closes the sheet without a choice, so that choose() can open it again from the
        // button.
        QTest::keyClick(screen.window.find<QWidget>(u"dateFilterSheet"_s), Qt::Key_Escape);
        uitesting::settle();

        screen.choose(u"Un jour précis"_s);
        QCalendarWidget *calendar = screen.calendar();
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), QDate(2024, 6, 15));
        QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
        calendar->setSelectedDate(QDate(2024, 6, 14));
        screen.confirm();
        // The picker closes and the page updates through the event loop, so the label is waited
        // for; the rows and totals can then be read directly.
        QTRY_COMPARE(screen.label(u"periodLabel"_s), u"14-06-2024"_s);
        QCOMPARE(screen.rows(), QList<qint64> {3});
        QCOMPARE(screen.label(u"expensesCardAmount"_s), u"1000 FCFA"_s);

        // The range picker opens on the day the page opened, from its first to its last day.
        screen.choose(u"Une période"_s);
        // The pointer is fetched again for each picker, as the earlier calendar went with its own
        // picker.
        QVERIFY((calendar = screen.calendar()));
        QCOMPARE(calendar->yearShown(), 2024);
        QCOMPARE(calendar->monthShown(), 6);
        // Confirmed without any press on the calendar, which gives a range of one day.
        screen.confirm();
        QTRY_COMPARE(screen.label(u"periodLabel"_s), u"15-06-2024 → 15-06-2024"_s);
        QCOMPARE(screen.rows(), (QList<qint64> {1, 0}));
        // Two presses make a range.
        screen.choose(u"Une période"_s);
        QVERIFY((calendar = screen.calendar()));
        // The signal is emitted directly because setSelectedDate() does not emit clicked(), as a
        // press on a day would. The first press sets the start and the second the end.
        Q_EMIT calendar->clicked(QDate(2024, 5, 31));
        Q_EMIT calendar->clicked(QDate(2024, 6, 1));
        screen.confirm();
        QTRY_COMPARE(screen.label(u"periodLabel"_s), u"31-05-2024 → 01-06-2024"_s);
        QCOMPARE(screen.rows(), (QList<qint64> {5, 8}));
        QCOMPARE(screen.page->period().filter, FinanceFilter::period);

        // A cancelled picker leaves the period as it was.
        screen.choose(u"Un jour précis"_s);
        QVERIFY(screen.calendar());
        QTest::mouseClick(screen.window.find<QPushButton>(u"cancelButton"_s), Qt::LeftButton);
        uitesting::settle();
        // Waits until the picker is really gone before the test ends, as cleanup() accepts no
        // window left open.
        QTRY_VERIFY(!screen.window.find<QPushButton>(u"cancelButton"_s));
        QCOMPARE(screen.label(u"periodLabel"_s), u"31-05-2024 → 01-06-2024"_s);
    }

    void tappingARowOpensItsDetail()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        // Row 3 is the fourth entry of june(), the one with a null id, and all of the month's
        // first four entries are listed.
        screen.tapRow(3); // the transaction without an id does nothing
        QCOMPARE(screen.window.stack->depth(), 1);
        screen.list()->setFocus();
        screen.tapRow(1);
        QCOMPARE(screen.window.stack->depth(), 2);
        QVERIFY(qobject_cast<TransactionDetailPage *>(screen.window.stack->top()));
        // Back to the journal, so that the next opening is again seen as a depth going from 1 to
        // 2.
        QVERIFY(screen.window.stack->pop());
        uitesting::settle();
        // Enter on the current row opens it as a press does.
        screen.list()->setCurrentIndex(screen.list()->model()->index(0, 0));
        QTest::keyClick(screen.list(), Qt::Key_Return);
        QTRY_COMPARE(screen.window.stack->depth(), 2);
        QVERIFY(screen.window.stack->pop());
        uitesting::settle();
    }

    void refreshReloadsAndKeepsTheFilters()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        screen.choose(u"Aujourd'hui"_s);
        screen.tapChip(u"Encaissements"_s);
        // In Tokyo these are 09:00 and 11:00 on the 15th. The second is an hour after the test's
        // clock and still counts as today. The braces hold two objects, not key and value pairs,
        // so they make a JSON array.
        backend.backend.script(BackendMethod::Get, u"/shops/product-sales"_s,
            answer({sale(9, "credit", "100", "2024-06-15T00:00:00Z", none),
                sale(10, "debit", "40", "2024-06-15T02:00:00Z", none)}));
        const int before = backend.count("GET", u"/api/shops/product-sales"_s);
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"refreshButton"_s), Qt::LeftButton);
        QTRY_COMPARE(backend.count("GET", u"/api/shops/product-sales"_s), before + 1);
        // The request count rises before the answer is shown, so the rows need their own wait.
        // Only 9 is listed because the money-in chip survived the reload, while 10 still adds its
        // 40 to the expenses.
        QTRY_COMPARE(screen.rows(), QList<qint64> {9});
        QCOMPARE(screen.label(u"periodLabel"_s), u"Aujourd'hui"_s);
        QCOMPARE(screen.label(u"incomeCardAmount"_s), u"100 FCFA"_s);
        QCOMPARE(screen.label(u"expensesCardAmount"_s), u"40 FCFA"_s);
    }

    void failedLoadShowsTheError()
    {
        Backend backend;
        backend.backend.script(BackendMethod::Get, u"/shops/product-sales"_s, FakeResponse::message(u"non"_s, 500));
        // The window is built by hand, since Screen would script a successful answer in place of
        // the failure.
        Window window;
        window.stack->replaceAll(new ProductTransactionsPage(juneFifteenth()));
        QTRY_VERIFY(window.find<QWidget>(u"errorState"_s)->isVisible());
        // Only the prefix is checked, so the wording of the error after it can change freely.
        QVERIFY(window.find<QLabel>(u"errorText"_s)->text().startsWith(u"Erreur : "_s));
        QVERIFY(window.find<QAbstractButton>(u"refreshButton"_s)->isVisible());
    }

    void theShopMenuOpensTheJournal()
    {
        Backend backend;
        // The journal makes its request once the tile has opened it, so the answer is scripted
        // beforehand. That page is not given the test's clock, so only its type is checked, not
        // its rows.
        backend.backend.script(BackendMethod::Get, u"/shops/product-sales"_s, answer(june()));
        Window window;
        window.stack->replaceAll(new HomeStorePage);
        auto *tile = window.find<QAbstractButton>(u"menuTile:Finances"_s);
        QVERIFY(tile && tile->isEnabled());
        QTest::mouseClick(tile, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ProductTransactionsPage *>(window.stack->top()));
        QVERIFY(window.stack->pop());
        uitesting::settle();
    }

    void screenshot()
    {
        Backend backend;
        Screen screen(backend);
        QTRY_VERIFY(screen.loaded());
        uitesting::settle();
        QVERIFY(!saveScreenshot(*screen.window.window, u"views_product_transactions_page"_s).isEmpty());
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"filterButton"_s), Qt::LeftButton);
        // The sheet must be on screen before the second picture is taken.
        QVERIFY(overlayShown(screen.window.window.get(), u"dateFilterSheet"_s));
        QVERIFY(!saveScreenshot(*screen.window.window, u"views_product_transactions_sheet"_s).isEmpty());
        // Closes the sheet before the window is destroyed at the end of the test.
        QTest::keyClick(screen.window.find<QWidget>(u"dateFilterSheet"_s), Qt::Key_Escape);
        uitesting::settle();
    }
};

QTEST_MAIN(TestProductTransactionsPage)
#include "tst_product_transactions_page.moc"
