#include "platform/ui/message_bar.h"

#include "platform/ui/icon.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/kit.h"
#include "platform/ui/overlay.h"
#include "platform/ui/theme.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>

namespace ui {

namespace {

std::atomic<std::chrono::milliseconds::rep> processDisplayTime {MessageBar::defaultDuration.count()};

/** Gives a text of the bar its colour: a tone of the theme is drawn by the application style sheet; the palette
    holds the colour too, so that a colour outside the tones (the plain bar's light text, or a caller's own), and
    a bar shown where the application's theme is not applied, read the same. */
void colourText(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    if (const std::optional<Tone> tone = toneOf(color))
        setTone(label, *tone);
}

/** The boxes a bar must not lie over, in the window's coordinates: the main action of the top sheet, dialog or
    page, and every field and text of the sheet or dialog on top (a field's whole box when a decorated field holds
    it). */
QList<QRect> keepClear(QWidget *window)
{
    QList<QRect> boxes;
    const auto inWindow = [window](const QWidget *widget) {
        return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    };
    if (const QAbstractButton *action = mainButton(window); action && action->window() == window)
        boxes << inWindow(action);
    const QList<Overlay *> open = Overlay::openOn(window);
    if (open.isEmpty() || !open.last()->panel())
        return boxes;
    QWidget *panel = open.last()->panel();
    const QRect shown = inWindow(panel);
    for (QWidget *widget : panel->findChildren<QWidget *>()) {
        // The sheet's texts (its title, a field's label, a field's message) are read with its fields.
        if (const auto *label = qobject_cast<QLabel *>(widget)) {
            const QRect at = inWindow(label) & shown;
            if (!label->text().isEmpty() && label->isVisibleTo(window) && !at.isEmpty())
                boxes << at;
            continue;
        }
        const bool field = qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
            || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget);
        if (!field || !widget->isVisibleTo(window) || qobject_cast<QComboBox *>(widget->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(widget->parentWidget()))
            continue;
        const QWidget *box = isFieldBox(widget->parentWidget()) ? widget->parentWidget() : widget;
        // A field scrolled out of the sheet's sight is not under the bar.
        const QRect at = inWindow(box) & shown;
        if (!at.isEmpty())
            boxes << at;
    }
    return boxes;
}

/** The painted card of one bar; drags in the bar's swipe direction dismiss it. */
class BarWidget : public QWidget
{
public:
    BarWidget(const MessageBar &bar, QWidget *parent, std::function<void()> dismiss)
        : QWidget(parent)
        , _background(bar.background)
        , _radius(bar.floating ? bar.cornerRadius : 0)
        , _swipe(bar.swipe)
        , _dismiss(std::move(dismiss))
    {
        setObjectName(QStringLiteral("messageBar"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, bar.closeButtonColor.isValid() ? 8 : 16, 14);
        row->setSpacing(8);
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        if (!bar.title.isEmpty()) {
            auto *title = new QLabel(bar.title, this);
            title->setObjectName(QStringLiteral("messageBarTitle"));
            title->setFont(ui::font(bar.titlePixelSize, bar.titleWeight));
            colourText(title, bar.titleColor);
            title->setWordWrap(true);
            column->addWidget(title);
        }
        auto *text = new QLabel(bar.text, this);
        text->setObjectName(QStringLiteral("messageBarText"));
        text->setFont(ui::font(bar.textPixelSize, bar.textWeight));
        colourText(text, bar.textColor);
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        column->addWidget(text);
        row->addLayout(column, 1);
        if (bar.closeButtonColor.isValid()) {
            auto *close = new QToolButton(this);
            close->setObjectName(QStringLiteral("messageBarClose"));
            close->setIcon(icon(QStringLiteral("close"), bar.closeButtonColor, 20));
            close->setIconSize(QSize(20, 20));
            close->setAutoRaise(true);
            close->setCursor(Qt::PointingHandCursor);
            close->setProperty("kit", QStringLiteral("messageBarClose"));
            QObject::connect(close, &QToolButton::clicked, this, [this] { _dismiss(); });
            row->addWidget(close, 0, Qt::AlignVCenter);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        if (_radius > 0) {
            // A soft shadow under the card.
            for (int i = 3; i >= 1; --i) {
                painter.setBrush(withAlpha(color::black, 0.05));
                painter.drawRoundedRect(QRectF(rect()).adjusted(4 - i, 4 - i + 1, i - 4, i - 4 + 2), _radius, _radius);
            }
            painter.setBrush(_background);
            painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), _radius, _radius);
        } else {
            painter.fillRect(rect(), _background);
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        _pressY = event->position().y();
        _dragging = _swipe != MessageBar::Swipe::None;
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!_dragging)
            return;
        _dragging = false;
        const qreal moved = event->position().y() - _pressY;
        const qreal threshold = std::min(40.0, height() / 2.0);
        if ((_swipe == MessageBar::Swipe::Up && moved <= -threshold)
            || (_swipe == MessageBar::Swipe::Down && moved >= threshold))
            _dismiss();
    }

private:
    QColor _background;
    int _radius;
    MessageBar::Swipe _swipe;
    std::function<void()> _dismiss;
    qreal _pressY = 0;
    bool _dragging = false;
};

} // namespace

MessageBarHost::MessageBarHost(QWidget *window) : QObject(window), _window(window)
{
    setObjectName(QStringLiteral("messageBarHost"));
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &MessageBarHost::hideCurrent);
    _window->installEventFilter(this);
}

