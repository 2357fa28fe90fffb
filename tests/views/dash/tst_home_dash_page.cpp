// The home dashboard against the fake back end, with a fixed clock one hour ahead of UTC: the month totals counted
// in local time, the latest three, "Voir tout", the quick-access entries, the error state and the sign-out.

#include "app/providers/transaction_provider.h"
#include "app/providers/user_provider.h"
#include "app/views/account/account_page.h"
#include "app/views/article/articles_page.h"
#include "app/views/auth/login_page.h"
#include "app/views/customer/customers_page.h"
#include "app/views/dash/home_dash_page.h"
#include "app/views/dash/latest_transactions_model.h"
#include "app/views/driver/drivers_page.h"
#include "app/views/employee/employees_page.h"
#include "app/views/shipment/add_shipment_page.h"
#include "app/views/transaction/transaction_detail_page.h"
#include "app/views/vehicle/vehicles_page.h"
#include "platform/ui/button.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QListView>

using namespace Qt::StringLiterals;
using namespace screentesting;
using BackendMethod = FakeBackend::Method;
using Json = nlohmann::ordered_json;

namespace {

/** 1 June 2024 at 00:30, one hour ahead of UTC. */
DashClock juneFirst()
{
    // The instant is given in UTC and the zone apart from it, so the result does not depend on the
    // machine's own time zone. The two fall in different months: 23:30 on 31 May in UTC, plus 3600
    // seconds, is 00:30 on 1 June. A page that took the month from the UTC date would count May
    // and fail the totals below.
    return {[] { return QDateTime(QDate(2024, 5, 31), QTime(23, 30), QTimeZone::utc()); }, QTimeZone(3600)};
}

// The status is "pending" in each transaction built here, so the differing status labels expected
// below must come from the amounts. Nothing ties the paid amount to the payments: a caller that
// wants them to agree must pass matching figures, as 5000 for payments of 3000 and 2000.
Json transaction(int id, const char *direction, const char *category, const char *amount, const char *paid,
    Json payments, const char *notes = "")
{
    return {{"id", id}, {"direction", direction}, {"category", category}, {"amount", amount}, {"paid_amount", paid},
        {"status", "pending"}, {"notes", notes}, {"ref_type", "shipment"}, {"ref_id", "1"},
        {"payments", std::move(payments)}};
}

// The date goes out exactly as written, which lets the tests mix the forms the page must read: UTC
// with a "Z", a bare day, and a date and time without a zone.
Json payment(const char *amount, const char *date)
{
    return {{"amount", amount}, {"payment_date", date}};
}

// With the clock of juneFirst(), June holds the 3000 of transaction 1 (00:30 on 1 June here) and
// the 8000 of transaction 2. The 2000 of 20 May, the 150000 of April and the 4500 paid at 23:59 on
// 31 May here stay out of the totals. Transaction 3 has no payment at all. Changing a date here
// shifts the figures expected in several tests.
FakeResponse month()
{
    return FakeResponse::json({{"transactions",
        {
            transaction(1, "credit", "sale", "12000", "5000",
                {payment("3000", "2024-05-31T23:30:00Z"), payment("2000", "2024-05-20")}, "Boutique Ndiaye"),
            transaction(2, "debit", "fuel", "8000", "8000", {payment("8000", "2024-06-01 00:10:00")}, "Gasoil"),
            transaction(3, "credit", "distribution", "0", "0", Json::array(), "Sans paiement"),
            transaction(4, "debit", "salary", "150000", "0", {payment("150000", "2024-04-30 18:00:00")}, "Avril"),
            transaction(5, "credit", "sale", "4500", "4500", {payment("4500", "2024-05-31T22:59:00Z")}, "Veille"),
        }}});
}

} // namespace

// Each test declares its Backend before its Dashboard: the dashboard scripts its answer on that
// back end, and locals are destroyed in reverse, so the window goes first. Qt Test runs
// initTestCase() once, and init() and cleanup() around each test function.
class TestHomeDashPage : public QObject
{
    Q_OBJECT

