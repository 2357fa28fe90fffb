#include "platform/ui/keyboard.h"

#include "platform/ui/button.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/overlay.h"
#include "platform/ui/search_field.h"
#include "platform/ui/stray_input.h"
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
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <functional>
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

/** The page of a navigation stack that holds the widget, or nullptr. */
QWidget *pageOf(const QWidget *inside)
{
    for (const QWidget *widget = inside; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (qobject_cast<const NavigationStack *>(widget->parentWidget()))
            return const_cast<QWidget *>(widget);
    }
    return nullptr;
}

/** Where Tab goes round for the widget: the panel of the sheet or dialog on top, else its page; nullptr outside
    both (a window of its own), where the toolkit's order stands. */
QWidget *tabScopeOf(const QWidget *inside)
{
    if (Overlay *overlay = topOverlay(inside))
        return overlay->panel();
    return pageOf(inside);
}

bool isSearchField(const QWidget *widget)
{
    return qobject_cast<const SearchField *>(widget) || widget->property("kit").toString() == u"searchField";
}

bool takesTab(const QWidget *widget)
{
    return widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

bool isEmptyField(const QWidget *widget)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text().isEmpty();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return spin->text().isEmpty();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return text->toPlainText().isEmpty();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return text->toPlainText().isEmpty();
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentIndex() < 0 && combo->currentText().isEmpty();
    return false;
}

bool isTextBox(const QWidget *widget)
{
    return qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

using Accept = std::function<bool(const QWidget *)>;

struct Placed
{
    QWidget *widget;
    QRect rect;
    /** For a list or a scrolled area that holds what is sought: what it holds, in its own reading order. */
    QList<QWidget *> inner;
};

QList<QWidget *> inReadingOrder(const QWidget *scope, const Accept &accept);

void collect(const QWidget *scope, const QWidget *parent, std::vector<Placed> &placed, const Accept &accept)
{
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || !widget->isVisibleTo(parent) || qobject_cast<Overlay *>(widget)
            || widget->objectName() == QLatin1String(ringName))
            continue;
        const QRect rect(widget->mapTo(scope, QPoint(0, 0)), widget->size());
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
            // What stands in a list or a scrolled area keeps its place among the others, however far it is
            // scrolled: it is ordered inside the area, and the area among the rest. A list that holds fields (its
            // cells' editors) is no stop itself: its fields are.
            QList<QWidget *> inner = inReadingOrder(area->viewport(), accept);
            if (!inner.isEmpty())
                placed.push_back({widget, rect, std::move(inner)});
            else if (accept(widget))
                placed.push_back({widget, rect, {}});
            continue;
        }
        if (accept(widget))
            placed.push_back({widget, rect, {}});
        collect(scope, widget, placed, accept);
    }
}

/** Row by row, each row left to right, as they stand on screen (the cells of a table are made in any order): a
    widget that overlaps the vertical span of a row's first widget by half its own height or more shares its row. */
QList<QWidget *> inReadingOrder(const QWidget *scope, const Accept &accept)
{
    std::vector<Placed> placed;
    collect(scope, scope, placed, accept);
    std::stable_sort(
        placed.begin(), placed.end(), [](const Placed &a, const Placed &b) { return a.rect.top() < b.rect.top(); });
    QList<QWidget *> ordered;
    for (std::size_t start = 0; start < placed.size();) {
        const QRect first = placed[start].rect;
        std::size_t end = start + 1;
        for (; end < placed.size(); ++end) {
            const QRect &rect = placed[end].rect;
            const int overlap = std::min(first.bottom(), rect.bottom()) - std::max(first.top(), rect.top()) + 1;
            if (2 * overlap < std::min(first.height(), rect.height()))
                break;
        }
        std::stable_sort(placed.begin() + std::ptrdiff_t(start), placed.begin() + std::ptrdiff_t(end),
            [](const Placed &a, const Placed &b) { return a.rect.left() < b.rect.left(); });
        for (std::size_t i = start; i < end; ++i) {
            if (placed[i].inner.isEmpty())
                ordered.append(placed[i].widget);
            else
                ordered.append(placed[i].inner);
        }
        start = end;
    }
    return ordered;
}

bool isFormField(const QWidget *widget)
{
    return isField(widget) && takesTab(widget);
}

/** Whether a field of the form stands in the rows of a list (the cells of a table, the fields of a ticked card). */
bool fieldsInRows(const QWidget *form, const QList<QWidget *> &fields)
{
    for (const QWidget *field : fields) {
        for (const QWidget *holder = field->parentWidget(); holder && holder != form; holder = holder->parentWidget())
            if (qobject_cast<const QAbstractItemView *>(holder))
                return true;
    }
    return false;
}

bool movesToNextField(const QWidget *form, const QList<QWidget *> &fields)
{
    const QVariant said = form->property(nextFieldProperty);
    if (said.isValid())
        return said.toBool();
    return fields.size() > 2 || fieldsInRows(form, fields);
}

