/*
 * Wraps a scroll view and starts an asynchronous refresh on a drag down from the top, on wheel
 * turns upward at the top, or on F5. The event filter reads these gestures from the view and its
 * viewport, and they meet in refresh(), which starts run() unless one is under way or no callback
 * is set. While _refreshing is true, run() owns the indicator and a drag no longer moves it.
 */
#include "platform/ui/pull_to_refresh.h"

#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace ui {

namespace {

constexpr int indicatorSize = 40;
constexpr int restingTop = 16;

/** A white disc with a soft shadow that carries the spinner. */
class Disc : public QWidget
{
public:
    explicit Disc(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("refreshIndicator"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Leaves room for the shadow at the sides: the widest ring, i = 3, starts at x = 0 and is
        // 40 + 6 = 46 wide.
        setFixedSize(indicatorSize + 6, indicatorSize + 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The rings overlap, so the faint black adds up towards the disc and fades outwards. Their
        // common centre is at y = 24 and the disc's at 22, which drops the shadow two pixels.
        for (int i = 3; i >= 1; --i) {
            painter.setBrush(withAlpha(color::black, 0.05));
            painter.drawEllipse(QRectF(3 - i, 4 - i, indicatorSize + 2 * i, indicatorSize + 2 * i));
        }
        painter.setBrush(color::white);
        painter.drawEllipse(QRectF(3, 2, indicatorSize, indicatorSize));
    }
};

} // namespace

PullToRefresh::PullToRefresh(QAbstractScrollArea *view, QWidget *parent) : QWidget(parent), _view(view)
{
    setObjectName(QStringLiteral("pullToRefresh"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    _indicator = new Disc(this);
    _spinner = new Spinner(color::brandGreen, 22, _indicator);
    // Centres the spinner on the disc, which starts at (3, 2): the offsets come to 3 + 9 = 12 and
    // 2 + 9 = 11.
    _spinner->move(3 + (indicatorSize - 22) / 2, 2 + (indicatorSize - 22) / 2);
    _indicator->hide();
    // Mouse and wheel events arrive at the viewport, while keys go to the view, so both need the
    // filter.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
}

void PullToRefresh::setIndicatorColor(const QColor &color)
{
    _spinner->setColor(color);
}

bool PullToRefresh::atTop() const
{
    const QScrollBar *bar = _view->verticalScrollBar();
    // A list too short to scroll has its value at the minimum and so counts as at the top.
    return !bar || bar->value() <= bar->minimum();
}

bool PullToRefresh::refresh()
{
    if (_refreshing || !_refresh)
        return false;
    // The returned task is dropped: a QCoro coroutine starts at once and goes on without it.
    run();
    return true;
}

QCoro::Task<> PullToRefresh::run()
{
    // The widget may be deleted while the refresh is awaited; no member may be touched after that
    // until self is checked.
    QPointer self(this);
    // Set before refreshStarted is emitted, so a handler that calls refresh() gets false and not a
    // second run.
    _refreshing = true;
    placeIndicator(restingTop);
    _indicator->show();
    _indicator->raise();
    Q_EMIT refreshStarted();
    try {
        co_await _refresh();
    } catch (...) {
        // A refresh reports its failure through the state it loads; nothing more to do here.
    }
    if (!self)
        co_return;
    // Reached after an exception too; otherwise refresh() would refuse every later request.
    _refreshing = false;
    _indicator->hide();
    Q_EMIT refreshFinished();
}

void PullToRefresh::showPull(qreal distance)
{
    if (_refreshing)
        return;
    const qreal shown = std::min<qreal>(distance, pullDistance * 1.5);
    // Moves the disc in proportion to the drag: top is -40 at distance 0, 16 (the resting place)
    // at pullDistance, and at most -40 + 84 = 44 from one and a half times that distance on.
    placeIndicator(int(-indicatorSize + shown * (restingTop + indicatorSize) / pullDistance));
    _indicator->setVisible(shown > 0);
    _indicator->raise();
}

void PullToRefresh::placeIndicator(int top)
{
    _indicator->move((width() - _indicator->width()) / 2, top);
}

void PullToRefresh::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the horizontal centring changes with the size; the current height is kept, even in the
    // middle of a pull.
    placeIndicator(_indicator->y());
}

void PullToRefresh::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        refresh();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
            refresh();
            // Consumed even when refresh() refuses, so the key does not also reach
            // keyPressEvent().
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == _view->viewport()) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The press itself still goes to the view, since it may turn out to be a plain click
            // or a selection.
            _pressedAtTop = mouse->button() == Qt::LeftButton && atTop();
            _pulling = false;
            _pressY = mouse->globalPosition().y();
        }
        break;
    case QEvent::MouseMove:
        if (watched == _view->viewport() && _pressedAtTop) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const qreal distance = mouse->globalPosition().y() - _pressY;
            // A hand that shakes by up to 8 pixels does not start a pull. The position is checked
            // again because the view may have scrolled since the press.
            if (!_pulling && distance > 8 && atTop())
                _pulling = true;
            if (_pulling) {
                showPull(distance);
                return true; // the list neither scrolls nor selects while pulled
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == _view->viewport() && _pressedAtTop) {
            _pressedAtTop = false;
            if (_pulling) {
                _pulling = false;
                const qreal distance = static_cast<QMouseEvent *>(event)->globalPosition().y() - _pressY;
                // During a refresh the indicator belongs to run(), which hides it at the end.
                if (!_refreshing)
                    _indicator->hide();
                // The point of release decides, so dragging back up to less than pullDistance
                // cancels the refresh.
                if (distance >= pullDistance)
                    refresh();
                return true;
            }
        }
        break;
    case QEvent::Wheel:
        if (watched == _view->viewport()) {
            const int turn = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (turn > 0 && atTop()) {
                // Small steps, as from a touchpad, add up until they reach wheelDistance.
                _wheel += turn;
                if (_wheel >= wheelDistance) {
                    _wheel = 0;
                    refresh();
                }
            } else {
                // Turning down, or turning while the list is still scrolled, starts the count
                // again, so the turns that brought the list to its top do not count.
                _wheel = 0;
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
