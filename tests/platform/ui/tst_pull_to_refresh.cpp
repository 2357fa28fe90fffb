// Pull-to-refresh: a pull at the top (drag or wheel) or F5 starts the refresh once, the indicator stays until the
// refresh's task ends, and a second pull meanwhile starts nothing. Guards against two reloads racing, an indicator
// that never goes (a refresh that failed), and a refresh that resumes into a list that was closed.

#include "platform/ui/outcome.h"
#include "platform/ui/pull_to_refresh.h"
#include "support/ui_testing.h"

#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QWheelEvent>

#include <QCoroTask>

#include <stdexcept>

using namespace uitesting;

namespace {

/** The refresh: counts its runs and ends when the test opens the gate (or fails when asked to). */
struct Reload
{
    int runs = 0;
    ui::Outcome<bool> gate;
    bool fail = false;
};

QCoro::Task<> waitForGate(ui::Outcome<bool> gate, bool fail)
{
    co_await gate;
    if (fail)
        throw std::runtime_error("the reload failed");
}

struct Fixture
{
    std::unique_ptr<QWidget> window = shownWindow({320, 400});
    QStringListModel model;
    QListView *list = new QListView;
    ui::PullToRefresh *refresh = new ui::PullToRefresh(list, window.get());
    Reload reload;

    Fixture()
    {
        QStringList rows;
        for (int i = 0; i < 200; ++i)
            rows.append(QStringLiteral("ligne %1").arg(i));
        model.setStringList(rows);
        list->setModel(&model);
        refresh->resize(window->size());
        refresh->show();
        refresh->setOnRefresh([this] {
            ++reload.runs;
            return waitForGate(reload.gate, reload.fail);
        });
        settle();
    }
    ~Fixture() { reload.gate.finish(true); }

    void pull(int distance)
    {
        const QPoint from(160, 40);
        drag(list->viewport(), from, from + QPoint(0, distance));
    }
    void wheelUp(int notches)
    {
        for (int i = 0; i < notches; ++i) {
            const QPointF at(160, 100);
            QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, {},
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &wheel);
        }
    }
};

} // namespace

class TestPullToRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY(noWindowLeft()); }

    void gestureStartsARefresh_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("scrolledDown");
        QTest::addColumn<int>("expectedRuns");
        QTest::newRow("drag down at the top") << QStringLiteral("pull 120") << false << 1;
        QTest::newRow("drag too short") << QStringLiteral("pull 40") << false << 0;
        QTest::newRow("drag down in the middle of the list") << QStringLiteral("pull 120") << true << 0;
        QTest::newRow("wheel on upwards at the top") << QStringLiteral("wheel 3") << false << 1;
        QTest::newRow("one wheel notch") << QStringLiteral("wheel 1") << false << 0;
        QTest::newRow("wheel up in the middle of the list") << QStringLiteral("wheel 3") << true << 0;
        QTest::newRow("F5") << QStringLiteral("F5") << false << 1;
    }
    void gestureStartsARefresh()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, scrolledDown);
        QFETCH(int, expectedRuns);
        Fixture f;
        if (scrolledDown)
            f.list->verticalScrollBar()->setValue(f.list->verticalScrollBar()->maximum() / 2);
        const int amount = gesture.section(u' ', 1).toInt();
        if (gesture.startsWith(u"pull"))
            f.pull(amount);
        else if (gesture.startsWith(u"wheel"))
            f.wheelUp(amount);
        else
            QTest::keyClick(f.list, Qt::Key_F5);
        QCOMPARE(f.reload.runs, expectedRuns);
        QCOMPARE(f.refresh->isRefreshing(), expectedRuns > 0);
    }

    void indicatorStaysUntilTheRefreshEndsAndSecondPullsAreIgnored()
    {
        Fixture f;
        f.pull(120);
        QCOMPARE(f.reload.runs, 1);
        QTRY_VERIFY(f.refresh->indicator()->isVisible());

        f.pull(120);
        f.wheelUp(3);
        QTest::keyClick(f.list, Qt::Key_F5);
        QVERIFY(!f.refresh->refresh());
        QCOMPARE(f.reload.runs, 1);
        settle();
        QVERIFY(f.refresh->indicator()->isVisible());

        f.reload.gate.finish(true);
        QTRY_VERIFY(!f.refresh->isRefreshing());
        QVERIFY(!f.refresh->indicator()->isVisible());

        // Once it has ended, the next pull refreshes again.
        f.reload.gate = {};
        f.pull(120);
        QCOMPARE(f.reload.runs, 2);
    }

    void failedRefreshStillEnds()
    {
        Fixture f;
        f.reload.fail = true;
        QTest::keyClick(f.list, Qt::Key_F5);
        f.reload.gate.finish(true);
        QTRY_VERIFY(!f.refresh->isRefreshing());
        QVERIFY(!f.refresh->indicator()->isVisible());
    }

    void listClosedDuringTheRefresh()
    {
        auto f = std::make_unique<Fixture>();
        QTest::keyClick(f->list, Qt::Key_F5);
        ui::Outcome<bool> gate = f->reload.gate;
        QPointer<ui::PullToRefresh> refresh = f->refresh;
        f->window.reset();
        QVERIFY(!refresh);
        // The refresh ends after its widget is gone: it must not touch it.
        gate.finish(true);
        settle();
        f.reset();
    }
};

QTEST_MAIN(TestPullToRefresh)
#include "tst_pull_to_refresh.moc"
