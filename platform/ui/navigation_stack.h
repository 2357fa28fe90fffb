#pragma once
// The main window's page stack: pages pushed over one another, the top one shown, each giving a value back to
// whoever pushed it when it is popped.
//
//     auto *stack = ui::NavigationStack::of(this);
//     const std::optional<bool> changed = co_await stack->pushFor<bool>(new EditPage(id));
//     if (!self) co_return;
//     ...   // and in EditPage, once saved: ui::NavigationStack::of(this)->pop(true);
//
// Popped and replaced pages are deleted (deleteLater), and whoever awaits them gets none unless pop() carried a
// value. replaceAll() also closes every sheet and dialog open over the window. A new page to type in opens with its
// first field focused; a page shown again gets back the focus it had; input begun before a page was shown does
// nothing in it (ui::noteAppeared).

#include "platform/ui/outcome.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>
#include <vector>

class QStackedLayout;

namespace ui {

class NavigationStack : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationStack(QWidget *parent = nullptr);
    ~NavigationStack() override;

    /** The stack that hosts the widget's page (the nearest one above it), or nullptr. */
    static NavigationStack *of(const QWidget *widget);

    /** Shows the page over the others and gives the value it is popped with, or none when it goes otherwise.
        The stack owns the page. */
    QCoro::Task<std::optional<QVariant>> push(QWidget *page);
    /** As push(), the value taken as a T (none when it holds something else). */
    template<class T> QCoro::Task<std::optional<T>> pushFor(QWidget *page)
    {
        const Outcome<QVariant> outcome = pushPage(page);
        co_return variantAs<T>(co_await outcome);
    }
    /** Shows the page over the others without waiting for it; gives what push() would await. */
    Outcome<QVariant> pushPage(QWidget *page);

    /** Removes the top page, handing the value to its awaiter; false (and nothing happens) with one page or none. */
    bool pop(std::optional<QVariant> value = std::nullopt);
    /** Removes the widget's page when it is the top one. */
    bool popPage(const QWidget *inside, std::optional<QVariant> value = std::nullopt);
    bool canPop() const { return _entries.size() > 1; }
    /** Puts the page in place of the top one, whose awaiter gets none. */
    void replaceTop(QWidget *page);
    /** Makes the page the only one: every other page goes (their awaiters get none), and every sheet and dialog
        open over the window is closed. */
    void replaceAll(QWidget *page);

    QWidget *top() const;
    int depth() const { return int(_entries.size()); }
    QList<QWidget *> pages() const;

Q_SIGNALS:
    /** After every change of the top page. */
    void topChanged(QWidget *top);

private:
    struct Entry
    {
        QPointer<QWidget> page;
        Outcome<QVariant> outcome;
        QPointer<QWidget> focus;
        bool shown = false;
    };

    void add(QWidget *page, Outcome<QVariant> outcome);
    void remove(std::size_t index, std::optional<QVariant> value);
    void showTop();
    void pageDestroyed(QObject *page);

    QStackedLayout *_layout;
    std::vector<Entry> _entries;
};

/** The back action of a page: pops the page that holds the widget, without a value, when it can be popped. */
bool goBack(const QWidget *inside);

} // namespace ui
