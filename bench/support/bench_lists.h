#pragma once
// What the list benchmarks share: the plain list they are measured against, the window sizes and row
// counts they run at, their frame targets and the wheel step that scrolls.

#include "bench/support/bench_report.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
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
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
