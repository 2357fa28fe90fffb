#pragma once
// What the benchmarks of the money screens (the Finances tab, the shop's journal) share: the generated
// transactions, the floor's rows, opening a period sheet and tapping one of its choices, and the wheel step over
// the screen's one scrolling column.

#include "app/models/json_read.h"
#include "app/models/transaction.h"
#include "app/services/bases/request.h"
#include "bench/support/bench_data.h"
#include "bench/support/bench_lists.h"
#include "platform/state/scope.h"
#include "support/fake_backend.h"
#include "support/signed_in.h"

#include <QAbstractScrollArea>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace bench {

/** The transactions of transactionsJson(count, today), decoded once per count. */
inline const QList<Transaction> &decodedTransactions(int count)
{
    static std::map<int, QList<Transaction>> decoded;
    auto found = decoded.find(count);
    if (found == decoded.end()) {
        const Json array = Json::parse(transactionsJson(count, QDate::currentDate()).toStdString());
        QList<Transaction> list;
        list.reserve(qsizetype(array.size()));
        for (const Json &item : array)
            list.push_back(Transaction::fromJson(item));
        found = decoded.emplace(count, std::move(list)).first;
    }
    return found->second;
}

/** The client pointed at a fake back end, the holders in a scope of their own, the screen's holder's first load
    (`load`) over. */
struct MoneyWorld
{
    template<typename Load> explicit MoneyWorld(Load &&load)
    {
        if (!backend.start())
            qFatal("the fake back end could not listen");
        api::setApiBaseUrlForTesting(backend.baseUrl());
        if (!signedin::signIn(backend))
            qFatal("the sign-in could not be kept");
        QCoro::waitFor(load());
    }

    FakeBackend backend;
    state::ScopeOverride scope;
};

/** A money screen shown alone in a window of the given size, its holder given the list by `showList`; its list and
    its scrolling column are those named after `prefix`. */
template<class Page> struct MoneyScreen
{
    template<typename ShowList> MoneyScreen(QSize size, const QString &prefix, ShowList &&showList)
    {
        page = std::make_unique<Page>();
        page->resize(size);
        page->show();
        showList();
        view = page->template findChild<QListView *>(prefix + QStringLiteral("TransactionList"));
        eventsUntil([this] { return view && view->model()->rowCount() > 0; });
        scroll = page->template findChild<QAbstractScrollArea *>(prefix + QStringLiteral("Scroll"));
        if (!view || !scroll || view->model()->rowCount() == 0)
            qFatal("the screen does not show its list");
        scroll->repaint();
    }

    std::unique_ptr<Page> page;
    QListView *view = nullptr;
    QAbstractScrollArea *scroll = nullptr;
};

/** The calendar day written at the start of each transaction's transactionDate, read beforehand by a floor. */
inline std::vector<QDate> writtenDays(const QList<Transaction> &list)
{
    std::vector<QDate> days;
    days.reserve(std::size_t(list.size()));
    for (const Transaction &transaction : list)
        days.push_back(QDate::fromString(transaction.transactionDate.value_or(QString()).left(10), Qt::ISODate));
    return days;
}

/** Runs the events until `done` holds, at most a second. The objects deleted later are deleted as a running
    event loop deletes them (a sheet's end is awaited through its deletion), which processEvents alone, outside a
    loop, does not do. */
