/*
 * Lists the purchase orders that pass a date filter and a status filter. showOrders() is the one
 * place that redraws: it takes the provider's state, the clock and _filters, works out which
 * positions of the list to show, and hands list and positions to the model. The provider's watch,
 * the status chips, the date dialogs and the finished reading of the order dates all lead to it.
 * The dialogs are coroutines that change _filters only once a choice is made. Rows are painted by
 * a delegate from the model's roles, and a pressed row is mapped back to its order through the
 * same positions.
 */
#include "app/views/store/product_orders_page.h"

#include "app/providers/store/product_order_provider.h"
#include "app/views/kit/finance_figures.h"
#include "app/views/kit/finance_filter.h"
#include "app/views/kit/kit.h"
#include "app/views/store/add_product_order_page.h"
#include "app/views/store/choice_chip.h"
#include "app/views/store/product_order_details_page.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTimer>

using namespace Qt::StringLiterals;

namespace {

/** One status of the list: its key (none: every status), its chip, its row label and its colour. */
struct StatusLook
{
    std::optional<QString> key;
    QString chip;
    QColor color;
};

const QList<StatusLook> &statusChips()
{
    // The order counts: _buildStatusChips() creates the chips in this order and showOrders() pairs
    // chip and entry by position. The list is built once, so references to it stay valid.
    static const QList<StatusLook> looks {{std::nullopt, u"Toutes"_s, ui::color::brandGreen},
        {u"pending"_s, u"En attente"_s, ui::color::amber}, {u"received"_s, u"Reçue"_s, ui::color::blue},
        {u"checked"_s, u"Contrôlée"_s, ui::color::green}};
    return looks;
}

/** A row's status label and colour: the chip's for the known keys, "—" without one, the key itself otherwise. */
std::pair<QString, QColor> rowStatus(const std::optional<QString> &status)
{
    // An absent status must leave before the loop. The first entry's key is also absent, and two
    // empty optionals compare equal, so the row would otherwise be labelled "Toutes".
    if (!status)
        return {u"—"_s, ui::color::grey};
    for (const StatusLook &look : statusChips())
        if (look.key == status)
            return {look.chip, look.color};
    // A key outside the list is shown as it came, so an order with status "lost" gets a grey
    // "lost" pill.
    return {*status, ui::color::grey};
}

/** A row: the truck in a light green circle, the date over the second line, the status pill over the total. */
class ProductOrderTile : public ui::ItemDelegate
{
public:
    explicit ProductOrderTile(QObject *parent) : ItemDelegate(parent)
    {
        setRowHeight(76);
        setDivider(ui::color::lightLine, 72, 16);
    }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view paints its rows with one painter, so the pen, brush, fonts and render hint
        // changed here are put back by restore() before the next row.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect box = option.rect.adjusted(16, 0, -16, 0);
        const QRectF disc(box.left(), box.center().y() - 20, 40, 40);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::color::lightGreen);
        painter->drawEllipse(disc);
        ui::drawIcon(*painter, disc.adjusted(10, 10, -10, -10), u"local_shipping"_s, ui::color::green);

        const QString status = index.data(ProductOrderListModel::StatusRole).toString();
        const QColor color = index.data(ProductOrderListModel::StatusColorRole).value<QColor>();
        const QString total = index.data(ProductOrderListModel::TotalRole).toString();
        const QFont pillFont = ui::font(ui::textStyle::caption.pixelSize, QFont::DemiBold);
        const QFont totalFont = ui::font(ui::textStyle::value);
        const int pillWidth = QFontMetrics(pillFont).horizontalAdvance(status) + 16;
        // The right-hand column is as wide as the wider of pill and total, and the texts on the
        // left get the rest. In a row 360 wide starting at 0, box.right() is 343 and textLeft is
        // 16 + 40 + 14 = 70; with a pill of 76 and a total of 90, trailing is 90 and textWidth is
        // 343 - 90 - 12 - 70 = 171.
        const int trailing = std::max(pillWidth, QFontMetrics(totalFont).horizontalAdvance(total));
        // The pill runs from 22 to 2 pixels above the centre and the total starts 2 below it,
        // which leaves 4 pixels between them.
        const QRectF pill(box.right() - pillWidth, box.center().y() - 22, pillWidth, 20);
        painter->setBrush(ui::withAlpha(color, 0.12));
        painter->drawRoundedRect(pill, ui::radius::field, ui::radius::field);
        painter->setPen(color);
        painter->setFont(pillFont);
        painter->drawText(pill, Qt::AlignCenter, status);
        painter->setPen(ui::color::ink);
        painter->setFont(totalFont);
        painter->drawText(QRect(box.right() - trailing, box.center().y() + 2, trailing, 20),
            Qt::AlignRight | Qt::AlignVCenter, total);