    struct Dashboard
    {
        // The answer is scripted before the page is created, so that the page's first load finds
        // it. The tab callback captures this, so a Dashboard must stay where it was built and not
        // be copied or moved.
        Dashboard(Backend &backend, FakeResponse transactions = month())
        {
            backend.backend.script(BackendMethod::Get, u"/transactions"_s, std::move(transactions));
            window.stack->replaceAll(page = new HomeDashPage([this](int index) { tabs.append(index); }, juneFirst()));
        }
        QString label(const QString &name) const
        {
            auto *found = window.find<QLabel>(name);
            return found ? found->text() : u"<none>"_s;
        }
        // Meant to be polled with QTRY_VERIFY, since the answer arrives through the event loop. It
        // also tells the loaded page from the error state.
        bool loaded() const { return window.find<QWidget>(u"dashboardContent"_s) != nullptr; }
        // Gives the ids in the order of the rows. An absent list gives no ids, just as a list
        // without rows would, so a test that cares about the difference must look for the list
        // itself.
        QList<qint64> latestIds() const
        {
            QList<qint64> ids;
            auto *list = window.find<QListView>(u"latestTransactionsList"_s);
            for (int row = 0; list && row < list->model()->rowCount(); ++row)
                ids.append(list->model()->index(row, 0).data(LatestTransactionsModel::IdRole).toLongLong());
            return ids;
        }
        // The tile is found by its visible text after "menu:", so the label must match the French
        // text letter for letter, accents included.
        void tapMenu(const QString &label) const
        {
            QTest::mouseClick(window.find<QWidget>(u"menu:"_s + label), Qt::LeftButton);
        }

        Window window;
        // A plain pointer that does not notice a deletion: the tests read it while the dashboard
        // is still on the stack, not after the sign-in screen has taken its place.
        HomeDashPage *page;
        // The tab indices the page asked its host for, in order of the requests; nothing here
        // switches a tab.
        QList<int> tabs;
    };

private Q_SLOTS:
    // Set again before each test function, so that no test depends on what an earlier one left in
    // place.
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    // Runs after the test function has returned, when its local Dashboard is already destroyed; a
    // window still there was left behind by the test.
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    // 23:30 UTC on 31 May is 00:30 on 1 June here: counted in June; 22:59 UTC is still May here.
    void monthTotalsAndLatestThree()
    {
        Backend backend;
        Dashboard dash(backend);
        QTRY_VERIFY(dash.loaded());
        QCOMPARE(dash.label(u"greeting"_s), u"Bonjour 👋"_s);
        // The income counts the payments that fall in the month: 3000, neither the 5000 paid so
        // far nor the 12000 of the transaction.
        QCOMPARE(dash.label(u"incomeCardAmount"_s), u"3000 FCFA"_s);
        QCOMPARE(dash.label(u"expensesCardAmount"_s), u"8000 FCFA"_s);
        // Ordered by the latest payment, newest first: 00:30 and 00:10 on 1 June, then 23:59 on 31
        // May. The list is not bound to the month, so 5 is shown though the totals leave it out.
        // The date without a zone is read as local time: taken as UTC, 2 would be at 01:10 and
        // come before 1.
        QCOMPARE(dash.latestIds(), (QList<qint64> {1, 2, 5}));

        auto *list = dash.window.find<QListView>(u"latestTransactionsList"_s);
        // The tester checks the model's consistency as soon as it is built and reports a breach as
        // a failure of this test.
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex first = list->model()->index(0, 0);
        // Partly paid because 5000 of 12000 is paid; the row below, with 8000 of 8000, reads as
        // paid though both were sent as "pending".
        QCOMPARE(first.data(LatestTransactionsModel::StatusLabelRole).toString(), u"Partiellement payée"_s);
        QCOMPARE(first.data(LatestTransactionsModel::PaidOfAmountRole).toString(), u"• 5000 / 12000 FCFA"_s);
        QCOMPARE(first.data(LatestTransactionsModel::SignedAmountRole).toString(), u"+12000 FCFA"_s);
        // The payment of 23:30 UTC on 31 May, shown in the clock's zone.
        QCOMPARE(first.data(LatestTransactionsModel::PaymentDateRole).toString(), u"01/06 00:30"_s);
        QCOMPARE(
            list->model()->index(1, 0).data(LatestTransactionsModel::SignedAmountRole).toString(), u"-8000 FCFA"_s);
        QCOMPARE(list->model()->index(1, 0).data(LatestTransactionsModel::StatusLabelRole).toString(), u"Payée"_s);
    }

