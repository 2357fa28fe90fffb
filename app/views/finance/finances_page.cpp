#include "app/views/finance/finances_page.h"

#include "app/providers/transaction_provider.h"
#include "app/views/constants/constants.h"
#include "app/views/constants/widgets/round_icon_button.h"
#include "app/views/finance/finance_transactions_model.h"
#include "app/views/transaction/transaction_detail_page.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

/**
 * The content of the screen as one scrolling column: the widgets above the rows (period card, summary, header,
 * empty state), then the rows. The rows' list is never taller than the viewport and is scrolled along, so the
 * painting of a long list costs only its visible rows.
 */
class FinanceScrollArea : public QAbstractScrollArea
{
public:
    FinanceScrollArea(QWidget *header, QListView *list, int rowHeight)
        : _header(header), _list(list), _rowHeight(rowHeight)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        header->setParent(viewport());
        list->setParent(viewport());
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->viewport()->installEventFilter(this);
        header->installEventFilter(this);
        verticalScrollBar()->setSingleStep(40);
    }

    /** Lays the header and the rows out again (after a change of their content). */
    void relayout()
    {
        const int width = viewport()->width();
        const int height = viewport()->height();
        const int headerHeight
            = _header->hasHeightForWidth() ? _header->heightForWidth(width) : _header->sizeHint().height();
        const int rows = _list->model() ? _list->model()->rowCount() : 0;
        const int listHeight = rows * _rowHeight;
        const int total = headerHeight + listHeight + (rows > 0 ? bottomSpace : 0);
        QScrollBar *bar = verticalScrollBar();
        bar->setRange(0, std::max(0, total - height));
        bar->setPageStep(height);
        const int offset = bar->value();
        _header->setGeometry(0, -offset, width, headerHeight);

        _list->setVisible(rows > 0);
        if (rows == 0)
            return;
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
        innerBar->setRange(0, maxInner);
        innerBar->setValue(inner);
    }

    static constexpr int bottomSpace = 24;

protected:
    void scrollContentsBy(int, int) override { relayout(); }
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        relayout();
    }
    void showEvent(QShowEvent *event) override
    {
        QAbstractScrollArea::showEvent(event);
        relayout();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _list->viewport() && event->type() == QEvent::Wheel) {
            // The rows scroll with the whole column: the wheel turns the column's scroll bar (and the pull).
            QCoreApplication::sendEvent(viewport(), event);
            return true;
        }
        if (watched == _list->viewport() && event->type() == QEvent::Resize) {
            // The list lays its rows out on resize and would reset its own offset: set it again.
            QMetaObject::invokeMethod(
                this, [this] { relayout(); }, Qt::QueuedConnection);
        }
        if (watched == _header && event->type() == QEvent::LayoutRequest)
            QMetaObject::invokeMethod(
                this, [this] { relayout(); }, Qt::QueuedConnection);
        return QAbstractScrollArea::eventFilter(watched, event);
    }

private:
    QWidget *_header;
    QListView *_list;
    int _rowHeight;
};

namespace {

QLabel *text(const QString &content, int size, QFont::Weight weight, const QColor &colour)
{
    auto *label = new QLabel(content);
    label->setFont(ui::font(size, weight));
    label->setStyleSheet(u"color: %1; background: transparent; border: none;"_s.arg(colour.name()));
    return label;
}

QFrame *card(const QString &objectName)
{
    auto *frame = new QFrame;
    frame->setObjectName(objectName);
    frame->setStyleSheet(
        u"QFrame#%1 { background: white; border: 1px solid #E4E6E3; border-radius: 16px; }"_s.arg(objectName));
    return frame;
}

QLabel *disc(const QString &icon, const QColor &colour, int size)
{
    auto *badge = new QLabel;
    badge->setFixedSize(size, size);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(u"background: %1; border: none; border-radius: %2px;"_s.arg(
        ui::withAlpha(colour, 0.12).name(QColor::HexArgb), QString::number(size / 2)));
    badge->setPixmap(ui::iconPixmap(icon, colour, size * 5 / 9, badge->devicePixelRatioF()));
    return badge;
}

/** `_SummaryCard`: the icon in a tinted disc, the label in small grey type, the amount in bold on one line. */
QWidget *summaryCard(
    const QString &objectName, const QString &label, const QString &icon, const QColor &colour, QLabel *&amount)
{
    auto *frame = card(objectName);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);
    layout->addWidget(disc(icon, colour, 36));
    layout->addSpacing(4);
    layout->addWidget(text(label, 13, QFont::Normal, ui::color::grey));
    amount = text(QString(), 19, QFont::Bold, ui::color::ink);
    amount->setObjectName(objectName + u"Amount"_s);
    amount->setMinimumWidth(0);
    amount->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(amount);
    return frame;
}

