#pragma once
// What the benchmarks of the shipment list's loads share: the program's shipment page (its screen, on the
// program's holder, in a fresh scope) shown at 1280×720 beside a strip repainted every 16 ms, timed from the start
// of a load to the end of the first paint of the list holding every row, and the floor's plain list.

#include "app/providers/shipment_provider.h"
#include "app/views/shipment/shipments_page.h"
#include "bench/support/bench_report.h"
#include "bench/support/loop_gaps.h"
#include "platform/state/scope.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLayout>
#include <QListView>
#include <QStringListModel>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace bench {

/** Tells when the list's viewport has finished a paint. */
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Seen before the paint; the flag is read at a later turn of the loop, once the paint is over.
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

/** Turns the event loop until `done` holds; false when it did not within two minutes. With
    QEventLoop::WaitForMoreEvents, each turn waits for an event instead of turning at once. */
template<typename Done> bool spinUntil(Done &&done, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 120000)
            return false;
        // The overload with a time drops WaitForMoreEvents.
        if (flags.testFlag(QEventLoop::WaitForMoreEvents))
            QCoreApplication::processEvents(flags);
        else
            QCoreApplication::processEvents(flags, 5);
    }
    return true;
}

inline bool workersIdle()
{
    return QThreadPool::globalInstance()->activeThreadCount() == 0;
}

/** The window: the ticker above the shipment page. */
struct Window
{
    QWidget window;
    Ticker *ticker = new Ticker;

    Window()
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(ticker);
        window.resize(1280, 720);
        window.show();
    }
};

struct Timed
{
    double longestPause = 0, toRows = 0;
};

struct Loads
{
    Timed load, reload, reloadAfterChange;
};

/** Turns the event loop until `done`, waiting for events as the program does (woken at least every
    millisecond to look), instead of turning it without rest: a thread that spins on the loop takes a core, and
    on this machine its system calls slow the others. */
template<typename Done> bool waitUntil(Done &&done)
{
    QTimer look;
    look.start(1);
    return spinUntil(done, QEventLoop::WaitForMoreEvents);
}

/** What one pass times: the pauses (a timer of interval 0 notes the loop's turns, which keeps it turning), or
    request → rows (the loop waits for events, as in the program). */
enum class Pass { Pauses, ToRows };

/** The page opened on a fresh scope (which starts the first load), until its rows are painted and the load's
    aftermath is over (see `settled`); then a reload the same way, and, when `changeOne` is given, another once it
    has changed one shipment (its answered write, outside the timings). */
inline std::optional<Loads> loadAndReload(
    Window &window, int count, Pass pass, const std::function<bool()> &changeOne = {})
{
    state::ScopeOverride scope;
    PaintWatch watch;
    std::optional<Loads> result(std::in_place);
    const auto rowsShown = [&](QListView *view, quint64 since) {
        return watch.painted && shipmentProvider().revision() != since && shipmentProvider().state().hasData()
            && view->model()->rowCount() == count;
    };
    QElapsedTimer clock;
    const auto until = [pass](auto &&done) {
        return pass == Pass::Pauses ? spinUntil(done) : waitUntil(done);
    };
    // The load's aftermath over: the loop turned 20 ms more, so that what the load left to a timer of it (the return
    // of freed memory) has started, then the workers idle.
    const auto settled = [&until] {
        QElapsedTimer turned;
        turned.start();
        return until([&turned] { return turned.elapsed() >= 20 && workersIdle(); });
    };
    {
        std::optional<LoopGaps> gaps;
        if (pass == Pass::Pauses)
            gaps.emplace();
        clock.start();
        auto *page = new ShipmentsPage;
        window.window.layout()->addWidget(page);
        auto *view = page->findChild<QListView *>(QStringLiteral("shipmentList"));
        view->viewport()->installEventFilter(&watch);
        // Only a paint after the list arrived counts.
        QObject::connect(&shipmentProvider(), &state::HolderBase::changed, &watch, [&watch] { watch.painted = false; });
        if (!until([&] { return rowsShown(view, 0); }))
            return std::nullopt;
        result->load.toRows = double(clock.nsecsElapsed()) / 1e6;
        if (!settled())
            return std::nullopt;
        result->load.longestPause = gaps ? gaps->longestMilliseconds() : 0;
    }
    auto *view = window.window.findChild<QListView *>(QStringLiteral("shipmentList"));
    const auto reload = [&](Timed &timed) {
        std::optional<LoopGaps> gaps;
        if (pass == Pass::Pauses)
            gaps.emplace();
        watch.painted = false;
        const quint64 before = shipmentProvider().revision();
        clock.restart();
        shipmentProvider().getAllShipments();
        if (!until([&] { return rowsShown(view, before) && shipmentProvider().revision() > before + 1; }))
            return false;
        timed.toRows = double(clock.nsecsElapsed()) / 1e6;
        if (!settled())
            return false;
        timed.longestPause = gaps ? gaps->longestMilliseconds() : 0;
        return true;
    };
    if (!reload(result->reload))
        return std::nullopt;
    // The write outside the timings; the reload then reads one changed element among the unchanged ones.
    if (changeOne && (!changeOne() || !reload(result->reloadAfterChange)))
        return std::nullopt;
    // The page and its list go with the scope, outside the timings.
    delete window.window.findChild<ShipmentsPage *>();
    return result;
}

/** The floor's list: a plain list of as many rows, shown in the window in place of the page. */
struct PlainList
{
    QListView *view = new QListView;
    QStringListModel model;
    QStringList rows;

    PlainList(Window &window, int count)
    {
        view->setUniformItemSizes(true);
        view->setModel(&model);
        window.window.layout()->addWidget(view);
        view->hide();
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows.append(QStringLiteral("Chargement F-%1 · Moussa · AB-%2-CD").arg(i).arg(i % 997));
    }

    /** One frame of the list reset to every row: the model set, then the view painted. */
    double frame()
    {
        view->show();
        QCoreApplication::processEvents();
        const double time = bench::millisecondsOf([this] {
            model.setStringList(rows);
            view->repaint();
        });
        model.setStringList({});
        view->hide();
        return time;
    }
};

} // namespace bench
