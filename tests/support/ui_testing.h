#pragma once
// Helpers for the tests of widgets: a shown window, drags with the mouse, and what the window shows at a point.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <memory>

namespace uitesting {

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