/** Brings the widget into sight in every list and scrolled area that holds it, as the toolkit's Tab does. */
void bringIntoSight(QWidget *widget)
{
    for (QWidget *holder = widget->parentWidget(); holder && !holder->isWindow(); holder = holder->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(holder)) {
            // The whole widget: QScrollArea::ensureWidgetVisible brings only a text field's cursor into sight.
            if (!scroll->widget() || !scroll->widget()->isAncestorOf(widget))
                continue;
            const QRect at(widget->mapTo(scroll->widget(), QPoint(0, 0)), widget->size());
            const auto reach = [](QScrollBar *bar, int start, int end, int shown) {
                if (end >= bar->value() + shown)
                    bar->setValue(end - shown + 1);
                if (start < bar->value())
                    bar->setValue(start);
            };
            reach(scroll->verticalScrollBar(), at.top(), at.bottom(), scroll->viewport()->height());
            reach(scroll->horizontalScrollBar(), at.left(), at.right(), scroll->viewport()->width());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(holder)) {
            const QPoint at = widget->mapTo(view->viewport(), widget->rect().center());
            if (const QModelIndex index = view->indexAt(at); index.isValid())
                view->scrollTo(index);
        }
    }
}

/** The ring drawn by the style sheet around the widget that the keyboard reached; it takes no mouse press. */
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

QAbstractButton *primaryIn(const QWidget *scope, bool enabledOnly = true)
{
    if (!scope)
        return nullptr;
    for (QAbstractButton *button : scope->findChildren<QAbstractButton *>()) {
        if (isPrimary(button) && (button->isEnabled() || !enabledOnly) && button->isVisibleTo(scope->window()))
            return button;
    }
    return nullptr;
}

class Keyboard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusOut:
            focusOut(widget, static_cast<QFocusEvent *>(event)->reason());
            return false;
        case QEvent::FocusIn:
            focusIn(widget, static_cast<QFocusEvent *>(event)->reason());
            return false;
        case QEvent::KeyPress:
            break;
        default:
            return false;
        }
        // A key that a child refused reaches its parents too; it was decided on at the child.
        const QWidget *focus = QApplication::focusWidget();
        if (focus && focus != widget && widget->isAncestorOf(focus))
            return false;
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        // A Tab that the toolkit handles (outside every form) shows the ring too.
        _byKeyboard = keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab;
        const bool spent = keyPress(widget, keyEvent);
        if (spent)
            _byKeyboard = false;
        return spent;
    }