/** An amount, whole, also as the tooltip: the card cuts a text too long for it. */
void setAmount(QLabel *label, const QString &full)
{
    label->setToolTip(full);
    label->setText(full);
}

/** One card of the new-expense sheet (`_buildSheetOption`). */
class SheetOption : public QFrame
{
public:
    SheetOption(const QString &label, std::function<void()> onTap) : _onTap(std::move(onTap))
    {
        setObjectName(u"expenseOption:"_s + label);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(u".QFrame { background: white; border: 1px solid #E4E6E3; border-radius: 14px; }"
                      u".QFrame:hover { border-color: #0F6E56; }"_s);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(14);
        row->addWidget(disc(u"arrow_upward"_s, ui::color::red, 42));
        auto *caption = text(label, 15, QFont::DemiBold, ui::color::ink);
        caption->setWordWrap(true);
        caption->setMaximumHeight(QFontMetrics(caption->font()).lineSpacing() * 2 + 2);
        row->addWidget(caption, 1);
        auto *chevron = new ui::IconLabel(u"arrow_forward_ios"_s, ui::color::grey, 18);
        chevron->setStyleSheet(u"border: none; background: transparent;"_s);
        row->addWidget(chevron);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
            _onTap();
    }

private:
    std::function<void()> _onTap;
};

QWidget *centred(QWidget *content)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

} // namespace