        const int textLeft = int(disc.right()) + 14;
        const int textWidth = box.right() - trailing - 12 - textLeft;
        painter->setFont(ui::font(ui::textStyle::emphasis));
        painter->drawText(QRect(textLeft, box.center().y() - 22, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
            index.data().toString());
        painter->setPen(ui::color::grey);
        painter->setFont(ui::font(ui::textStyle::small));
        // The small font has to be set on the painter first, since the metrics that decide where
        // to cut the line are taken from painter->font().
        const QString subtitle
            = QFontMetrics(painter->font())
                  .elidedText(index.data(ProductOrderListModel::SubtitleRole).toString(), Qt::ElideRight, textWidth);
        painter->drawText(
            QRect(textLeft, box.center().y() + 2, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
        painter->restore();
    }
};

/** The sheet of the three date filters; a press closes it with the kind chosen. */
QWidget *dateFilterSheet(FinanceFilter current)
{
    struct Choice
    {
        FinanceFilter kind;
        QString icon;
        QString title;
    };
    const std::array<Choice, 3> choices {{{FinanceFilter::today, u"today"_s, u"Aujourd'hui"_s},
        {FinanceFilter::specificDay, u"calendar_month"_s, u"Un jour précis"_s},
        {FinanceFilter::period, u"date_range"_s, u"Une période"_s}}};
    auto *sheet = new QWidget;
    sheet->setObjectName(u"dateFilterSheet"_s);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(10);
    column->addWidget(ui::text(u"Filtrer par date"_s, ui::textStyle::sheetTitle));
    // Each press handler copies the kind, because the array is gone by the time the sheet is
    // pressed. The kind travels as an int, the result type _openDateFilterSheet() awaits. When the
    // current filter is none of the three, no option is marked.
    for (const Choice &choice : choices)
        column->addWidget(new FilterOption(choice.icon, choice.title, QString(), choice.kind == current,
            [sheet, kind = choice.kind] { ui::closeSheet(sheet, int(kind)); }));
    return sheet;
}

/** The local day of a server date, as the filter reads it, written as formatDate writes a day. */
QString localDayText(const std::optional<QString> &date)
{
    // The day is taken after conversion to local time: an instant of 23:30 UTC on 14-06-2024 reads
    // 15-06-2024 on a device two hours ahead. A date that cannot be read goes to formatDate() in
    // its raw form.
    const std::optional<QDateTime> read = finance::readDate(date, QTimeZone::systemTimeZone());
    if (!read)
        return formatDate(date);
    return read->toLocalTime().toString(u"dd-MM-yyyy"_s);
}

} // namespace

// Both lists change inside one reset, because the rows are positions in the orders and mean
// nothing against another list. Each position must lie within `orders`, as orderAt() does no check
// of its own. With rows {0, 3}, the model has two rows and row 1 is orders[3].
void ProductOrderListModel::setOrders(QList<ProductOrder> orders, QList<int> rows)
{
    beginResetModel();
    _orders = std::move(orders);
    _rows = std::move(rows);
    endResetModel();
}

int ProductOrderListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows, so a valid parent reports none.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant ProductOrderListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index that is out of range or has a parent before orderAt() uses its row
    // unchecked.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProductOrder &order = orderAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return localDayText(order.orderDate);
    // Absent lines count as an empty list, while an absent currency or rate shows a dash, so the
    // line keeps its three parts.
    case SubtitleRole:
        return store::countText(order.lines.value_or(QList<ProductOrderLine>()).size(), u"produit"_s) + u" · "_s
            + order.currency.value_or(u"—"_s) + u" · taux "_s
            + (order.exchangeRate ? store::twoDecimals(*order.exchangeRate) : u"—"_s);
    case StatusRole:
        return rowStatus(order.status).first;
    case StatusColorRole:
        return rowStatus(order.status).second;
    case TotalRole:
        return store::twoDecimals(store::purchaseTotal(order)) + u' ' + order.currency.value_or(QString());
    default:
        return {};
    }
}

