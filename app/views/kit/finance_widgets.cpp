/*
 * Builds the shared pieces of the money screens and runs the dialogue that chooses a period.
 * FinanceScrollArea drives a header and a list from one scroll bar: scrolling, resizing and header
 * changes all lead to relayout, which places both. moneyBody joins the header column, the list and
 * the pull-to-refresh wrapper into one view. The card builders hand out, through reference
 * parameters, the labels whose text is set later. choosePeriod is a coroutine that waits for the
 * sheet, then where needed for its destruction and a picker, and checks after each wait that the
 * origin widget still exists.
 */
#include "app/views/kit/finance_widgets.h"

#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/kit.h"
#include "platform/ui/list_view.h"
#include "platform/ui/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// Both widgets become children of the viewport, which then owns them. The list's vertical bar is
// hidden but still in use: relayout sets the list's inner offset through it. Nothing is placed
// here; the first show or resize does that.
FinanceScrollArea::FinanceScrollArea(QWidget *header, QListView *list, int rowHeight)
    : _header(header), _list(list), _rowHeight(rowHeight)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    header->setParent(viewport());
    list->setParent(viewport());
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wheel input reaches the list's viewport first, so the filter sits there and not on the list.
    list->viewport()->installEventFilter(this);
    header->installEventFilter(this);
    verticalScrollBar()->setSingleStep(40);
}

// Places the header at minus the scroll offset and the list under it. Once the list's top would
// pass the viewport's top, the list stays put and its own content scrolls instead. Call it after
// the model's row count changes, as nothing here listens to the model.
void FinanceScrollArea::relayout()
{
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int headerHeight
        = _header->hasHeightForWidth() ? _header->heightForWidth(width) : _header->sizeHint().height();
    const int rows = _list->model() ? _list->model()->rowCount() : 0;
    const int listHeight = rows * _rowHeight;
    const int total = headerHeight + listHeight + (rows > 0 ? bottomSpace : 0);
    QScrollBar *bar = verticalScrollBar();
    // A smaller range can pull the bar's value down, which enters relayout again through
    // scrollContentsBy. The offset is therefore read afterwards, when it is within the range.
    bar->setRange(0, std::max(0, total - height));
    bar->setPageStep(height);
    const int offset = bar->value();
    _header->setGeometry(0, -offset, width, headerHeight);

    _list->setVisible(rows > 0);
    if (rows == 0)
        return;
    // Take a header of 300, 50 rows of 124 (6200) and a viewport of 800. At offset 1000 the top is
    // -700, so inner is 700 and y is 0: the list fills the viewport. At the end, offset 5724,
    // inner stops at 5400 and y is -24, which uncovers the bottom space.
    const int shownHeight = std::min(listHeight, std::max(height, 1));
    const int maxInner = listHeight - shownHeight;
    const int top = headerHeight - offset;
    int inner = 0;
    int y = top;
    if (top < 0) {
        inner = std::min(-top, maxInner);
        y = top + inner;
    }
    _list->setGeometry(0, y, width, shownHeight);
    QScrollBar *innerBar = _list->verticalScrollBar();
    // The range comes first because the list's own range may still belong to an earlier layout and
    // would clamp the value.
    innerBar->setRange(0, maxInner);
    innerBar->setValue(inner);
}

void FinanceScrollArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void FinanceScrollArea::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    relayout();
}

bool FinanceScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _list->viewport() && event->type() == QEvent::Wheel) {
        // The rows scroll with the whole column: the wheel turns the column's scroll bar (and the pull).
        QCoreApplication::sendEvent(viewport(), event);
        // Were the event passed on, the list would also scroll itself and its inner offset would
        // no longer match the column's.
        return true;
    }
    // The filter runs before the list handles its resize, so the call is queued to come after it.
    // Setting an unchanged size sends no further resize, so this settles.
    if (watched == _list->viewport() && event->type() == QEvent::Resize) {
        // The list lays its rows out on resize and would reset its own offset: set it again.
        QMetaObject::invokeMethod(
            this, [this] { relayout(); }, Qt::QueuedConnection);
    }
    // The header is in no layout of this class, so a new height, for instance after a block is
    // shown or hidden, takes effect only through relayout.
    if (watched == _header && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(
            this, [this] { relayout(); }, Qt::QueuedConnection);
    return QAbstractScrollArea::eventFilter(watched, event);
}

