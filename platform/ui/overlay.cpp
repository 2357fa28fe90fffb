/*
 * Runs the life of a layer over a window: a subclass builds it and calls open(), then the event
 * filter keeps its geometry in step with the window and its content. Dismissal, closing from
 * outside and deletion of the origin all end in finish(), where _finished turns later calls into
 * no-ops. The window's direct children serve as the list of open overlays, so no separate registry
 * has to be kept in step.
 */
#include "platform/ui/overlay.h"

#include "platform/ui/keyboard.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/stray_input.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QTimer>

namespace ui {

Overlay::Overlay(QWidget *origin, bool dismissible)
    : QWidget(origin ? origin->window() : nullptr), _origin(origin), _dismissible(dismissible)
{
    Q_ASSERT(origin);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    // The origin is not the parent, so without this connection its deletion would leave the
    // overlay open.
    connect(origin, &QObject::destroyed, this, [this] { finish(); });
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

// After finish() the outcome is already set, and this second attempt changes nothing.
Overlay::~Overlay()
{
    // A window closed with the overlay still open: the awaiter hears none.
    _outcome.finish(std::nullopt);
}

Overlay *Overlay::of(const QWidget *inside)
{
    for (const QWidget *widget = inside; widget; widget = widget->parentWidget()) {
        // An overlay that has finished but still waits for deleteLater() counts as none, so a late
        // call from its content has no effect.
        if (auto *overlay = qobject_cast<Overlay *>(const_cast<QWidget *>(widget)))
            return overlay->_finished ? nullptr : overlay;
    }
    return nullptr;
}

QList<Overlay *> Overlay::openOn(const QWidget *window)
{
    QList<Overlay *> open;
    if (!window)
        return open;
    // raise() moves a widget to the end of its parent's children, which is why the list comes out
    // lowest first.
    for (auto *overlay : window->window()->findChildren<Overlay *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!overlay->_finished)
            open.append(overlay);
    }
    return open;
}

void Overlay::closeAll(const QWidget *window)
{
    const auto open = openOn(window);
    // Finishing one overlay may also finish others in this list. Their pointers stay valid because
    // deletion is deferred, and their second finish() returns at once.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        (*it)->finish();
}

void Overlay::closeOpenedFrom(const QWidget *widget)
{
    if (!widget)
        return;
    const auto open = openOn(widget->window());
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        const QWidget *origin = (*it)->_origin;
        if (origin && (origin == widget || widget->isAncestorOf(origin)))
            (*it)->finish();
    }
}

void Overlay::open(QWidget *panel, QWidget *content)
{
    _panel = panel;
    _content = content;
    _content->installEventFilter(this);
    // Must be read before the overlay is shown and takes the focus, as finish() gives the focus
    // back to this widget.
    _previousFocus = QApplication::focusWidget();
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    layoutPanel();
    show();
    raise();
    // Message bars stay above everything, so that a bar about a sheet's save is seen over the sheet.
    if (auto *host = MessageBarHost::find(this))
        host->raiseBar();
    noteAppeared(this);
    // A sheet to type in takes the typing at once, in its first field; any other takes the keyboard itself.
    if (QLayout *layout = _content->layout())
        layout->activate();
    // With the focus on the overlay itself, Escape arrives straight in keyPressEvent(); from a
    // field inside, it arrives when the field leaves the key unhandled.
    if (!focusFirstField(_content))
        setFocus(Qt::OtherFocusReason);
}

void Overlay::finish(const QVariant &value)
{
    if (_finished)
        return;
    // Set before anything else, so that calls coming back during the steps below return early and
    // openOn() no longer lists this overlay as a candidate for the focus.
    _finished = true;
    // Whatever was opened from this overlay's content goes first (a picker over a form).
    closeOpenedFrom(this);
    hide();
    if (_previousFocus && _previousFocus->isVisible())
        _previousFocus->setFocus(Qt::OtherFocusReason);
    else if (const auto open = openOn(parentWidget()); !open.isEmpty())
        open.last()->setFocus(Qt::OtherFocusReason);
    _outcome.finish(value.isValid() ? std::optional<QVariant>(value) : std::nullopt);
    Q_EMIT finished();
    deleteLater();
}

bool Overlay::dismiss()
{
    // A save that runs does not keep the user in: its request goes on without the overlay.
    if (_finished || !_dismissible)
        return false;
    finish();
    return true;
}

void Overlay::scheduleLayout()
{
    if (_layoutScheduled)
        return;
    _layoutScheduled = true;
    // Several layout requests in one pass of the event loop lead to a single layoutPanel(). The
    // overlay may finish before the timer fires, hence the check inside.
    QTimer::singleShot(0, this, [this] {
        _layoutScheduled = false;
        if (!_finished)
            layoutPanel();
    });
}

bool Overlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
    } else if (watched == _content && event->type() == QEvent::LayoutRequest) {
        scheduleLayout();
    }
    // Both events are only observed, so the window and the content still handle them.
    return QWidget::eventFilter(watched, event);
}

void Overlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), withAlpha(color::black, 0.32));
}

void Overlay::mousePressEvent(QMouseEvent *event)
{
    if (_panel && !_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    // Accepted even when the panel was hit or dismiss() refused, so the press does not travel on
    // to the window beneath.
    event->accept();
}

void Overlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void closeOverlay(QWidget *inside)
{
    if (auto *overlay = Overlay::of(inside))
        overlay->finish();
}

// Does nothing once the overlay has finished, so content that still exists may report the end of
// its save after a dismissal.
void setOverlayBusy(QWidget *inside, bool busy)
{
    if (auto *overlay = Overlay::of(inside))
        overlay->setBusy(busy);
}

} // namespace ui
