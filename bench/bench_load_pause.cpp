// The shipment list arriving in the program's window, from a back end in another process (answer_server, of
// bench/server/), while the window paints: the shipment page (the program's own screen on its holder) shown
// at 1280×720 beside a strip repainted at every 16 ms, as an animation would be.
//
// - load/longestPause, reload/longestPause: the longest stretch in which the window's event loop does not
//   turn (no frame can be drawn), noted by a timer of interval 0, from the start of the load until its rows
//   are painted and every worker is idle again; for the reload that includes the release of the replaced
//   list. Floor: the same answer fetched by a bare QNetworkAccessManager GET and left unread, while the same
//   window paints. Targets: 16 ms at 10 k, 100 ms at 100 k.
// - load/requestToRows: from the start of the load (the holder's first use, as the page is opened) to the
//   end of the first paint of the list holding every row. Floor: the bare GET to its end. Target at 10 k:
//   150 ms.

#include "app/providers/shipment_provider.h"
#include "app/services/bases/request.h"
#include "app/views/shipment/shipments_page.h"
#include "bench/support/answer_server_process.h"
#include "bench/support/bench_report.h"
#include "platform/state/scope.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/** A strip that paints a moving bar, asked to repaint at every 16 ms like an animation. */
class Ticker : public QWidget
{
public:
    Ticker()
    {
        setFixedHeight(8);
        _timer.setInterval(16);
        connect(&_timer, &QTimer::timeout, this, [this] { update(); });
        _timer.start();
        _clock.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const int x = int((_clock.elapsed() / 4) % std::max(1, width()));
        painter.fillRect(QRect(x, 0, 64, height()), Qt::darkBlue);
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
};

/** Notes the longest stretch between two turns of this thread's event loop while it lives. */
class LoopGaps
{
public:
    LoopGaps()
    {
        _timer.setInterval(0);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            _longest = std::max(_longest, _clock.nsecsElapsed());
            _clock.restart();
        });
        _clock.start();
        _timer.start();
    }

    double longestMilliseconds()
    {
        _longest = std::max(_longest, _clock.nsecsElapsed());
        return double(_longest) / 1e6;
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _longest = 0; ///< nanoseconds
};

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

