#include "platform/ui/keyboard.h"

#include "platform/ui/button.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/overlay.h"
#include "platform/ui/theme.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

const char primaryProperty[] = "primaryAction";
const char opensRowProperty[] = "opensRowOnEnter";
const char nextFieldProperty[] = "enterMovesToNextField";
const char ringName[] = "focusRing";

Overlay *topOverlay(const QWidget *inside)
{
    const QList<Overlay *> open = Overlay::openOn(inside ? inside->window() : nullptr);
    return open.isEmpty() ? nullptr : open.last();
}

NavigationStack *stackOf(const QWidget *inside)
{
    if (NavigationStack *stack = NavigationStack::of(inside))
        return stack;
    // From an overlay or the window itself: the window's outermost stack.
    return inside ? inside->window()->findChild<NavigationStack *>() : nullptr;
}

bool usable(const QWidget *widget, const QWidget *window)
{
    return widget->isEnabled() && widget->isVisibleTo(window) && widget->focusPolicy() & Qt::TabFocus;
}

/** The ring drawn by the style sheet around the widget that Tab reached; it takes no mouse press. */
class FocusRing : public QFrame
{
public:
    explicit FocusRing(QWidget *window) : QFrame(window)
    {
        setObjectName(QString::fromLatin1(ringName));
        setProperty("kit", QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    void follow(QWidget *target)
    {
        if (_target)
            _target->removeEventFilter(this);
        _target = target;
        if (target)
            target->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _target) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                place();
                break;
            default:
                break;
            }
        }
        return QFrame::eventFilter(watched, event);
    }

private:
    void place()
    {
        if (!_target || !_target->isVisible() || _target->window() != parentWidget()) {
            hide();
            return;
        }
        const int gap = border::focusRing + 1;
        const QPoint topLeft = _target->mapTo(parentWidget(), QPoint(0, 0));
        setGeometry(QRect(topLeft, _target->size()).adjusted(-gap, -gap, gap, gap));
        show();
        raise();
    }

    QPointer<QWidget> _target;
};

FocusRing *ringOf(QWidget *window, bool create)
{
    auto *ring = window->findChild<FocusRing *>(QString::fromLatin1(ringName), Qt::FindDirectChildrenOnly);
    if (!ring && create)
        ring = new FocusRing(window);
    return ring;
}

QAbstractButton *primaryIn(const QWidget *scope);

class Keyboard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            focusIn(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *origin = static_cast<QWidget *>(watched);
        // A key that a child refused reaches its parents too; it was decided on at the child.
        const QWidget *focus = QApplication::focusWidget();
        if (focus && focus != origin && origin->isAncestorOf(focus))
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        _tabbing = key == Qt::Key_Tab || key == Qt::Key_Backtab;
        return keyPress(origin, static_cast<QKeyEvent *>(event));
    }