MessageBarHost::~MessageBarHost() = default;

MessageBarHost *MessageBarHost::find(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    return widget->window()->findChild<MessageBarHost *>(QString(), Qt::FindDirectChildrenOnly);
}

MessageBarHost *MessageBarHost::of(QWidget *widget)
{
    Q_ASSERT(widget);
    if (auto *host = find(widget))
        return host;
    return new MessageBarHost(widget->window());
}

void MessageBarHost::show(MessageBar bar)
{
    _queue.enqueue(std::move(bar));
    if (!_current)
        showNext();
}

void MessageBarHost::hideCurrent()
{
    _timer.stop();
    if (!_current)
        return;
    QWidget *bar = _current;
    _current = nullptr;
    bar->hide();
    bar->deleteLater();
    Q_EMIT barHidden();
    showNext();
}

void MessageBarHost::clear()
{
    _queue.clear();
    hideCurrent();
}

std::chrono::milliseconds MessageBar::displayTime()
{
    return std::chrono::milliseconds(processDisplayTime.load(std::memory_order_relaxed));
}

void MessageBar::setDisplayTime(std::chrono::milliseconds time)
{
    processDisplayTime.store(time.count(), std::memory_order_relaxed);
}

void MessageBarHost::showNext()
{
    if (_queue.isEmpty())
        return;
    _currentBar = _queue.dequeue();
    auto *bar = new BarWidget(_currentBar, _window, [this] { hideCurrent(); });
    _current = bar;
    // A refused form shows its fields' messages in the turn that shows its bar, and the sheet moves its fields only
    // once its layout has run and the sheet has taken its new height, a turn later: the layouts waiting are run
    // now, and the bar placed again once the sheet has moved, so that it keeps clear of where the fields stand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    place();
    QTimer::singleShot(0, bar, [this] { place(); });
    bar->show();
    bar->raise();
    _timer.start(std::max(_currentBar.duration, std::chrono::milliseconds(1)));
    Q_EMIT barShown(bar);
}

void MessageBarHost::place()
{
    if (!_current)
        return;
    QSize area = _window->size();
    if (_obstacle && _obstacle->isVisible() && _obstacle->window() == _window) {
        const int obstacleTop = _obstacle->mapTo(_window, QPoint(0, 0)).y();
        area.setHeight(std::clamp(obstacleTop, 0, area.height()));
    }
    const QMargins margins = !_currentBar.floating ? QMargins()
        : _currentBar.marginsForSize               ? _currentBar.marginsForSize(area)
                                                   : _currentBar.margins;
    // A floating card is drawn 3 pixels inside its widget, to leave room for the shadow.
    const int inset = _currentBar.floating && _currentBar.cornerRadius > 0 ? 3 : 0;
    const int width = std::max(0, area.width() - margins.left() - margins.right() + 2 * inset);
    const int height
        = _current->heightForWidth(width) > 0 ? _current->heightForWidth(width) : _current->sizeHint().height();
    int top = area.height() - margins.bottom() - height + inset;
    // Margins larger than the window would push the bar off it: it stays on screen, at the top at worst.
    top = std::clamp(top, std::min(0, area.height() - height), std::max(0, area.height() - height));
    // Never over the button the user needs next (the main action of the top sheet, or of the page), nor over a
    // field of the sheet or dialog on top: the bar keeps its place when that is clear, else takes the clear place
    // nearest to it (above the sheet, between two fields), else the top of the window.
    const QList<QRect> obstacles = keepClear(_window);
    const auto isClear = [&](int at) {
        const QRect bar(margins.left() - inset, at, width, height);
        return std::none_of(
            obstacles.begin(), obstacles.end(), [&bar](const QRect &box) { return box.intersects(bar); });
    };
    if (!isClear(top)) {
        QList<int> candidates {0};
        for (const QRect &box : obstacles)
            candidates << box.top() - 8 - height << box.bottom() + 9;
        std::optional<int> best;
        for (const int at : std::as_const(candidates))
            if (at >= 0 && at + height <= area.height() && isClear(at)
                && (!best || std::abs(at - top) < std::abs(*best - top)))
                best = at;
        top = best.value_or(0);
    }
    _current->setGeometry(margins.left() - inset, top, width, height);
}

void MessageBarHost::raiseBar()
{
    if (_current)
        _current->raise();
}

void MessageBarHost::setBottomObstacle(QWidget *widget)
{
    if (_obstacle)
        _obstacle->removeEventFilter(this);
    _obstacle = widget;
    if (widget)
        widget->installEventFilter(this);
    place();
}

bool MessageBarHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::Resize)
        place();
    // A sheet or dialog opened or closed over the window brings or takes away the button the bar keeps clear of.
    if (watched == _window && _current
        && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved))
        QTimer::singleShot(0, this, [this] { place(); });
    if (watched == _obstacle && watched != _window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            place();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