    // A long list's payment dates are read once for the list: the same figures as a short list's.
    void aLongListShowsOnceItsDatesAreRead()
    {
        // Ids 1 to 1000 pay 1 each in June and 1200 pays 1 at 06:00 on 1 June here, which makes an
        // income of 1001. The other ids pay at 23:00 on 31 May and are left out.
        Json list = Json::array();
        for (int id = 1; id <= 1500; ++id) {
            // Id 1200 must be tested first: it is above 1000 and would otherwise get the May date.
            const char *date = id == 1200 ? "2024-06-01T05:00:00Z"
                : id <= 1000              ? "2024-05-31T23:30:00Z" // 00:30 on 1 June here
                                          : "2024-05-31T22:00:00Z"; // still May here
            list.push_back(transaction(id, "credit", "sale", "10", "1", {payment("1", date)}));
        }
        list.push_back(transaction(1501, "debit", "fuel", "8000", "8000", {payment("8000", "2024-06-01 00:10:00")}));
        Backend backend;
        Dashboard dash(backend, FakeResponse::json({{"transactions", list}}));
        QTRY_VERIFY(dash.loaded());
        QCOMPARE(dash.label(u"incomeCardAmount"_s), u"1001 FCFA"_s);
        QCOMPARE(dash.label(u"expensesCardAmount"_s), u"8000 FCFA"_s);
        // 1200 has the newest payment; ids 1 to 1000 share 00:30, and among equals the order of
        // the list is kept, hence 1 and 2. Transaction 1501, paid at 00:10, comes after all of
        // them.
        QCOMPARE(dash.latestIds(), (QList<qint64> {1200, 1, 2}));
    }

    // The dashboard is kept from list to list: each new list rewrites its totals and its latest transactions, a
    // list gone empty shows the empty card in place of the list and a list back again the list, one card at a time.
    void aNewListRewritesTheDashboard()
    {
        struct Step
        {
            FakeResponse list;
            QString income;
            QString expenses;
            QList<qint64> latest;
        };
        // The order makes the transitions: from the three rows of month() to two, to none, back to
        // three, then down to one. Reordering the steps would lose the change to the empty card or
        // the change back.
        const QList<Step> steps {
            {FakeResponse::json({{"transactions",
                 {transaction(7, "credit", "sale", "700", "700", {payment("700", "2024-06-01 00:20:00")}),
                     transaction(8, "debit", "fuel", "90", "90", {payment("90", "2024-06-01 00:05:00")})}}}),
                u"700 FCFA"_s, u"90 FCFA"_s, {7, 8}},
            {FakeResponse::json({{"transactions", Json::array()}}), u"0 FCFA"_s, u"0 FCFA"_s, {}},
            {month(), u"3000 FCFA"_s, u"8000 FCFA"_s, {1, 2, 5}},
            {FakeResponse::json({{"transactions",
                 {transaction(9, "credit", "sale", "50", "50", {payment("50", "2024-06-01 00:01:00")})}}}),
                u"50 FCFA"_s, u"0 FCFA"_s, {9}},
        };
        Backend backend;
        Dashboard dash(backend);
        QTRY_VERIFY(dash.loaded());
        for (const Step &step : steps) {
            // Scripted anew in each round, before the request that is to receive it.
            backend.backend.script(BackendMethod::Get, u"/transactions"_s, step.list);
            // The list is fetched through the shared provider and not by the page, so the page
            // must follow the provider's change by itself.
            uitesting::awaitFor(transactionProvider().getAllTransactions());
            // A failure recorded inside a helper does not leave this function, so it is checked
            // here before figures of a stale list are compared.
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY(dash.loaded());
            QCOMPARE(dash.label(u"incomeCardAmount"_s), step.income);
            QCOMPARE(dash.label(u"expensesCardAmount"_s), step.expenses);
            QCOMPARE(dash.latestIds(), step.latest);
            // Exactly one card: a replaced card must be gone from the window, not left beside the
            // new one.
            QCOMPARE(dash.window.window->findChildren<QWidget *>(u"latestTransactions"_s).size(), 1);
            auto *list = dash.window.find<QListView>(u"latestTransactionsList"_s);
            QCOMPARE(list != nullptr, !step.latest.isEmpty());
            QCOMPARE(dash.window.find<QLabel>(u"noTransactions"_s) != nullptr, step.latest.isEmpty());
            // The list is as high as its rows, 78 pixels each: 156 for two rows, 234 for three.
            if (list)
                QCOMPARE(list->maximumHeight(), 78 * int(step.latest.size()));
        }
    }