FinancesPage::FinancesPage(DashClock clock, QWidget *parent)
    : QWidget(parent), _clock(std::move(clock)), _period(FinancePeriod::initial(_clock.localNow()))
{
    setObjectName(u"financesPage"_s);
    ui::fillBackground(this, ui::color::background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *appBar = new QWidget;
    ui::fillBackground(appBar, ui::color::white);
    auto *bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(20, 10, 16, 10);
    bar->setSpacing(8);
    auto *title = text(u"Finances"_s, 20, QFont::Bold, ui::color::ink);
    title->setObjectName(u"pageTitle"_s);
    bar->addWidget(title, 1);
    auto *refresh = new RoundIconButton(u"refresh"_s, [] { transactionProvider().getAllTransactions(); });
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setToolTip(u"Actualiser"_s);
    auto *tune = new RoundIconButton(u"tune"_s, [this] { _openFilterBottomSheet(); });
    tune->setObjectName(u"filterButton"_s);
    tune->setToolTip(u"Période"_s);
    auto *add = new RoundIconButton(u"add"_s, [this] { _openBottomSheet(); });
    add->setObjectName(u"addExpenseButton"_s);
    add->setToolTip(u"Nouvelle dépense"_s);
    bar->addWidget(refresh);
    bar->addWidget(tune);
    bar->addWidget(add);
    layout->addWidget(appBar);

    auto *body = new QWidget;
    _pages = new QStackedLayout(body);
    layout->addWidget(body, 1);

    _loading = centred(new ui::Spinner(ui::color::brandGreen, 32));
    _loading->setObjectName(u"loadingState"_s);
    _pages->addWidget(_loading);

    _errorText = text(QString(), 14, QFont::Normal, ui::color::red);
    _errorText->setObjectName(u"errorText"_s);
    _errorText->setWordWrap(true);
    _errorText->setAlignment(Qt::AlignCenter);
    _error = centred(_errorText);
    _error->setObjectName(u"errorState"_s);
    _pages->addWidget(_error);

    auto *header = new QWidget;
    header->setObjectName(u"financeContent"_s);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(14);
    column->addWidget(_buildCurrentFilter());
    column->addWidget(_buildFinancialSummary());
    column->addWidget(_buildTransactionsHeader());
    _emptyState = _buildEmptyState();
    column->addWidget(_emptyState);

    _model = new FinanceTransactionsModel(this);
    _list = new ui::ListView;
    _list->setObjectName(u"financeTransactionList"_s);
    _list->setModel(_model);
    auto *delegate = new FinanceTransactionTileDelegate(_list);
    _list->setItemDelegate(delegate);
    _list->setStyleSheet(u"QListView { background: transparent; border: none; }"_s);
    connect(_list, &QListView::clicked, this, &FinancesPage::_openTransaction);

    _scroll = new FinanceScrollArea(header, _list, delegate->rowHeight());
    _scroll->setObjectName(u"financeScroll"_s);
    auto *pull = new ui::PullToRefresh(_scroll);
    pull->setObjectName(u"financeRefresh"_s);
    pull->setIndicatorColor(ui::color::brandGreen);
    pull->setOnRefresh([] { return transactionProvider().getAllTransactions(); });
    _content = pull;
    _pages->addWidget(_content);

    state::watchNow(transactionProvider(), this, [this] { rebuild(); });
}

QString FinancesPage::filterLabel() const
{
    return ::filterLabel(_period, _clock.localNow());
}

void FinancesPage::rebuild()
{
    const TransactionNotifier::State &value = transactionProvider().state();
    if (value.isLoading()) {
        _pages->setCurrentWidget(_loading);
        return;
    }
    if (value.hasError()) {
        _errorText->setText(u"Erreur : "_s + value.errorText());
        _pages->setCurrentWidget(_error);
        return;
    }
    const QList<Transaction> &transactions = value.value();
    const QDateTime now = _clock.localNow();
    if (!_hasDates || _datedList.constData() != transactions.constData() || _datedList.size() != transactions.size()) {
        _datedList = transactions;
        _dates = finance::FinanceDates(transactions, _clock.zone);
        _hasDates = true;
    }
    finance::FinanceSummary summary = finance::summarize(_dates, PeriodTest(_period, now));
    _periodLabel->setText(::filterLabel(_period, now));
    setAmount(_incomeAmount, wholeFrancText(summary.income));
    setAmount(_expenseAmount, wholeFrancText(summary.expense));
    _countLabel->setText(finance::transactionCountText(qsizetype(summary.rows.size())));
    _emptyState->setVisible(summary.rows.empty());
    _model->setRows(transactions, std::move(summary.rows), _clock.zone);
    _pages->setCurrentWidget(_content);
    _scroll->relayout();
}

QWidget *FinancesPage::_buildCurrentFilter()
{
    auto *frame = card(u"currentFilter"_s);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 12, 8, 12);
    row->setSpacing(12);
    row->addWidget(disc(u"calendar_month"_s, ui::color::brandGreen, 40));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(text(u"Période"_s, 12, QFont::Normal, ui::color::grey));
    _periodLabel = text(QString(), 16, QFont::Bold, ui::color::ink);
    _periodLabel->setObjectName(u"periodLabel"_s);
    texts->addWidget(_periodLabel);
    row->addLayout(texts, 1);
    auto *change = new ui::Button(u"Modifier"_s, ui::Button::Kind::Text);
    change->setObjectName(u"changePeriodButton"_s);
    change->setColor(ui::color::brandGreen);
    connect(change, &QPushButton::clicked, this, [this] { _openFilterBottomSheet(); });
    row->addWidget(change);
    return frame;
}

QWidget *FinancesPage::_buildFinancialSummary()
{
    auto *summary = new QWidget;
    auto *row = new QHBoxLayout(summary);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(
        summaryCard(u"incomeCard"_s, u"Encaissements"_s, u"arrow_downward"_s, ui::color::green, _incomeAmount), 1);
    row->addWidget(summaryCard(u"expensesCard"_s, u"Dépenses"_s, u"arrow_upward"_s, ui::color::red, _expenseAmount), 1);
    return summary;
}

QWidget *FinancesPage::_buildTransactionsHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 6, 4, 0);
    row->addWidget(text(u"Transactions"_s, 17, QFont::Bold, ui::color::ink), 1);
    _countLabel = text(QString(), 13, QFont::Normal, ui::color::grey);
    _countLabel->setObjectName(u"transactionCount"_s);
    row->addWidget(_countLabel);
    return header;
}