// The initialisers call _clock rather than the parameter, which has been moved from. This relies
// on _clock being declared before _filters and _dates in the class. The zone given to _dates is
// the one at construction; showOrders() compares it with the current one.
ProductOrdersPage::ProductOrdersPage(std::function<QDateTime()> clock, QWidget *parent)
    : QWidget(parent)
    , _clock(std::move(clock))
    , _filters(store::OrderFilters::initial(_clock()))
    , _dates(
          this,
          [zone = _clock().timeZone()](const QList<ProductOrder> &orders) { return store::OrderDates(orders, zone); },
          [this] { showOrders(); })
{
    setObjectName(u"productOrdersPage"_s);
    ui::fillBackground(this, ui::color::background);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());

    auto *content = new QWidget(this);
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 8, 0, 0);
    body->setSpacing(10);
    auto *filters = new QVBoxLayout;
    filters->setContentsMargins(16, 0, 16, 0);
    filters->setSpacing(10);
    filters->addWidget(_buildDateFilterCard());
    filters->addWidget(_buildStatusChips());
    auto *heading = new QHBoxLayout;
    heading->addWidget(ui::text(u"Commandes"_s, ui::textStyle::sectionTitle));
    heading->addStretch(1);
    _countText = ui::text(QString(), ui::textStyle::label, ui::Tone::Grey);
    _countText->setObjectName(u"orderCount"_s);
    heading->addWidget(_countText);
    filters->addLayout(heading);
    body->addLayout(filters);

    _list = new ui::ListView(content);
    _list->setObjectName(u"orderList"_s);
    // showOrders() and openOrder() cast the view's model back to this type, so another model
    // cannot be set here without changing them.
    _list->setModel(new ProductOrderListModel(_list));
    _list->setItemDelegate(new ProductOrderTile(_list));
    // On the page's own grey, down to the bottom of the window.
    ui::fillViewport(_list, ui::color::background);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex &index) { openOrder(index); });
    auto *refresh = new ui::PullToRefresh(_list);
    // The callback only hands over the running load. The new orders reach the page through the
    // provider's watch.
    refresh->setOnRefresh([] { return productOrderProvider().getAllProductOrders(); });
    body->addWidget(refresh, 1);
    // Over the empty list rather than in its place: the list can always be pulled down to reload.
    _emptyState = _buildEmptyState();
    // Presses and drags pass through the overlay to the viewport beneath; otherwise it would take
    // the pull gesture itself.
    _emptyState->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A layout on the viewport keeps the overlay at the viewport's size when the window changes.
    auto *over = new QVBoxLayout(_list->viewport());
    over->setContentsMargins(0, 0, 0, 0);
    over->addWidget(_emptyState);

    _body = new ui::AsyncValueView(this);
    _body->setObjectName(u"orderBody"_s);
    _body->setSpinnerColor(ui::color::green);
    _body->setDataWidget(content);
    column->addWidget(_body, 1);

    // Must stay last: showOrders() uses the list, the labels, the chips, the overlay and _body, so
    // all of them have to exist before a state can arrive.
    state::watchNow(productOrderProvider(), this, [this](const ProductOrderNotifier::State &) { showOrders(); });
}

QWidget *ProductOrdersPage::buildAppBar()
{
    auto *bar = new QWidget(this);
    ui::fillBackground(bar, ui::color::white);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(new BackButtonWidget(bar));
    row->addWidget(ui::text(u"Commandes"_s, ui::textStyle::pageTitle), 1);
    auto *refresh = new RoundIconButton(
        u"refresh"_s, [] { productOrderProvider().getAllProductOrders(); }, bar);
    refresh->setObjectName(u"refreshButton"_s);
    row->addWidget(refresh);
    auto *add = new RoundIconButton(
        u"add"_s,
        [this] {
            // The stack is looked up at the press, not while the page is being built. Outside a
            // stack the press does nothing.
            if (auto *stack = ui::NavigationStack::of(this))
                stack->pushPage(new AddProductOrderPage);
        },
        bar);
    add->setObjectName(u"newOrderButton"_s);
    row->addWidget(add);
    return bar;
}