namespace finance {

// The blocks pass to the header's column and the delegate to the list, while the model gets no new
// owner. The returned view has no parent yet: the caller has to place it.
MoneyBody moneyBody(const QString &prefix, const QList<QWidget *> &blocks, QAbstractItemModel *model,
    ui::ItemDelegate *delegate, ui::PullToRefresh::Refresh reload)
{
    MoneyBody parts;
    parts.view = new ui::AsyncValueView;
    parts.view->setObjectName(prefix + u"Body"_s);
    parts.view->setSpinnerColor(ui::color::brandGreen);

    auto *header = new QWidget;
    header->setObjectName(prefix + u"Content"_s);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(14);
    for (QWidget *block : blocks)
        column->addWidget(block);

    parts.list = new ui::ListView;
    parts.list->setObjectName(prefix + u"TransactionList"_s);
    parts.list->setModel(model);
    delegate->setParent(parts.list);
    parts.list->setItemDelegate(delegate);
    ui::setTransparentList(parts.list);

    // The row height is copied once, so the delegate's height must be final by now.
    parts.scroll = new FinanceScrollArea(header, parts.list, delegate->rowHeight());
    parts.scroll->setObjectName(prefix + u"Scroll"_s);
    auto *pull = new ui::PullToRefresh(parts.scroll);
    pull->setObjectName(prefix + u"Refresh"_s);
    pull->setIndicatorColor(ui::color::brandGreen);
    pull->setOnRefresh(std::move(reload));
    parts.view->setDataWidget(pull);
    return parts;
}

QWidget *summaryCard(
    const QString &objectName, const QString &label, const QString &icon, const QColor &colour, QLabel *&amount)
{
    QVBoxLayout *layout = nullptr;
    auto *frame = ui::card(objectName, {16, 16, 16, 16}, 6, &layout);
    layout->addWidget(new ui::IconDisc(icon, colour, 36));
    layout->addSpacing(4);
    layout->addWidget(ui::text(label, 13, QFont::Normal, ui::Tone::Grey));
    amount = ui::text(QString(), 19, QFont::Bold, ui::Tone::Ink);
    amount->setObjectName(objectName + u"Amount"_s);
    // Lets the label be narrower than its text; otherwise a long amount would widen its card and
    // upset the equal halves of summaryRow.
    amount->setMinimumWidth(0);
    amount->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(amount);
    return frame;
}

QWidget *summaryRow(QLabel *&income, QLabel *&expense)
{
    auto *summary = new QWidget;
    auto *row = new QHBoxLayout(summary);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(summaryCard(u"incomeCard"_s, u"Encaissements"_s, u"arrow_downward"_s, ui::color::green, income), 1);
    row->addWidget(summaryCard(u"expensesCard"_s, u"Dépenses"_s, u"arrow_upward"_s, ui::color::red, expense), 1);
    return summary;
}

QWidget *periodCard(QLabel *&label, std::function<void()> onChange)
{
    auto *frame = ui::card(u"currentFilter"_s);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 12, 8, 12);
    row->setSpacing(12);
    row->addWidget(new ui::IconDisc(u"calendar_month"_s, ui::color::brandGreen, 40));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::text(u"Période"_s, 12, QFont::Normal, ui::Tone::Grey));
    label = ui::text(QString(), 16, QFont::Bold, ui::Tone::Ink);
    label->setObjectName(u"periodLabel"_s);
    texts->addWidget(label);
    row->addLayout(texts, 1);
    auto *change = new ui::Button(u"Modifier"_s, ui::Button::Kind::Text);
    change->setObjectName(u"changePeriodButton"_s);
    change->setColor(ui::color::brandGreen);
    // The card is the connection's context, so the handler goes with it. onChange is connected
    // untested and must hold a callable.
    QObject::connect(change, &QPushButton::clicked, frame, std::move(onChange));
    row->addWidget(change);
    return frame;
}

QWidget *listHeader(QLabel *&count)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 6, 4, 0);
    row->addWidget(ui::text(u"Transactions"_s, 17, QFont::Bold, ui::Tone::Ink), 1);
    count = ui::text(QString(), 13, QFont::Normal, ui::Tone::Grey);
    count->setObjectName(u"transactionCount"_s);
    row->addWidget(count);
    return header;
}

