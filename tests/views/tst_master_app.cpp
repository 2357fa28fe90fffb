// The shell: the form of its navigation at each width (bottom bar, compact rail, extended rail), the five tabs
// kept alive while another is shown, the selected tab kept through a resize and under a pushed page, and the
// making of the five screens: their lists loading from the start, the screens themselves on later turns of the
// event loop, the shown one first. Guards against a navigation switched at the wrong width, pages rebuilt on a tab
// change, a resize or a back press that falls back to the first tab, a shell that holds the window while it
// makes every screen at once, and a screen styled twice as it is moved into its place.

#include "app/providers/distribution_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/store/product_transaction_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/views/kit/snack_bars.h"
#include "app/views/kit/widgets/back_button_widget.h"
#include "app/views/master_app.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"
#include "support/ui_testing.h"
#include "views/screen_testing.h"

#include <QAbstractButton>
#include <QListView>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace uitesting;

namespace {

const QStringList tabLabels {QStringLiteral("Accueil"), QStringLiteral("Chargments"), QStringLiteral("Répartition"),
    QStringLiteral("Shop"), QStringLiteral("Finances")};

/** A window holding a navigation stack with the shell as its only page, its five screens made. */
struct Shell : screentesting::Window
{
    explicit Shell(int width, bool waitForScreens = true) : Window(QSize(width, 720))
    {
        master = new MasterApp;
        stack->replaceAll(master);
        if (waitForScreens && !QTest::qWaitFor([this] { return master->hasAllPages(); }))
            QTest::qFail("the shell did not make its five screens", __FILE__, __LINE__);
        settle();
    }

    QWidget *navigation(const char *name) const { return master->findChild<QWidget *>(QString::fromLatin1(name)); }
    QWidget *shownNavigation() const
    {
        QWidget *bar = navigation("bottomNavigationBar");
        return bar->isVisible() ? bar : navigation("navigationRail");
    }
    /** The destination with the label in the navigation that is shown. */
    QAbstractButton *destination(const QString &label) const
    {
        for (auto *button : shownNavigation()->findChildren<QAbstractButton *>(QStringLiteral("navDestination")))
            if (button->text() == label)
                return button;
        return nullptr;
    }
    void resize(int width)
    {
        window->resize(width, 720);
        settle();
    }

    MasterApp *master;
};

/** Every widget styled (polished) from now on, and those styled again after it: a widget moved into another
    parent once polished is unpolished and polished anew, its children with it. */
struct RestyleWatch : QObject
{
    RestyleWatch() { qApp->installEventFilter(this); }
    ~RestyleWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!object->isWidgetType())
            return false;
        if (event->type() == QEvent::Polish)
            polished.insert(object);
        else if (event->type() == QEvent::StyleChange && polished.contains(object))
            restyled.insert(object);
        return false;
    }
    QSet<QObject *> polished; // compared, never followed: some are gone by the end
    QSet<QObject *> restyled;
};

} // namespace

class TestMasterApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        screentesting::useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(noWindowLeft()); }

    void navigationFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("bottomBar");
        QTest::addColumn<bool>("rail");
        QTest::addColumn<bool>("extended");
        QTest::newRow("599: bottom bar") << 599 << true << false << false;
        QTest::newRow("600: compact rail") << 600 << false << true << false;
        QTest::newRow("840: compact rail") << 840 << false << true << false;
        QTest::newRow("841: extended rail") << 841 << false << true << true;
    }
    void navigationFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, bottomBar);
        QFETCH(bool, rail);
        QFETCH(bool, extended);
        Shell shell(width);
        QCOMPARE(shell.navigation("bottomNavigationBar")->isVisible(), bottomBar);
        QCOMPARE(shell.navigation("navigationRail")->isVisible(), rail);
        QCOMPARE(shell.navigation("navigationDivider")->isVisible(), rail);
        if (rail) {
            QCOMPARE(shell.navigation("navigationRail")->property("extended").toBool(), extended);
            // Extended, the labels stand beside the icons: the rail is wider than an icon column.
            QCOMPARE(shell.navigation("navigationRail")->width() > 80, extended);
        }
        // Either way the five tabs, in order, and "Accueil" selected.
        QStringList labels;
        for (auto *button : shell.shownNavigation()->findChildren<QAbstractButton *>(QStringLiteral("navDestination")))
            labels << button->text();
        QCOMPARE(labels, tabLabels);
        QVERIFY(shell.destination(QStringLiteral("Accueil"))->isChecked());
        QVERIFY(shell.master->page(0)->isVisible());
        // The content takes the width the navigation leaves.
        const int navigationWidth = rail ? shell.navigation("navigationRail")->width() + 1 : 0;
        QCOMPARE(shell.master->page(0)->width(), width - navigationWidth);
    }

    void tabsStayAliveAndTheChoiceSurvivesAResize()
    {
        Shell shell(500);
        QList<QWidget *> pages;
        for (int i = 0; i < 5; ++i)
            pages << shell.master->page(i);
        QTest::mouseClick(shell.destination(QStringLiteral("Répartition")), Qt::LeftButton);
        QCOMPARE(shell.master->selectedIndex(), 2);
        QVERIFY(pages[2]->isVisible());
        QVERIFY(!pages[0]->isVisible());

        shell.resize(1000);
        QVERIFY(shell.navigation("navigationRail")->isVisible());
        QVERIFY(shell.destination(QStringLiteral("Répartition"))->isChecked());
        QVERIFY(!shell.destination(QStringLiteral("Accueil"))->isChecked());
        QVERIFY(pages[2]->isVisible());

        QTest::mouseClick(shell.destination(QStringLiteral("Finances")), Qt::LeftButton);
        QTest::mouseClick(shell.destination(QStringLiteral("Répartition")), Qt::LeftButton);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(shell.master->page(i), pages[i]);
        QVERIFY(pages[2]->isVisible());
    }

    // The four lists start loading as the shell is made, before any screen is: each screen then watches a list
    // already under way. The screens come on later turns of the loop, the shown tab's first, never all at once.
    void listsLoadFirstThenTheScreensOnePerTurn()
    {
        state::ScopeOverride scope;
        screentesting::Window window(QSize(900, 720));
        auto *master = new MasterApp;
        QSignalSpy allMade(master, &MasterApp::allPagesMade);
        QVERIFY(scope.scope().find<TransactionNotifier>());
        QVERIFY(scope.scope().find<ShipmentNotifier>());
        QVERIFY(scope.scope().find<DistributionNotifier>());
        QVERIFY(scope.scope().find<ProductTransactionNotifier>());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(master->page(i), nullptr);
        QVERIFY(!master->hasAllPages());

        window.stack->replaceAll(master);
        // Which screens stand after each turn of the loop.
        QList<QList<int>> made;
        for (int turn = 0; turn < 50 && !master->hasAllPages(); ++turn) {
            QCoreApplication::processEvents();
            QList<int> standing;
            for (int i = 0; i < 5; ++i)
                if (master->page(i))
                    standing << i;
            if (made.isEmpty() || standing != made.last())
                made << standing;
        }
        QVERIFY(master->hasAllPages());
        QCOMPARE(made.first(), QList<int> {0});
        QVERIFY2(made.size() > 1, "the five screens were made in one turn");
        QCOMPARE(allMade.count(), 1);
        QVERIFY(master->page(0)->isVisible());
    }

    // A widget moved into another parent once styled is styled again, with all it holds: the screens are made in
    // their places, and the dashboard in the page that shows it (its scroll area before the parts it scrolls), so
    // that no screen, and not the dashboard, is styled twice.
    void noScreenIsStyledTwiceAsItIsMade()
    {
        RestyleWatch watch;
        Shell shell(900);
        QTRY_VERIFY(shell.master->findChild<QWidget *>(QStringLiteral("dashboard")));
        settle();
        auto *dashboard = shell.master->findChild<QWidget *>(QStringLiteral("dashboard"));
        auto *scroll = dashboard->findChild<QScrollArea *>();
        QVERIFY(scroll && scroll->widget());
        QList<QWidget *> whole {dashboard, scroll, scroll->widget()};
        for (int i = 0; i < 5; ++i)
            whole << shell.master->page(i);
        for (QWidget *widget : std::as_const(whole)) {
            QVERIFY(watch.polished.contains(widget));
            QVERIFY2(!watch.restyled.contains(widget), widget->metaObject()->className());
        }
    }

    // "Voir tout" shows the finances tab; the second click of a double click on it meets a transaction there and
    // opens nothing: input begun before a tab's screen appeared does nothing in it, as in a page pushed.
    void aDoubleClickOnSeeAllOpensNothingInTheTabItShows()
    {
        screentesting::Backend backend;
        // Four sales paid today: the latest of the dashboard, and rows of the finances' month under its button.
        nlohmann::ordered_json sales = nlohmann::ordered_json::array();
        const std::string today = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
        for (int id = 1; id <= 4; ++id)
            sales.push_back({{"id", id}, {"direction", "credit"}, {"category", "sale"}, {"amount", "1000"},
                {"paid_amount", "1000"}, {"status", "paid"}, {"notes", ""}, {"ref_type", "shipment"}, {"ref_id", "1"},
                {"payments", {{{"amount", "1000"}, {"payment_date", today}}}}});
        backend.backend.script(
            FakeBackend::Method::Get, QStringLiteral("/transactions"), FakeResponse::json({{"transactions", sales}}));
        Shell shell(900);
        QAbstractButton *seeAll = nullptr;
        QTRY_VERIFY((seeAll = shell.master->findChild<QAbstractButton *>(QStringLiteral("seeAllButton")))
            && seeAll->isVisible() && shell.master->findChild<QWidget *>(QStringLiteral("dashboardContent")));
        settle();
        const QPoint at = seeAll->mapTo(shell.window.get(), seeAll->rect().center());
        auto *list = shell.master->page(4)->findChild<QListView *>(QStringLiteral("financeTransactionList"));
        QVERIFY(list);
        QTRY_VERIFY(list->model()->rowCount() > 0);

        QTest::mouseDClick(shell.window->windowHandle(), Qt::LeftButton, {}, at);
        settle();
        QCOMPARE(shell.master->selectedIndex(), 4);
        QVERIFY2(list->indexAt(list->viewport()->mapFrom(shell.window.get(), at)).isValid(),
            "the second click does not meet a transaction");
        QCOMPARE(shell.stack->depth(), 1);
        QVERIFY(backend.drain());
    }

    // A tab chosen before its screen was made shows it at once, and the other screens still come.
    void aTabChosenEarlyShowsItsScreenAtOnce()
    {
        Shell shell(900, false);
        QVERIFY(!shell.master->hasAllPages());
        QVERIFY(!shell.master->page(3));
        QTest::mouseClick(shell.destination(QStringLiteral("Shop")), Qt::LeftButton);
        QVERIFY(shell.master->page(3));
        QVERIFY(shell.master->page(3)->isVisible());
        QCOMPARE(shell.master->selectedIndex(), 3);
        QWidget *shop = shell.master->page(3);
        QTRY_VERIFY(shell.master->hasAllPages());
        QCOMPARE(shell.master->page(3), shop);
        QVERIFY(shop->isVisible());
    }

    // A message bar stands above the bottom navigation, never over it; with the rail it keeps to the window's
    // bottom. Resizing moves it at once.
    void messageBarsStayClearOfTheBottomBar()
    {
        Shell shell(480);
        showSnackBar(shell.window.get(), simpleSnackBarMethod(QStringLiteral("Welcome demo"), BarKind::Success));
        QWidget *bar = ui::MessageBarHost::find(shell.window.get())->currentBar();
        QTRY_VERIFY(bar && bar->isVisible());
        const int barTop = shell.navigation("bottomNavigationBar")->mapTo(shell.window.get(), QPoint(0, 0)).y();
        QCOMPARE(bar->geometry().bottom() + 1 - 3, barTop - 10);

        shell.resize(900);
        QCOMPARE(bar->geometry().bottom() + 1 - 3, shell.window->height() - 10);
    }

    // The back arrow of a page pushed over the shell returns to the shell with the same tab.
    void backButtonReturnsToTheSameTab()
    {
        Shell shell(700);
        QTest::mouseClick(shell.destination(QStringLiteral("Shop")), Qt::LeftButton);
        auto *pushed = new QWidget;
        auto *back = new BackButtonWidget(pushed);
        shell.stack->pushPage(pushed);
        settle();
        QCOMPARE(shell.stack->depth(), 2);
        QTest::mouseClick(back, Qt::LeftButton);
        settle();
        QCOMPARE(shell.stack->depth(), 1);
        QCOMPARE(shell.stack->top(), shell.master);
        QCOMPARE(shell.master->selectedIndex(), 3);
        QVERIFY(shell.master->page(3)->isVisible());
        QVERIFY(shell.destination(QStringLiteral("Shop"))->isChecked());
    }
};

QTEST_MAIN(TestMasterApp)
#include "tst_master_app.moc"