QWidget *ProductOrdersPage::_buildDateFilterCard()
{
    QFrame *card = ui::card(u"dateFilterCard"_s, ui::CardLook::Compact);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 8, 10);
    row->setSpacing(12);
    row->addWidget(new ui::IconLabel(u"calendar_today"_s, ui::color::green, 22, card));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::text(u"Période"_s, ui::textStyle::small, ui::Tone::Grey));
    // Created empty; showOrders() writes the period's label each time it redraws.
    _dateLabel = ui::text(QString(), ui::textStyle::emphasis);
    _dateLabel->setObjectName(u"dateFilterLabel"_s);
    texts->addWidget(_dateLabel);
    row->addLayout(texts, 1);
    auto *change = new ui::Button(u"Modifier"_s, ui::Button::Kind::Text, card);
    change->setObjectName(u"changeDateFilterButton"_s);
    change->setColor(ui::color::green);
    connect(change, &QPushButton::clicked, this, [this] { _openDateFilterSheet(); });
    row->addWidget(change);
    return card;
}

QWidget *ProductOrdersPage::_buildStatusChips()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const StatusLook &look : statusChips()) {
        auto *chip = new ChoiceChip(
            look.chip, look.color, u"statusChip:"_s + look.chip,
            [this, key = look.key] {
                // The filter is set before the redraw, which reads it both to choose the rows and
                // to mark the selected chip. The key is a copy held by the handler.
                _filters.status = key;
                showOrders();
            },
            box);
        row->addWidget(chip);
        // Kept as QLabel pointers; showOrders() casts them back to ChoiceChip, which holds because
        // nothing else is appended.
        _chips << chip;
    }
    row->addStretch(1);
    return box;
}

QWidget *ProductOrdersPage::_buildEmptyState()
{
    auto *empty = new ui::EmptyState(this);
    empty->setObjectName(u"emptyOrders"_s);
    empty->setIcon(u"local_shipping"_s, ui::color::grey, 64);
    empty->setText(u"Aucune commande"_s);
    empty->addAction(ui::text(u"Aucune commande pour ces filtres."_s, ui::textStyle::label, ui::Tone::Grey));
    return ui::centred(empty);
}

// Takes no arguments and reads the state, clock and filters afresh, so it can be called after any
// change, in any order.
void ProductOrdersPage::showOrders()
{
    const ProductOrderNotifier::State &value = productOrderProvider().state();
    // Read once, so that the rows and the period's label count from the same moment even around
    // midnight.
    const QDateTime now = _clock();
    QList<ProductOrder> orders;
    QList<int> shown;
    if (const QList<ProductOrder> *list = value.valueOrNull()) {
        // While the dates are not ready, the rows, count, label and chips of the previous pass
        // stay on screen together.
        const store::OrderDates *dates = _dates.forList(*list);
        if (!dates)
            return; // read on a worker; showOrders() comes back once they are
        orders = *list;
        // The prepared dates hold only for the zone they were read in. If the device has moved
        // from UTC+1 to UTC+2 since the page opened, the zones differ and the overload without
        // prepared dates is used.
        shown = dates->zone == now.timeZone() ? store::filterOrders(orders, *dates, _filters, now)
                                              : store::filterOrders(orders, _filters, now);
    } else {
        // Nothing of the replaced list is kept: its last copy is then let go off this thread.
        _dates.clear();
    }
    static_cast<ProductOrderListModel *>(_list->model())->setOrders(orders, shown);
    // Counts the orders that pass the filters, not the whole list: 3 shown out of 40 count as 3.
    _countText->setText(store::countText(shown.size(), u"commande"_s));
    _dateLabel->setText(filterLabel(_filters.period, now));
    // Chip and entry share a position. With no status chosen, both keys are empty and equal, so
    // "Toutes" is the one selected.
    for (int index = 0; index < _chips.size(); ++index)
        static_cast<ChoiceChip *>(_chips[index])->setSelected(statusChips()[index].key == _filters.status);
    _emptyState->setVisible(shown.isEmpty());
    // The test answers false for every list, even an empty one, leaving the page's own overlay to
    // announce that there are no orders.
    _body->showValue(value, [](const QList<ProductOrder> &) { return false; });
}