    void tappingALatestTransactionOpensItsDetail()
    {
        Backend backend;
        Dashboard dash(backend);
        QTRY_VERIFY(dash.loaded());
        auto *list = dash.window.find<QListView>(u"latestTransactionsList"_s);
        // Item views take their mouse events on the viewport, and visualRect() is in the
        // viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(dash.window.stack->depth(), 2);
        auto *detail = qobject_cast<TransactionDetailPage *>(dash.window.stack->top());
        QVERIFY(detail);
        dash.window.stack->pop();
    }

    // An empty answer is a loaded dashboard with zeros, not an error.
    void emptyListShowsZeroTotals()
    {
        Backend backend;
        Dashboard dash(backend, FakeResponse::json({{"transactions", Json::array()}}));
        QTRY_VERIFY(dash.loaded());
        QCOMPARE(dash.label(u"incomeCardAmount"_s), u"0 FCFA"_s);
        QCOMPARE(dash.label(u"expensesCardAmount"_s), u"0 FCFA"_s);
        QCOMPARE(dash.label(u"noTransactions"_s), u"Aucune transaction récente"_s);
    }

    void seeAllAndQuickAccess()
    {
        Backend backend;
        Dashboard dash(backend);
        QTRY_VERIFY(dash.loaded());
        QTest::mouseClick(dash.window.find<QAbstractButton>(u"seeAllButton"_s), Qt::LeftButton);
        // "Voir tout" asks the host for tab 4 through the callback and pushes nothing, so the
        // depth stays at 1.
        QCOMPARE(dash.tabs, QList<int> {4});
        QCOMPARE(dash.window.stack->depth(), 1);

        // From here each entry pushes a page of its own, popped before the next tap so that the
        // dashboard is on top again.
        dash.tapMenu(u"Personnel"_s);
        auto *personnel = qobject_cast<EmployeesPage *>(dash.window.stack->top());
        QVERIFY(personnel);
        // The same page can serve to pick an employee; from the dashboard it must open for
        // browsing. The customers page is checked likewise, with neither selection nor shipment.
        QVERIFY(!personnel->isPicker());
        dash.window.stack->pop();
        dash.tapMenu(u"Articles"_s);
        QVERIFY(qobject_cast<ArticlesPage *>(dash.window.stack->top()));
        dash.window.stack->pop();
        dash.tapMenu(u"Véhicules"_s);
        QVERIFY(qobject_cast<VehiculesPage *>(dash.window.stack->top()));
        dash.window.stack->pop();
        dash.tapMenu(u"Chauffeurs"_s);
        QVERIFY(qobject_cast<DriversPage *>(dash.window.stack->top()));
        dash.window.stack->pop();
        QTest::mouseClick(dash.window.find<QAbstractButton>(u"newShipmentButton"_s), Qt::LeftButton);
        QVERIFY(qobject_cast<AddShipmentPage *>(dash.window.stack->top()));
        dash.window.stack->pop();
        dash.tapMenu(u"Clients"_s);
        auto *customers = qobject_cast<CustomersPage *>(dash.window.stack->top());
        QVERIFY(customers);
        QCOMPARE(customers->title(), u"Clients"_s);
        QVERIFY(!customers->selectionMode());
        QVERIFY(!customers->shipment().id);
        dash.window.stack->pop();
        dash.tapMenu(u"Compte"_s);
        QVERIFY(qobject_cast<AccountPage *>(dash.window.stack->top()));
        dash.window.stack->pop();
        dash.page->openMenu(u"clients"_s); // labels compare exactly
        QCOMPARE(dash.window.stack->depth(), 1);
    }

