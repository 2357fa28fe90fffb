#pragma once
// Helpers for the tests of widgets: a shown window, drags with the mouse, what the window shows at a point, and
// waits that fail the test with a message instead of hanging or handing back a null pointer.

#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <source_location>
#include <type_traits>

namespace uitesting {

using namespace std::chrono_literals;

namespace detail {

template<class T> struct Awaited
{
    bool done = false;
    std::exception_ptr thrown;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
};

template<class T> QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<Awaited<T>> awaited)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            awaited->value = co_await std::move(task);
    } catch (...) {
        awaited->thrown = std::current_exception();
    }
    awaited->done = true;
}

inline void failHere(const char *what, const std::source_location &where)
{
    QTest::qFail(what, where.file_name(), int(where.line()));
}

} // namespace detail

/** Runs the event loop until the task ends and gives its result, as QCoro::waitFor does, but for at most the
    time-out: a coroutine that is never resumed fails the test here, in seconds, with its line. On a time-out the
    result is a default value; the test has failed already and should stop (QTest::currentTestFailed()). */
template<class T>
T awaitFor(QCoro::Task<T> task, std::chrono::milliseconds timeout = 5s,
    const std::source_location where = std::source_location::current())
{
    auto awaited = std::make_shared<detail::Awaited<T>>();
    // Kept on the heap: on a time-out the coroutine may still be resumed later, and must find its frame.
    auto *running = new QCoro::Task<>(detail::keep(std::move(task), awaited));
    const bool done = awaited->done || QTest::qWaitFor([&] { return awaited->done; }, int(timeout.count()));
    if (!done) {
        // Left running on purpose: destroying a suspended coroutine would leave its awaiter a dangling frame.
        detail::failHere("the awaited task did not finish in time", where);
        if constexpr (!std::is_void_v<T>)
            return T {};
        else
            return;
    }
    delete running;
    if (awaited->thrown)
        std::rethrow_exception(awaited->thrown);
    if constexpr (!std::is_void_v<T>)
        return std::move(*awaited->value);
}

/** The child of that type and object name, waiting up to the time-out for it to appear; records a failure at
    the caller's line and gives nullptr when there is none, so the caller stops (QVERIFY on the result). */
template<class T = QWidget>
T *findOrFail(const QObject *parent, const QString &name, std::chrono::milliseconds timeout = 5s,
    const std::source_location where = std::source_location::current())
{
    T *found = nullptr;
    const bool seen = parent
        && QTest::qWaitFor([&] { return (found = parent->findChild<T *>(name)) != nullptr; }, int(timeout.count()));
    if (!seen) {
        const QByteArray what = "no child named \"" + name.toUtf8() + "\" was found";
        detail::failHere(what.constData(), where);
    }
    return found;
}

/** A plain top-level window of the given size, shown and exposed. */
inline std::unique_ptr<QWidget> shownWindow(QSize size = {480, 800})
{
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the window was not exposed");
    return window;
}

/** A left-button drag on the widget, from one point to another, in steps, as a user's mouse does it: the screen
    positions follow the mouse even when the widget moves under it (a sheet dragged by its handle). */
inline void drag(QWidget *widget, QPoint from, QPoint to, int steps = 6)
{
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        QMouseEvent move(QEvent::MouseMove, at, origin + at, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, origin + to, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &release);
}

/** Whether the widget (or one inside it) is what the window shows at the window's point. */
inline bool showsAt(QWidget *window, QWidget *widget, QPoint point)
{
    QWidget *at = window->childAt(point);
    return at && (at == widget || widget->isAncestorOf(at));
}

/** Call in init(): any Qt warning printed during the test function fails it, but the platform's own note. A test that
   expects one says so with QTest::ignoreMessage before it is printed. */
inline void failOnAnyWarning()
{
    // Said by the environment, not by a fault: the offscreen platform of every window it shows, and the store
    // when the test machine has no credential service (it falls back to its owner-only file).
    QTest::failOnWarning(QRegularExpression(QStringLiteral(
        "^(?!This plugin does not support propagateSizeHints\\(\\)$|store: no credential store answers)")));
}

/** Lets deleteLater() and queued calls run. */
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/** No top-level widget is left over from a test. */
inline bool noWindowLeft()
{
    settle();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (!widget->inherits("QMenu") && !widget->inherits("QTipLabel"))
            return false;
    return true;
}

} // namespace uitesting