// The button's handler drops the returned task, yet the coroutine runs on, so it has to handle the
// page's disappearance and its own exceptions.
QCoro::Task<> ProductOrdersPage::_openDateFilterSheet()
{
    try {
        // The page can be destroyed while a sheet is open. After each wait this pointer is tested
        // before any member is touched.
        QPointer self(this);
        const std::optional<int> chosen
            = co_await ui::showModalBottomSheet<int>(this, dateFilterSheet(_filters.period.filter));
        if (!self || !chosen)
            co_return;
        switch (FinanceFilter(*chosen)) {
        case FinanceFilter::specificDay:
            // The picker opens 150 ms after the sheet has given its answer. The page may go during
            // that pause too, hence the second test of self.
            co_await QCoro::sleepFor(std::chrono::milliseconds(150));
            if (self)
                co_await _selectSpecificDate();
            break;
        case FinanceFilter::period:
            co_await QCoro::sleepFor(std::chrono::milliseconds(150));
            if (self)
                co_await _selectDateRange();
            break;
        default:
            // Today needs no further dialog, so the filter applies at once.
            _filters.period.filter = FinanceFilter::today;
            showOrders();
        }
    } catch (...) {
        // With no caller awaiting the task, an exception would otherwise go unnoticed.
        qWarning("the date filter stopped on a fault");
    }
}

QCoro::Task<> ProductOrdersPage::_selectSpecificDate()
{
    try {
        QPointer self(this);
        ui::DatePickerOptions options;
        options.initialDate = _filters.period.selectedDay.date();
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2100, 1, 1);
        options.locale = QLocale(QLocale::French, QLocale::France);
        const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
        if (!self || !picked)
            co_return;
        // Day and kind change together, and only after a pick: cancelling leaves the previous
        // filter in force. The day is stored as its local midnight, so 15 June 2024 becomes
        // 15-06-2024 00:00.
        _filters.period.selectedDay = QDateTime(*picked, QTime(0, 0));
        _filters.period.filter = FinanceFilter::specificDay;
        showOrders();
    } catch (...) {
        qWarning("the date choice stopped on a fault");
    }
}

QCoro::Task<> ProductOrdersPage::_selectDateRange()
{
    try {
        QPointer self(this);
        ui::DateRangePickerOptions options;
        options.initialRange = ui::DateRange {_filters.period.rangeStart.date(), _filters.period.rangeEnd.date()};
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2100, 1, 1);
        const std::optional<ui::DateRange> picked = co_await ui::showDateRangePicker(this, options);
        if (!self || !picked)
            co_return;
        // Both ends are stored as the start of their day. A pick of 3 to 9 June gives 3 June 00:00
        // and 9 June 00:00, so rangeEnd names the last day by its first moment.
        _filters.period.rangeStart = QDateTime(picked->start, QTime(0, 0));
        _filters.period.rangeEnd = QDateTime(picked->end, QTime(0, 0));
        _filters.period.filter = FinanceFilter::period;
        showOrders();
    } catch (...) {
        qWarning("the date range choice stopped on a fault");
    }
}

void ProductOrdersPage::openOrder(const QModelIndex &index)
{
    // The row counts among the filtered orders, and orderAt() turns it into a place in the full
    // list. The reference points into the model and would not outlive the next setOrders().
    const ProductOrder &order = static_cast<ProductOrderListModel *>(_list->model())->orderAt(index.row());
    // The details page is opened by id, so an order without one cannot be opened.
    if (!order.id)
        return;
    if (auto *stack = ui::NavigationStack::of(this))
        stack->pushPage(new ProductOrderDetailsPage(*order.id));
}