    void errorStateRetriesOrSignsInAgain()
    {
        Backend backend;
        // A token is stored first, so that finding none at the end shows it was removed.
        QVERIFY(uitesting::awaitFor(saveSignIn(u"demo-token-1"_s, storableUser())));
        Dashboard dash(backend, FakeResponse::message(u"non"_s, 401));
        QTRY_VERIFY(dash.window.find<QWidget>(u"errorState"_s));
        QCOMPARE(dash.label(u"errorText"_s), u"Autorisation requière"_s);
        // No new answer is scripted: the 401 served one request, and the retry gets the fake's own
        // list.
        QTest::mouseClick(dash.window.find<ui::Button>(u"retryButton"_s), Qt::LeftButton);
        QTRY_VERIFY(dash.loaded());

        backend.backend.script(BackendMethod::Get, u"/transactions"_s, FakeResponse::message(u"non"_s, 401));
        QTest::mouseClick(dash.window.find<QAbstractButton>(u"refreshButton"_s), Qt::LeftButton);
        QTRY_VERIFY(dash.window.find<QWidget>(u"errorState"_s));
        // Forgets the earlier requests, so that the count at the end covers what signing in again
        // sends. Recorded paths carry "/api", scripted ones do not.
        backend.backend.clearRequests();
        QTest::mouseClick(dash.window.find<ui::Button>(u"signInAgainButton"_s), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<LoginPage *>(dash.window.stack->top()));
        QCOMPARE(uitesting::awaitFor(getToken()), QString());
        QCOMPARE(backend.count("POST", u"/api/auth/logout"_s), 0); // the server is not told
    }

    // The sign-out tile: cancelled sends nothing; refused stays with the error and the token; accepted clears the
    // store and leaves the sign-in screen alone.
    void signOut()
    {
        Backend backend;
        QVERIFY(uitesting::awaitFor(saveSignIn(u"demo-token-1"_s, storableUser())));
        Dashboard dash(backend);
        QTRY_VERIFY(dash.loaded());
        dash.tapMenu(u"Se déconnecter"_s);
        QTRY_VERIFY(dash.window.find<QAbstractButton>(u"cancelButton"_s));
        QTest::mouseClick(dash.window.find<QAbstractButton>(u"cancelButton"_s), Qt::LeftButton);
        // A request would leave at once: a few turns of the loop in which none does show that none is sent.
        QTest::qWait(50);
        QCOMPARE(backend.count("POST", u"/api/auth/logout"_s), 0);

        backend.backend.script(BackendMethod::Post, u"/auth/logout"_s,
            FakeResponse::json({{"errors", {{"session", {"Session verrouillée."}}}}}, 422));
        // The cancelled dialog must be gone before the tile is tapped again, or the search for a
        // button could find the old one.
        QTRY_VERIFY(!dash.window.find<QAbstractButton>(u"cancelButton"_s));
        dash.tapMenu(u"Se déconnecter"_s);
        QTRY_VERIFY(dash.window.find<QAbstractButton>(u"confirmButton"_s));
        QTest::mouseClick(dash.window.find<QAbstractButton>(u"confirmButton"_s), Qt::LeftButton);
        // The bar shows the text of the field error in the 422 answer.
        QTRY_COMPARE_BAR(dash.window.bar(), failureBar(u"Session verrouillée."_s));
        QCOMPARE(dash.window.stack->top(), dash.page);
        QCOMPARE(uitesting::awaitFor(getToken()), u"demo-token-1"_s);

        QTRY_VERIFY(!dash.window.find<QAbstractButton>(u"confirmButton"_s));
        // Nothing is scripted this time, so the fake's own answer accepts the sign-out.
        dash.tapMenu(u"Se déconnecter"_s);
        QTRY_VERIFY(dash.window.find<QAbstractButton>(u"confirmButton"_s));
        QTest::mouseClick(dash.window.find<QAbstractButton>(u"confirmButton"_s), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<LoginPage *>(dash.window.stack->top()));
        // The sign-in screen replaces the stack; a depth of 2 would let the user go back to the
        // dashboard.
        QCOMPARE(dash.window.stack->depth(), 1);
        QTRY_COMPARE(uitesting::awaitFor(getToken()), QString());
    }

    void screenshot()
    {
        Backend backend;
        Dashboard dash(backend);
        // Made taller before the content arrives, so that the layout is done at the size of the
        // picture.
        dash.window.window->resize(480, 1100);
        QTRY_VERIFY(dash.loaded());
        uitesting::settle();
        QVERIFY(!saveScreenshot(*dash.window.window, u"views_home_dashboard"_s).isEmpty());
    }
};

// Supplies main() with a QApplication, which widgets need; the moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestHomeDashPage)
#include "tst_home_dash_page.moc"