QWidget *FinancesPage::_buildEmptyState()
{
    auto *frame = card(u"emptyState"_s);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 32, 16, 32);
    column->setSpacing(8);
    auto *icon = new ui::IconLabel(u"payments"_s, QColor(0xB4, 0xB8, 0xB5), 48);
    icon->setStyleSheet(u"border: none;"_s);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *heading = text(u"Aucune transaction"_s, 16, QFont::DemiBold, ui::color::ink);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto *detail = text(u"Aucune transaction pour cette période."_s, 13, QFont::Normal, ui::color::grey);
    detail->setAlignment(Qt::AlignCenter);
    column->addWidget(detail);
    return frame;
}

void FinancesPage::_openTransaction(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const Transaction &transaction = _model->transactionAt(index.row());
    if (!transaction.id)
        return;
    if (auto *stack = ui::NavigationStack::of(this))
        stack->pushPage(new TransactionDetailPage(*transaction.id));
}

QCoro::Task<> FinancesPage::_openFilterBottomSheet()
{
    try {
        QPointer self(this);
        auto inside = std::make_shared<QPointer<QWidget>>();
        std::array<std::function<void()>, 4> actions;
        for (int kind = 0; kind < 4; ++kind)
            actions.at(std::size_t(kind)) = [inside, kind] {
                if (*inside)
                    ui::closeSheet(inside->data(), kind);
            };
        QWidget *sheet = filterBottomSheet(_period.filter, std::move(actions));
        *inside = sheet;
        const std::optional<int> chosen = co_await ui::showModalBottomSheet<int>(this, sheet);
        if (!self || !chosen)
            co_return;
        switch (FinanceFilter(*chosen)) {
        case FinanceFilter::month:
        case FinanceFilter::today:
            _period.filter = FinanceFilter(*chosen);
            rebuild();
            break;
        case FinanceFilter::specificDay:
            co_await QCoro::sleepFor(std::chrono::milliseconds(150));
            if (!self)
                co_return;
            co_await _selectSpecificDate();
            break;
        case FinanceFilter::period:
            co_await QCoro::sleepFor(std::chrono::milliseconds(150));
            if (!self)
                co_return;
            co_await _selectDateRange();
            break;
        }
    } catch (...) {
        qWarning("the period sheet stopped on a fault");
    }
}

QCoro::Task<> FinancesPage::_selectSpecificDate()
{
    QPointer self(this);
    ui::DatePickerOptions options;
    options.initialDate = _period.selectedDay.date();
    options.firstDate = QDate(2020, 1, 1);
    options.lastDate = _clock.localNow().date();
    options.locale = QLocale(QLocale::French, QLocale::France);
    const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
    if (!self || !picked)
        co_return;
    _period.selectedDay = QDateTime(*picked, QTime(0, 0), _clock.zone);
    _period.filter = FinanceFilter::specificDay;
    rebuild();
}

QCoro::Task<> FinancesPage::_selectDateRange()
{
    QPointer self(this);
    ui::DateRangePickerOptions options;
    const QDate start = _period.rangeStart.date();
    const QDate end = _period.rangeEnd < _period.rangeStart ? start : _period.rangeEnd.date();
    options.initialRange = ui::DateRange {start, end};
    options.firstDate = QDate(2020, 1, 1);
    options.lastDate = _clock.localNow().date();
    const std::optional<ui::DateRange> picked = co_await ui::showDateRangePicker(this, options);
    if (!self || !picked)
        co_return;
    _period.rangeStart = QDateTime(picked->start, QTime(0, 0), _clock.zone);
    _period.rangeEnd = QDateTime(picked->end, QTime(0, 0), _clock.zone);
    _period.filter = FinanceFilter::period;
    rebuild();
}

void FinancesPage::_openBottomSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(u"newExpenseSheet"_s);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(12);
    for (const QString &label : {u"Payer un salaire"_s, u"Déchargement camion"_s, u"Autre dépense"_s}) {
        // The expense form opens here, over the sheet, with the label as its kind, once that screen exists.
        column->addWidget(new SheetOption(label, {}));
    }
    ui::BottomSheet::open(this, sheet);
}
