/*
 * Keeps the window's pages in a QStackedLayout and pairs each with an Outcome, which is finished
 * whichever way the page leaves: popped, replaced, deleted from elsewhere or destroyed with the
 * stack. Changes run in two steps: add() or remove() edits the entries, then showTop() brings the
 * last entry forward, so replacing pages calls showTop() once, for the final one. While an
 * application object exists, awaiters resume from the event loop, after the stack has settled.
 */
#include "platform/ui/navigation_stack.h"

#include "platform/ui/keyboard.h"
#include "platform/ui/overlay.h"
#include "platform/ui/stray_input.h"

#include <QApplication>
#include <QStackedLayout>

namespace ui {

NavigationStack::NavigationStack(QWidget *parent) : QWidget(parent), _layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("navigationStack"));
    _layout->setContentsMargins(0, 0, 0, 0);
}

NavigationStack::~NavigationStack()
{
    // The pages die with the stack (they are its children); whoever awaits them hears none.
    for (auto &entry : _entries) {
        // The QWidget destructor deletes the child pages after _entries is gone, so their
        // destroyed signal must not reach pageDestroyed() by then.
        if (entry.page)
            disconnect(entry.page, nullptr, this, nullptr);
        entry.outcome.finish(std::nullopt);
    }
}

NavigationStack *NavigationStack::of(const QWidget *widget)
{
    // A stack passed in as the widget is skipped, so it finds the stack around it and not itself.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<NavigationStack *>(const_cast<QWidget *>(w)); stack && stack != widget)
            return stack;
        // A sheet or dialog belongs to the window, not to a page: look through its origin.
        if (auto *overlay = qobject_cast<Overlay *>(const_cast<QWidget *>(w)); overlay && overlay->origin())
            return of(overlay->origin());
    }
    // A widget outside every stack (the window itself) finds the window's first one.
    if (widget)
        return widget->window()->findChild<NavigationStack *>();
    return nullptr;
}

QCoro::Task<std::optional<QVariant>> NavigationStack::push(QWidget *page)
{
    // This copy shares its state with the entry's outcome, so the value can still be read after
    // remove() has erased the entry.
    const Outcome<QVariant> outcome = pushPage(page);
    co_return co_await outcome;
}

Outcome<QVariant> NavigationStack::pushPage(QWidget *page)
{
    Outcome<QVariant> outcome;
    add(page, outcome);
    showTop();
    return outcome;
}

void NavigationStack::add(QWidget *page, Outcome<QVariant> outcome)
{
    Q_ASSERT(page);
    // Read before the new page is shown, since covering the old page takes the focus away from it.
    if (!_entries.empty())
        _entries.back().focus = QApplication::focusWidget();
    _entries.push_back({page, std::move(outcome), {}, false});
    connect(page, &QObject::destroyed, this, &NavigationStack::pageDestroyed);
    // Adding the page to the layout makes it a child of this widget, which is how the stack comes
    // to own it.
    _layout->addWidget(page);
}

void NavigationStack::remove(std::size_t index, std::optional<QVariant> value)
{
    // The entry leaves the list first, so code reached from the steps below no longer finds the
    // page in the stack.
    Entry entry = std::move(_entries[index]);
    _entries.erase(_entries.begin() + std::ptrdiff_t(index));
    if (QWidget *page = entry.page) {
        disconnect(page, nullptr, this, nullptr);
        // Overlays are children of the window, not of the page, so they would stay open over the
        // next page if not closed here.
        Overlay::closeOpenedFrom(page);
        page->hide();
        _layout->removeWidget(page);
        page->deleteLater();
    }
    entry.outcome.finish(std::move(value));
}

void NavigationStack::showTop()
{
    QWidget *page = top();
    if (!page)
        return;
    _layout->setCurrentWidget(page);
    noteAppeared(page);
    // The focus pointer is null for a new page, but also when the remembered widget was deleted
    // since. In that second case shown is already true, so the first field is not focused either.
    Entry &entry = _entries.back();
    // Back on a page, the focus is where it was; a new page to type in takes the typing in its first field.
    if (entry.focus)
        entry.focus->setFocus(Qt::OtherFocusReason);
    else if (!entry.shown && page->isVisible())
        focusFirstField(page);
    entry.shown = true;
    Q_EMIT topChanged(page);
}

void NavigationStack::pageDestroyed(QObject *page)
{
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        // A QPointer is cleared before destroyed() is emitted, so the entry is normally recognised
        // by its null page.
        if (_entries[i].page == nullptr || _entries[i].page == page) {
            const bool wasTop = i + 1 == _entries.size();
            Outcome<QVariant> outcome = _entries[i].outcome;
            _entries.erase(_entries.begin() + std::ptrdiff_t(i));
            outcome.finish(std::nullopt);
            // Deleting a covered page changes nothing on screen. With three entries, only i = 2
            // gives 2 + 1 == 3 and shows the page beneath.
            if (wasTop)
                showTop();
            return;
        }
    }
}

bool NavigationStack::pop(std::optional<QVariant> value)
{
    if (!canPop())
        return false;
    remove(_entries.size() - 1, std::move(value));
    showTop();
    return true;
}

bool NavigationStack::popPage(const QWidget *inside, std::optional<QVariant> value)
{
    QWidget *page = top();
    // A page that is already covered cannot pop the one above it. The equality test is needed
    // because isAncestorOf() is false for the widget itself.
    if (!page || !inside || !(page == inside || page->isAncestorOf(inside)))
        return false;
    return pop(std::move(value));
}

void NavigationStack::replaceTop(QWidget *page)
{
    if (!_entries.empty())
        remove(_entries.size() - 1, std::nullopt);
    add(page, {});
    showTop();
}

void NavigationStack::replaceAll(QWidget *page)
{
    Overlay::closeAll(window());
    // Goes from the top down and includes the last page, which pop() would refuse to remove.
    while (!_entries.empty())
        remove(_entries.size() - 1, std::nullopt);
    add(page, {});
    showTop();
}

QWidget *NavigationStack::top() const
{
    return _entries.empty() ? nullptr : _entries.back().page.data();
}

QList<QWidget *> NavigationStack::pages() const
{
    QList<QWidget *> pages;
    for (const auto &entry : _entries)
        pages.append(entry.page);
    return pages;
}

bool goBack(const QWidget *inside)
{
    auto *stack = NavigationStack::of(inside);
    if (!stack)
        return false;
    // From a sheet or dialog, the page is the one that opened it.
    const QWidget *from = inside;
    // The content of an overlay is not inside any page, so popPage() needs the origin to match the
    // top page. Popping that page then closes the overlay through remove(); a null origin pops
    // nothing.
    if (auto *overlay = Overlay::of(inside))
        from = overlay->origin();
    return stack->popPage(from);
}

} // namespace ui