private:
    void focusIn(QWidget *widget, Qt::FocusReason reason)
    {
        if (widget->isWindow())
            return;
        // Only a press of Tab shows the ring: the first focus of a shown window also comes "by Tab".
        const bool byKeyboard = _tabbing && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            && !qobject_cast<Overlay *>(widget);
        _tabbing = false;
        if (FocusRing *ring = ringOf(widget->window(), byKeyboard))
            ring->follow(byKeyboard ? widget : nullptr);
    }

    bool _tabbing = false;

    static bool keyPress(QWidget *origin, QKeyEvent *event)
    {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        switch (event->key()) {
        case Qt::Key_Escape:
            return modifiers == Qt::NoModifier && escape(origin);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return modifiers == Qt::NoModifier && (openRow(origin) || enter(origin));
        case Qt::Key_Space:
            return modifiers == Qt::NoModifier && openRow(origin);
        case Qt::Key_Tab:
            return (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) && tab(origin, modifiers != 0);
        case Qt::Key_Backtab:
            return tab(origin, true);
        default:
            return false;
        }
    }

    static bool escape(QWidget *origin)
    {
        if (Overlay *overlay = topOverlay(origin)) {
            overlay->dismiss();
            return true;
        }
        NavigationStack *stack = stackOf(origin);
        return stack && stack->pop();
    }

    static bool openRow(QWidget *origin)
    {
        auto *view = qobject_cast<QAbstractItemView *>(origin);
        if (!view || !view->property(opensRowProperty).toBool())
            return false;
        const QModelIndex current = view->currentIndex();
        if (current.isValid())
            Q_EMIT view->clicked(current);
        return true;
    }

    static bool enter(QWidget *origin)
    {
        if (qobject_cast<QAbstractItemView *>(origin) || qobject_cast<QTextEdit *>(origin)
            || qobject_cast<QPlainTextEdit *>(origin) || qobject_cast<QComboBox *>(origin))
            return false;
        // Enter on a button presses it, as Space does.
        if (auto *button = qobject_cast<QAbstractButton *>(origin))
            return press(button);
        if (QWidget *editor = editorOf(origin))
            return nextField(editor, origin);
        if (QAbstractButton *primary = primaryAction(origin))
            return press(primary);
        return false;
    }

    /** The page or sheet marked with setEnterMovesToNextField that holds the widget, or nullptr. */
    static QWidget *editorOf(QWidget *origin)
    {
        for (QWidget *widget = origin; widget; widget = widget->parentWidget()) {
            if (entersMoveToNextField(widget))
                return widget;
            if (widget->isWindow() || qobject_cast<Overlay *>(widget))
                return nullptr;
        }
        return nullptr;
    }

    static bool isField(const QWidget *widget)
    {
        return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
    }

    /** The editor's next field in reading order after the origin (row by row, each row left to right, as the
        fields stand on screen: the cells of a table are made in any order); after its last, its main button. The
        key is spent either way: it never reaches a button the user did not choose. */
    static bool nextField(QWidget *editor, QWidget *origin)
    {
        struct Placed
        {
            QWidget *widget;
            QRect rect;
        };
        std::vector<Placed> placed;
        for (QWidget *widget : editor->findChildren<QWidget *>()) {
            // A widget that hands its focus on (a spin box to its own line edit) is reached through that one.
            if (isField(widget) && !widget->focusProxy() && usable(widget, editor->window()))
                placed.push_back({widget, QRect(widget->mapTo(editor, QPoint(0, 0)), widget->size())});
        }
        std::stable_sort(placed.begin(), placed.end(),
            [](const Placed &a, const Placed &b) { return a.rect.center().y() < b.rect.center().y(); });
        // Fields whose middles lie within half a field's height of the row's first one share its row.
        QList<QWidget *> fields;
        for (std::size_t start = 0; start < placed.size();) {
            std::size_t end = start + 1;
            while (end < placed.size()
                && placed[end].rect.center().y() - placed[start].rect.center().y() <= placed[start].rect.height() / 2)
                ++end;
            std::stable_sort(placed.begin() + std::ptrdiff_t(start), placed.begin() + std::ptrdiff_t(end),
                [](const Placed &a, const Placed &b) { return a.rect.left() < b.rect.left(); });
            for (std::size_t i = start; i < end; ++i)
                fields.append(placed[i].widget);
            start = end;
        }
        const qsizetype at = fields.indexOf(origin);
        if (at >= 0 && at + 1 < fields.size()) {
            fields.at(at + 1)->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (QAbstractButton *primary = primaryIn(editor))
            primary->setFocus(Qt::TabFocusReason);
        return true;
    }

    static bool press(QAbstractButton *button)
    {
        // A busy button takes no press; the key is spent all the same.
        if (auto *kitButton = qobject_cast<Button *>(button); kitButton && kitButton->isBusy())
            return true;
        button->click();
        return true;
    }

    /** Within an open sheet or dialog, Tab goes round its fields and buttons and never behind the scrim. */
    static bool tab(QWidget *origin, bool backwards)
    {
        Overlay *overlay = topOverlay(origin);
        if (!overlay || !overlay->panel())
            return false;
        QWidget *panel = overlay->panel();
        QList<QWidget *> chain;
        for (QWidget *widget = panel->nextInFocusChain(); widget && widget != panel;
             widget = widget->nextInFocusChain()) {
            if (panel->isAncestorOf(widget) && usable(widget, overlay->window()) && !chain.contains(widget))
                chain.append(widget);
            if (chain.size() > 1000)
                break;
        }
        if (chain.isEmpty())
            return true;
        qsizetype at = chain.indexOf(QApplication::focusWidget());
        if (at < 0)
            at = backwards ? 0 : chain.size() - 1;
        const qsizetype next = (at + (backwards ? chain.size() - 1 : 1)) % chain.size();
        chain.at(next)->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
};

QAbstractButton *primaryIn(const QWidget *scope)
{
    if (!scope)
        return nullptr;
    for (QAbstractButton *button : scope->findChildren<QAbstractButton *>()) {
        if (isPrimary(button) && button->isEnabled() && button->isVisibleTo(scope->window()))
            return button;
    }
    return nullptr;
}

} // namespace

void markPrimary(QAbstractButton *button, bool primary)
{
    button->setProperty(primaryProperty, primary);
}

bool isPrimary(const QWidget *widget)
{
    return widget && widget->property(primaryProperty).toBool();
}

QAbstractButton *primaryAction(const QWidget *inside)
{
    if (Overlay *overlay = topOverlay(inside))
        return primaryIn(overlay->content());
    if (NavigationStack *stack = stackOf(inside))
        return primaryIn(stack->top());
    return inside ? primaryIn(inside->window()) : nullptr;
}

void setEnterMovesToNextField(QWidget *editor, bool moves)
{
    editor->setProperty(nextFieldProperty, moves);
}

bool entersMoveToNextField(const QWidget *editor)
{
    return editor && editor->property(nextFieldProperty).toBool();
}

void setOpensRowOnEnter(QWidget *view)
{
    view->setProperty(opensRowProperty, true);
}

void installKeyboard(QApplication &application)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    application.installEventFilter(new Keyboard(&application));
}

} // namespace ui