/** Turns the event loop until `done` holds; false when it did not within two minutes. */
template<typename Done> bool spinUntil(Done &&done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool workersIdle()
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

/** The page opened on a fresh scope (which starts the first load), until its rows are painted and the
    workers are idle; then a reload the same way. */
std::optional<std::pair<Timed, Timed>> loadAndReload(Window &window, int count)
{
    state::ScopeOverride scope;
    PaintWatch watch;
    std::optional<std::pair<Timed, Timed>> result(std::in_place);
    const auto rowsShown = [&](QListView *view, quint64 since) {
        return watch.painted && shipmentProvider().revision() != since && shipmentProvider().state().hasData()
            && view->model()->rowCount() == count;
    };
    QElapsedTimer clock;
    {
        LoopGaps gaps;
        clock.start();
        auto *page = new ShipmentsPage;
        window.window.layout()->addWidget(page);
        auto *view = page->findChild<QListView *>(u"shipmentList"_s);
        view->viewport()->installEventFilter(&watch);
        // Only a paint after the list arrived counts.
        QObject::connect(&shipmentProvider(), &state::HolderBase::changed, &watch, [&watch] { watch.painted = false; });
        if (!spinUntil([&] { return rowsShown(view, 0); }))
            return std::nullopt;
        result->first.toRows = double(clock.nsecsElapsed()) / 1e6;
        if (!spinUntil(workersIdle))
            return std::nullopt;
        result->first.longestPause = gaps.longestMilliseconds();
    }
    auto *view = window.window.findChild<QListView *>(u"shipmentList"_s);
    {
        LoopGaps gaps;
        watch.painted = false;
        const quint64 before = shipmentProvider().revision();
        clock.restart();
        shipmentProvider().getAllShipments();
        if (!spinUntil([&] { return rowsShown(view, before) && shipmentProvider().revision() > before + 1; }))
            return std::nullopt;
        result->second.toRows = double(clock.nsecsElapsed()) / 1e6;
        if (!spinUntil(workersIdle))
            return std::nullopt;
        result->second.longestPause = gaps.longestMilliseconds();
    }
    // The page and its list go with the scope, outside the timings.
    delete window.window.findChild<ShipmentsPage *>();
    return result;
}

/** The bare fetch of the same answer, left unread: its longest pause and its time. */
std::optional<Timed> fetchBare(QNetworkAccessManager &manager, const QString &url)
{
    LoopGaps gaps;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return Timed {gaps.longestMilliseconds(), double(clock.nsecsElapsed()) / 1e6};
}

struct Samples
{
    std::vector<double> floorPause, floorTime, loadPause, reloadPause, loadToRows;
};

/** Measures one size once, for every figure of that size. */
const Samples *measure(benchmark::State &state, int count, int runs)
{
    static std::map<int, Samples> measured;
    if (const auto found = measured.find(count); found != measured.end())
        return &found->second;
    const bench::AnswerServerProcess server(count);
    if (!server.port) {
        state.SkipWithError("the answer server did not start");
        return nullptr;
    }
    const QString base = server.baseUrl();
    api::setApiBaseUrlForTesting(base);
    Window window;
    QNetworkAccessManager manager;
    Samples samples;
    for (int run = 0; run < runs; ++run) {
        const auto floor = fetchBare(manager, base + u"/shipments"_s);
        // What the bare fetch let go (its buffered answer, its deferred deletions) is freed before ours starts,
        // so that none of it lands in our pauses.
        QElapsedTimer settle;
        settle.start();
        spinUntil([&settle] { return settle.elapsed() > 500; });
        const auto ours = loadAndReload(window, count);
        if (!floor || !ours) {
            state.SkipWithError("the shipments did not load");
            return nullptr;
        }
        samples.floorPause.push_back(floor->longestPause);
        samples.floorTime.push_back(floor->toRows);
        samples.loadPause.push_back(ours->first.longestPause);
        samples.reloadPause.push_back(ours->second.longestPause);
        samples.loadToRows.push_back(ours->first.toRows);
    }
    return &measured.emplace(count, std::move(samples)).first->second;
}

enum class Figure { LoadPause, ReloadPause, ToRows };

void loadFigure(benchmark::State &state)
{
    const int count = int(state.range(0));
    const auto figure = Figure(state.range(1));
    const Samples *samples = nullptr;
    for (auto _ : state) {
        samples = measure(state, count, count >= 100000 ? 2 : 5);
        if (!samples)
            return;
    }
    const double pauseTarget = count >= 100000 ? 100.0 : 16.0;
    switch (figure) {
    case Figure::LoadPause:
        bench::report(state, bench::median(samples->floorPause), bench::median(samples->loadPause), "ms",
            {.ratio = {}, .max = pauseTarget});
        break;
    case Figure::ReloadPause:
        bench::report(state, bench::median(samples->floorPause), bench::median(samples->reloadPause), "ms",
            {.ratio = {}, .max = pauseTarget});
        break;
    case Figure::ToRows:
        bench::report(state, bench::median(samples->floorTime), bench::median(samples->loadToRows), "ms",
            {.ratio = {}, .max = count >= 100000 ? std::optional<double>() : std::optional<double>(150.0)});
        break;
    }
}
BENCHMARK(loadFigure)->Name("load/longestPause/shipments/10k")->Args({10000, 0})->Iterations(1);
BENCHMARK(loadFigure)->Name("reload/longestPause/shipments/10k")->Args({10000, 1})->Iterations(1);
BENCHMARK(loadFigure)->Name("load/requestToRows/shipments/10k")->Args({10000, 2})->Iterations(1);
BENCHMARK(loadFigure)->Name("load/longestPause/shipments/100k")->Args({100000, 0})->Iterations(1);
BENCHMARK(loadFigure)->Name("reload/longestPause/shipments/100k")->Args({100000, 1})->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