QWidget *emptyState(const QString &objectName, const QString &icon, const QString &detail)
{
    QVBoxLayout *column = nullptr;
    auto *frame = ui::card(objectName, {16, 32, 16, 32}, 8, &column);
    column->addWidget(new ui::IconLabel(icon, ui::color::faintIcon, 48), 0, Qt::AlignHCenter);
    auto *heading = ui::text(u"Aucune transaction"_s, 16, QFont::DemiBold, ui::Tone::Ink);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto *text = ui::text(detail, 13, QFont::Normal, ui::Tone::Grey);
    text->setAlignment(Qt::AlignCenter);
    // Wrapping makes the card's height depend on its width, the case for which relayout asks
    // heightForWidth.
    text->setWordWrap(true);
    column->addWidget(text);
    return frame;
}

void setAmount(QLabel *label, const QString &full)
{
    label->setToolTip(full);
    label->setText(full);
}

// A QCoro task runs at once up to its first wait, so makeSheet is called while the caller's
// arguments still exist.
QCoro::Task<std::optional<FinancePeriod>> choosePeriod(
    QWidget *origin, const FinancePeriod &current, const PeriodSheetMaker &makeSheet, QDate lastDate)
{
    // Copied before the first wait: the caller's values may be gone when it ends.
    FinancePeriod period = current;
    const QPointer<QWidget> guard(origin);
    // The actions are needed to make the sheet they close, so they share a pointer filled in
    // afterwards. It clears itself when the sheet is destroyed, and a later call then does
    // nothing.
    auto inside = std::make_shared<QPointer<QWidget>>();
    std::array<std::function<void()>, 4> actions;
    for (int kind = 0; kind < 4; ++kind)
        actions.at(std::size_t(kind)) = [inside, kind] {
            if (*inside)
                ui::closeSheet(inside->data(), kind);
        };
    QWidget *sheet = makeSheet(std::move(actions));
    *inside = sheet;
    const QPointer<ui::BottomSheet> shown = ui::BottomSheet::open(origin, sheet);
    const ui::Outcome<QVariant> outcome = shown->outcome();
    const std::optional<int> chosen = ui::variantAs<int>(co_await outcome);
    // The result is the action's index, checked against 0 to 3 before it is cast to a
    // FinanceFilter.
    if (!guard || !chosen || *chosen < 0 || *chosen > 3)
        co_return std::nullopt;
    const auto kind = FinanceFilter(*chosen);
    const QTimeZone zone = period.selectedDay.timeZone();
    // This month and today apply at once; a picker opens once the sheet is gone, not over its last frames.
    if (kind == FinanceFilter::specificDay || kind == FinanceFilter::period) {
        // The sheet may already be destroyed here, and waiting for it would then never end.
        if (shown)
            co_await goneOf(shown.data());
        if (!guard)
            co_return std::nullopt;
    }
    switch (kind) {
    case FinanceFilter::month:
    case FinanceFilter::today:
        break;
    case FinanceFilter::specificDay: {
        ui::DatePickerOptions options;
        options.initialDate = period.selectedDay.date();
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = lastDate;
        options.locale = QLocale(QLocale::French, QLocale::France);
        const std::optional<QDate> picked = co_await ui::showDatePicker(origin, options);
        if (!guard || !picked)
            co_return std::nullopt;
        period.selectedDay = QDateTime(*picked, QTime(0, 0), zone);
        break;
    }
    case FinanceFilter::period: {
        ui::DateRangePickerOptions options;
        const QDate start = period.rangeStart.date();
        // A range from 10 May to 2 May opens as 10 May to 10 May.
        const QDate end = period.rangeEnd < period.rangeStart ? start : period.rangeEnd.date();
        options.initialRange = ui::DateRange {start, end};
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = lastDate;
        const std::optional<ui::DateRange> picked = co_await ui::showDateRangePicker(origin, options);
        if (!guard || !picked)
            co_return std::nullopt;
        period.rangeStart = QDateTime(picked->start, QTime(0, 0), zone);
        // The end is the first moment of the last day: 3 to 5 March is kept as 3 March 00:00 and 5
        // March 00:00.
        period.rangeEnd = QDateTime(picked->end, QTime(0, 0), zone);
        break;
    }
    }
    period.filter = kind;
    co_return period;
}

// The lambda keeps its own copy of the outcome, as the local one is gone when the signal comes.
// The object must be alive at the call.
ui::Outcome<bool> goneOf(QObject *object)
{
    ui::Outcome<bool> gone;
    QObject::connect(object, &QObject::destroyed, [gone]() mutable { gone.finish(true); });
    return gone;
}

} // namespace finance
