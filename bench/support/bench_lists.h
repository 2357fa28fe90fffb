#pragma once
// What the list benchmarks share: the plain list they are measured against, the window sizes and row
// counts they run at, their frame targets, the wheel step that scrolls, and the keystroke and scroll-step
// figures.

#include "bench/support/bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTest>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

/** The floor of a list figure: a plain list of strings with uniform item sizes, shown at the given size. */
struct PlainList
{
    PlainList(QSize viewSize, QStringList rows)
    {
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.resize(viewSize);
        model.setStringList(std::move(rows));
        view.show();
        QApplication::processEvents();
        view.repaint();
    }

    /** Runs what a change of the plain list left for the loop (its delayed layout, then one more paint), outside
        every timing: a figure of the program that turns the loop after the floor's would otherwise count it. */
    static void settle()
    {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents();
        }
    }

    QStringListModel model;
    QListView view;
};

/** A frame that answers the user: 10 ms at 10 k rows; no frame over 100 ms at 100 k, as long as a list load
    may hold the window there. */
inline Target frameTarget(int rows)
{
    return rows >= 100000 ? Target {.ratio = {}, .max = 100.0} : Target {.ratio = {}, .max = 10.0};
}

/** A keystroke in a search, to its repainted frame: 8 ms at 10 k rows (at 100 k, the frame target). */
inline Target keystrokeTarget(int rows)
{
    return rows >= 100000 ? frameTarget(rows) : Target {.ratio = {}, .max = 8.0};
}

/** One wheel step, to its frame: 4 ms at any length of list. */
inline Target scrollTarget()
{
    return Target {.ratio = {}, .max = 4.0};
}

/** The window size of a list figure (its second and third arguments). */
inline QSize windowSize(const benchmark::State &state)
{
    return {int(state.range(1)), int(state.range(2))};
}

/** 10 k and 100 k rows, each in a 480×800 (phone-like) and a 1280×720 window; manual time in ms. */
inline void listSizes(benchmark::internal::Benchmark *bench)
{
    bench->ArgNames({"rows", "width", "height"});
    for (int rows : {10000, 100000})
        for (QSize size : {QSize(480, 800), QSize(1280, 720)})
            bench->Args({rows, size.width(), size.height()});
    bench->UseManualTime()->Unit(benchmark::kMillisecond);
}

/** One step of the mouse wheel down, at a point of the target. */
inline void wheelDown(QWidget *target, QPointF at)
{
    QWheelEvent event(
        at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

/** Turns the events until `done` holds, at most five seconds: a long list's page reads what it needs of the list
    on a worker and shows its rows once that is done, which a frame timed from the list's arrival must include. */
template<typename Done> bool eventsUntil(Done &&done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

/** The shown figure of a page's list, as a reload shows it: `loading` puts the holder in its loading state, untimed,
    then `loaded` gives it the list, timed to the repainted frame of `frame`. Floor: the plain list emptied, then
    given its rows back, to its frame. The run fails when `shown` does not hold at the end. */
template<typename Loading, typename Loaded, typename Shown>
void shownFigure(benchmark::State &state, QWidget &frame, PlainList &floor, Loading &&loading, Loaded &&loaded,
    Shown &&shown, Target target)
{
    const QStringList floorRows = floor.model.stringList();
    std::vector<double> floors, ours;
    for (auto _ : state) {
        loading();
        floor.model.setStringList({});
        floors.push_back(millisecondsOf([&] {
            floor.model.setStringList(floorRows);
            floor.view.repaint();
        }));
        PlainList::settle();
        const double mine = millisecondsOf([&] {
            loaded();
            frame.repaint();
        });
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    if (!shown())
        state.SkipWithError("the list was not shown");
    report(state, median(floors), median(ours), "ms", target);
}

/** The keystroke figure of a page's search: `word` typed letter by letter with real key events into `search`,
    each letter to the repainted frame of `view`; the field is emptied, untimed, once the word is complete. Floor:
    the same query over `keys` (the rows' search texts, lower-cased beforehand), the kept rows given to the plain
    list and its frame painted. The run fails when the typed word did not reach the field, or did not narrow the
    list. */
inline void keystrokes(benchmark::State &state, QLineEdit &search, QListView &view, PlainList &floor,
    const QStringList &keys, const QString &word, Target target)
{
    const int rows = view.model()->rowCount();
    qsizetype typed = 0;
    std::vector<double> floors, ours;
    for (auto _ : state) {
        if (typed == word.size()) {
            search.clear();
            typed = 0;
        }
        const QString query = word.left(typed + 1);
        floors.push_back(millisecondsOf([&] {
            QStringList kept;
            for (const QString &key : keys)
                if (key.contains(query))
                    kept.push_back(key);
            floor.model.setStringList(kept);
            floor.view.repaint();
        }));
        const double mine = millisecondsOf([&] {
            QTest::keyClick(&search, word[typed].toLatin1());
            view.repaint();
        });
        ++typed;
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    if (search.text() != word.left(typed) || view.model()->rowCount() == rows)
        state.SkipWithError("the keys did not narrow the list");
    report(state, median(floors), median(ours), "ms", target);
}

/** The scroll-step figure of a page's list: one wheel step on it and on the plain list (scrolled per pixel by the
    same step), each to its repainted frame, both taken back to the top, untimed, at the end. The run fails when
    the wheel does not move the page's list. */
inline void scrollSteps(benchmark::State &state, QListView &view, PlainList &floor, Target target)
{
    floor.view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    floor.view.verticalScrollBar()->setSingleStep(view.verticalScrollBar()->singleStep());
    std::vector<double> floors, ours;
    for (auto _ : state) {
        for (QListView *list : {&view, &floor.view})
            if (list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum())
                list->verticalScrollBar()->setValue(0);
        floors.push_back(millisecondsOf([&] {
            wheelDown(floor.view.viewport(), QRectF(floor.view.viewport()->rect()).center());
            floor.view.repaint();
        }));
        const int before = view.verticalScrollBar()->value();
        const double mine = millisecondsOf([&] {
            wheelDown(view.viewport(), QRectF(view.viewport()->rect()).center());
            view.repaint();
        });
        if (view.verticalScrollBar()->value() == before) {
            state.SkipWithError("the wheel did not scroll the list");
            return;
        }
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    report(state, median(floors), median(ours), "ms", target);
}

/** The main of a benchmark program that shows widgets, offscreen. */
inline int widgetsBenchmarkMain(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The worlds sign in at their fake back end: the sign-in store goes to a test folder.
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