private:
    void focusOut(QWidget *widget, Qt::FocusReason reason)
    {
        // The toolkit moves the focus of a widget that is disabled or hidden on to the next one in its chain, as
        // if by Tab; the next one may be a button that the following Enter presses.
        _handedOn = nullptr;
        if (!_moving && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            && (!widget->isEnabled() || !widget->isVisible()))
            _handedOn = formOf(widget);
    }

    void focusIn(QWidget *widget, Qt::FocusReason reason)
    {
        if (widget->isWindow())
            return;
        if (QPointer<QWidget> form = std::exchange(_handedOn, nullptr); form && form->isVisible()) {
            // Not to the next button: to the form itself (a sheet's scrim takes it), where Enter presses nothing
            // that the user did not reach.
            QWidget *holder = form;
            if (Overlay *overlay = Overlay::of(form))
                holder = overlay;
            if (holder != widget) {
                _moving = true;
                holder->setFocus(Qt::OtherFocusReason);
                _moving = false;
                return;
            }
        }
        // Only a move by the keyboard shows the ring: the first focus of a shown window also comes "by Tab".
        const bool byKeyboard = _byKeyboard && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            && !qobject_cast<Overlay *>(widget);
        _byKeyboard = false;
        if (FocusRing *ring = ringOf(widget->window(), byKeyboard))
            ring->follow(byKeyboard ? widget : nullptr);
    }

    bool keyPress(QWidget *origin, QKeyEvent *event)
    {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        switch (event->key()) {
        case Qt::Key_Escape:
            return modifiers == Qt::NoModifier && escape(origin);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (modifiers == Qt::ControlModifier)
                return pressMain(origin);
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

    /** Ctrl+Enter: the main button of the form, from any of its widgets. */
    static bool pressMain(QWidget *origin)
    {
        QAbstractButton *primary = primaryAction(origin);
        return primary && press(primary);
    }

    bool enter(QWidget *origin)
    {
        // A list, a text box and an open drop-down keep Enter for themselves (a new line in a text box).
        if (qobject_cast<QAbstractItemView *>(origin) || isTextBox(origin))
            return false;
        // Enter on a button presses it, as Space does.
        if (auto *button = qobject_cast<QAbstractButton *>(origin))
            return press(button);
        // Enter in a search field is the search's own; it saves nothing.
        if (isSearchField(origin))
            return false;
        QWidget *form = formOf(origin);
        if (!form)
            return false;
        const QList<QWidget *> fields = fieldsOf(form);
        const QList<QWidget *> around
            = inReadingOrder(form, [origin](const QWidget *widget) { return widget == origin || isFormField(widget); });
        const qsizetype at = around.indexOf(origin);
        if (movesToNextField(form, fields)) {
            // The key is spent either way: it never reaches a button the user did not choose.
            if (at + 1 < around.size())
                move(around.at(at + 1));
            else if (QAbstractButton *primary = primaryIn(form))
                move(primary);
            return true;
        }
        // A short form saves, once every field after this one holds something.
        for (qsizetype next = at + 1; next < around.size(); ++next) {
            if (isEmptyField(around.at(next))) {
                move(around.at(next));
                return true;
            }
        }
        if (QAbstractButton *primary = primaryIn(form))
            return press(primary);
        return false;
    }

    /** Moves the focus where the keyboard sent it, with the ring, and brings it into sight. */
    void move(QWidget *target, Qt::FocusReason reason = Qt::TabFocusReason)
    {
        _moving = true;
        _byKeyboard = true;
        target->setFocus(reason);
        _moving = false;
        bringIntoSight(target);
    }

    static bool press(QAbstractButton *button)
    {
        // A busy button takes no press; the key is spent all the same.
        if (auto *kitButton = qobject_cast<Button *>(button); kitButton && kitButton->isBusy())
            return true;
        button->click();
        return true;
    }

    /** Round the form in reading order; within an open sheet or dialog, never behind the scrim. */
    bool tab(QWidget *origin, bool backwards)
    {
        QWidget *scope = tabScopeOf(origin);
        if (!scope)
            return false;
        // The origin stands in the order even when it takes no Tab itself (a busy button that kept the focus).
        const QList<QWidget *> order
            = inReadingOrder(scope, [origin](const QWidget *widget) { return widget == origin || takesTab(widget); });
        const qsizetype count = order.size();
        const qsizetype at = order.indexOf(origin);
        QWidget *target = nullptr;
        if (at < 0) {
            // From outside the scope (behind the scrim, or from the sheet itself): its first or last stop.
            if (count > 0)
                target = backwards ? order.last() : order.first();
        } else {
            for (qsizetype step = 1; step < count && !target; ++step) {
                QWidget *candidate = order.at((at + (backwards ? count - step : step)) % count);
                if (takesTab(candidate))
                    target = candidate;
            }
        }
        if (target)
            move(target, backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }

    bool _byKeyboard = false;
    bool _moving = false;
    QPointer<QWidget> _handedOn;
};

} // namespace

void markPrimary(QAbstractButton *button, bool primary)
{
    button->setProperty(primaryProperty, primary);
}

bool isPrimary(const QWidget *widget)
{
    return widget && widget->property(primaryProperty).toBool();
}

namespace {

QAbstractButton *primaryOf(const QWidget *inside, bool enabledOnly)
{
    if (Overlay *overlay = topOverlay(inside))
        return primaryIn(overlay->content(), enabledOnly);
    if (QWidget *page = pageOf(inside))
        return primaryIn(page, enabledOnly);
    if (NavigationStack *stack = stackOf(inside))
        return primaryIn(stack->top(), enabledOnly);
    return inside ? primaryIn(inside->window(), enabledOnly) : nullptr;
}

} // namespace

QAbstractButton *primaryAction(const QWidget *inside)
{
    return primaryOf(inside, true);
}

QAbstractButton *mainButton(const QWidget *inside)
{
    return primaryOf(inside, false);
}

QWidget *formOf(const QWidget *inside)
{
    if (!inside)
        return nullptr;
    if (Overlay *overlay = topOverlay(inside))
        return overlay->content();
    if (QWidget *page = pageOf(inside))
        return page;
    return inside->window();
}

bool isField(const QWidget *widget)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return !edit->isReadOnly() && !isSearchField(edit);
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return !text->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    return qobject_cast<const QComboBox *>(widget);
}

QList<QWidget *> fieldsOf(const QWidget *form)
{
    return form ? inReadingOrder(form, isFormField) : QList<QWidget *>();
}

QList<QWidget *> tabStopsOf(const QWidget *form)
{
    if (!form)
        return {};
    const Overlay *overlay = Overlay::of(form);
    const QWidget *scope = overlay && overlay->content() == form ? overlay->panel() : form;
    return inReadingOrder(scope, takesTab);
}

bool entersMoveToNextField(const QWidget *form)
{
    return form && movesToNextField(form, fieldsOf(form));
}

void setEnterMovesToNextField(QWidget *form, bool moves)
{
    form->setProperty(nextFieldProperty, moves);
}

bool focusFirstField(QWidget *form)
{
    const QList<QWidget *> fields = fieldsOf(form);
    if (fields.isEmpty())
        return false;
    // A form whose only field is a search (a picker, a list) is read, not typed in: its focus stays where it was.
    const QList<QWidget *> typed = inReadingOrder(
        form, [](const QWidget *widget) { return takesTab(widget) && (isField(widget) || isSearchField(widget)); });
    typed.first()->setFocus(Qt::OtherFocusReason);
    bringIntoSight(typed.first());
    return true;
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
    // Installed last, so that it sees each event first: a stray press never reaches the keyboard's rules.
    installStrayInputGuard(application);
}

} // namespace ui