template<typename Done> bool spinUntil(Done &&done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

/** The floor's rows: as many plain texts as the screen lists. */
inline QStringList numberedRows(qsizetype rows)
{
    QStringList texts;
    texts.reserve(rows);
    for (qsizetype i = 0; i < rows; ++i)
        texts.push_back(QStringLiteral("Transaction %1").arg(i));
    return texts;
}

/** Tells when a widget paints once `ready` holds: the first frame that can show a change. */
template<typename Ready> class PaintAfter : public QObject
{
public:
    PaintAfter(QWidget *widget, Ready &ready) : _widget(widget), _ready(ready) { widget->installEventFilter(this); }
    ~PaintAfter() override { _widget->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Seen before the paint; read once the loop has turned, when that paint is over.
        if (event->type() == QEvent::Paint && _ready())
            painted = true;
        return false;
    }

private:
    QWidget *_widget;
    Ready &_ready;
};

/** Presses `opener`, then the choice titled `title` of the period sheet it opened: the milliseconds from the press
    on the choice to the end of the column's first frame once `changed` holds, as the window's own loop paints it
    (the sheet's leaving calls for a frame of everything under it, and that frame shows the new period). */
template<typename Changed>
double choosePeriod(QWidget *opener, QAbstractScrollArea *column, const QString &title, Changed &&changed)
{
    QTest::mouseClick(opener, Qt::LeftButton);
    QWidget *option = nullptr;
    // A closed sheet may not be deleted yet: the choice is the visible one.
    const auto find = [&] {
        for (auto *candidate : opener->window()->findChildren<QWidget *>(QStringLiteral("filterOption:") + title))
            if (candidate->isVisible())
                return (option = candidate) != nullptr;
        return false;
    };
    if (!spinUntil(find))
        qFatal("the period sheet did not open");
    const PaintAfter<std::remove_reference_t<Changed>> frame(column->viewport(), changed);
    return millisecondsOf([&] {
        QTest::mouseClick(option, Qt::LeftButton);
        if (!spinUntil([&] { return frame.painted; }))
            qFatal("the period did not change, or its frame was not painted");
    });
}

/** One wheel step down over the middle of the column, where the cards give way to the rows as it scrolls, to its
    frame, against the same step on a plain list of `listed` rows scrolled per pixel by the same step. */
inline void measureScrollSteps(benchmark::State &state, QAbstractScrollArea *column, int listed)
{
    PlainList floor(column->size(), numberedRows(listed));
    floor.view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    floor.view.verticalScrollBar()->setSingleStep(column->verticalScrollBar()->singleStep());
    QScrollBar *bar = column->verticalScrollBar();

    std::vector<double> floors, ours;
    for (auto _ : state) {
        if (bar->value() == bar->maximum())
            bar->setValue(0);
        if (floor.view.verticalScrollBar()->value() == floor.view.verticalScrollBar()->maximum())
            floor.view.verticalScrollBar()->setValue(0);
        const QPoint middle = column->viewport()->rect().center();
        QWidget *under = column->viewport()->childAt(middle);
        QWidget *target = under ? under : column->viewport();
        const QPoint at = target->mapFrom(column->viewport(), middle);
        floors.push_back(millisecondsOf([&] {
            wheelDown(floor.view.viewport(), QRectF(floor.view.viewport()->rect()).center());
            floor.view.repaint();
        }));
        const int before = bar->value();
        const double mine = millisecondsOf([&] {
            wheelDown(target, at);
            column->repaint();
        });
        if (bar->value() == before) {
            state.SkipWithError("the wheel did not scroll the screen");
            break;
        }
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    report(state, median(floors), median(ours), "ms", scrollTarget());
}

/** The period-change figure of a money screen showing `listed` rows of `list` in `column`: `toToday` taps the
    sheet's "today" choice and returns the milliseconds from the tap to the frame; `back`, untimed, returns to the
    month. Floor: the rows written today, their days read beforehand, given to the plain list and painted. */
template<typename ToToday, typename Back>
void periodChangeFigure(benchmark::State &state, const QList<Transaction> &list, QAbstractScrollArea *column,
    int listed, ToToday &&toToday, Back &&back)
{
    PlainList floor(column->size(), numberedRows(listed));
    const std::vector<QDate> days = writtenDays(list);
    const QStringList texts = numberedRows(list.size());
    const QDate today = QDate::currentDate();

    std::vector<double> floors, ours;
    for (auto _ : state) {
        floors.push_back(millisecondsOf([&] {
            QStringList kept;
            for (std::size_t i = 0; i < days.size(); ++i)
                if (days[i] == today)
                    kept.push_back(texts[qsizetype(i)]);
            floor.model.setStringList(kept);
            floor.view.repaint();
        }));
        // The tap that follows spins the loop: what the plain list's reset left for it was landing in that figure.
        PlainList::settle();
        const double mine = toToday();
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
        back();
    }
    report(state, median(floors), median(ours), "ms", frameTarget(int(state.range(0))));
}

} // namespace bench
