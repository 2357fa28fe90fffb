/*
 * Shows the month's money in and out above two quick actions and a menu, whose buttons each push a
 * fresh page. The constructor builds the header, the actions and the menu, then starts watching
 * the transaction provider; from then on each state it reports goes to showTotals(). That method
 * takes the list through a derivation that reads the dates once per list, possibly on a worker,
 * and calls showTotals() again when they are ready. The refresh button only asks the provider to
 * reload, so its outcome comes back along the same path.
 */
#include "app/views/store/home_store_page.h"

#include "app/providers/store/product_transaction_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/store/add_product_order_page.h"
#include "app/views/store/add_product_sale_page.h"
#include "app/views/store/product_categories_page.h"
#include "app/views/store/product_orders_page.h"
#include "app/views/store/product_transactions_page.h"
#include "app/views/store/products_page.h"
#include "app/views/store/store_figures.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/spinner.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** One total of the header: the icon and the label over the amount, or a spinner while the list loads. */
QWidget *HeaderStat(
    const QString &label, const QString &icon, const QString &objectName, QLabel **amount, QList<QWidget *> &spinners)
{
    // The box has no parent yet; the layout it is added to gives it one. `amount` and `spinners`
    // hand back the two things showTotals() changes later.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(new ui::IconLabel(icon, ui::color::white, 18));
    auto *caption = ui::text(label, ui::textStyle::label, ui::Tone::White);
    // The caption asks for no width of its own, so a long label cannot push its half of the header
    // wider than the other.
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(caption, 1);
    column->addLayout(head);
    auto *value = new QStackedWidget;
    // Fixed so that the header keeps its height when the spinner gives way to the amount.
    value->setFixedHeight(28);
    auto *spinner = new ui::Spinner(ui::color::white, 18);
    auto *spinnerBox = new QWidget;
    auto *spinnerRow = new QHBoxLayout(spinnerBox);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    spinnerRow->addWidget(spinner);
    spinnerRow->addStretch(1);
    // The page order counts: index 0 is the spinner, index 1 the amount, as showTotals() selects
    // them.
    value->addWidget(spinnerBox);
    *amount = ui::text(QString(), 20, QFont::Bold, ui::Tone::White);
    (*amount)->setObjectName(objectName);
    value->addWidget(*amount);
    column->addWidget(value);
    // It is the stack that goes into the list, not the spinner; showTotals() casts each entry back
    // to QStackedWidget, so nothing else may be added.
    spinners << value;
    return box;
}

/** A menu entry: the icon in a rounded square tinted with its colour, the label under it. */
class ActionTile : public QAbstractButton
{
public:
    ActionTile(const QString &icon, const QColor &color, const QString &label, QWidget *parent = nullptr)
        : QAbstractButton(parent), _icon(icon), _color(color)
    {
        setText(label);
        // The name follows the label, so rewording a tile also changes the name it is found by.
        setObjectName(u"menuTile:"_s + label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(112);
    }
    QSize sizeHint() const override { return {104, 112}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(ui::color::cardBorder, ui::border::card));
        painter.setBrush(isDown() ? ui::color::iconTileFill : ui::color::white);
        painter.drawRoundedRect(box, ui::radius::compactCard, ui::radius::compactCard);
        const QColor color = isEnabled() ? _color : ui::color::grey;
        // At the hinted 104 by 112, the box spans 0.5 to 103.5 across, so the square runs from 28
        // to 76 across and from 16.5 to 64.5 down; the label then starts at 72.5 and has 39 pixels
        // of height, wrapping if needed.
        const QRectF square(box.center().x() - 24, box.top() + 16, 48, 48);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::withAlpha(color, 0.12));
        painter.drawRoundedRect(square, ui::radius::button, ui::radius::button);
        ui::drawIcon(painter, square.adjusted(12, 12, -12, -12), _icon, color);
        painter.setPen(isEnabled() ? ui::color::ink : ui::color::grey);
        painter.setFont(ui::font(ui::textStyle::value));
        painter.drawText(
            QRectF(box.left() + 6, square.bottom() + 8, box.width() - 12, box.bottom() - square.bottom() - 8),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    }

private:
    QString _icon;
    QColor _color;
};

/** A big quick action: the icon and the label in white on the colour. */
ui::Button *BigActionButton(const QString &icon, const QString &label, const QColor &color, const QString &objectName)
{
    auto *button = new ui::Button(label, ui::Button::Kind::Filled);
    button->setObjectName(objectName);
    button->setIconName(icon);
    button->setColor(color);
    button->setFixedHeight(64);
    button->setCornerRadius(ui::radius::card);
    return button;
}

} // namespace

// The initialisers follow the order of declaration: _zone reads the member _clock, since the
// parameter has been moved from, and _dates needs _zone. Its first function captures a copy of the
// zone, so that a worker does not reach into the page.
HomeStorePage::HomeStorePage(std::function<QDateTime()> clock, QWidget *parent)
    : QWidget(parent)
    , _clock(std::move(clock))
    , _zone(_clock().timeZone())
    , _dates(
          this,
          [zone = _zone](const QList<Transaction> &transactions) { return journal::JournalDates(transactions, zone); },
          [this] { showTotals(); })
{
    setObjectName(u"homeStorePage"_s);
    ui::fillBackground(this, ui::color::background);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    ui::fillBackground(content, ui::color::background);
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(16, 4, 16, 24);
    body->setSpacing(0);
    body->addWidget(_quickActionsRow());
    body->addWidget(buildMenu());
    body->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    // Registered last: showTotals() writes to the labels and stacks that buildHeader() has to
    // create first.
    state::watchNow(
        productTransactionProvider(), this, [this](const ProductTransactionNotifier::State &) { showTotals(); });
}

QWidget *HomeStorePage::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(u"storeHeader"_s);
    ui::fillBackground(header, ui::color::brandGreen);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(20, 14, 12, 20);
    column->setSpacing(18);
    auto *bar = new QHBoxLayout;
    bar->addWidget(ui::text(u"Tramelo Store"_s, ui::textStyle::pageTitle, ui::Tone::White), 1);
    QToolButton *refresh = ui::flatIconButton(u"refresh"_s, ui::color::white, 24, u"refreshButton"_s, header);
    refresh->setToolTip(u"Rafraîchir"_s);
    connect(refresh, &QToolButton::clicked, this, [] { productTransactionProvider().getAllTransactions(); });
    bar->addWidget(refresh);
    column->addLayout(bar);

    _totals = new QStackedWidget(header);
    _totals->setObjectName(u"storeTotals"_s);
    auto *stats = new QWidget;
    auto *row = new QHBoxLayout(stats);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(
        HeaderStat(u"Encaissements (mois)"_s, u"arrow_downward"_s, u"monthIncome"_s, &_income, _spinners), 1);
    row->addWidget(HeaderStat(u"Dépenses (mois)"_s, u"arrow_upward"_s, u"monthExpenses"_s, &_expenses, _spinners), 1);
    // Index 0 of _totals; the message added below is index 1, which showTotals() shows on an
    // error.
    _totals->addWidget(stats);
    auto *unavailable = ui::text(u"Totaux indisponibles"_s, ui::textStyle::small, ui::Tone::White);
    unavailable->setObjectName(u"totalsUnavailable"_s);
    _totals->addWidget(unavailable);
    column->addWidget(_totals);
    return header;
}

QWidget *HomeStorePage::_quickActionsRow()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ui::sectionTitle(u"Actions rapides"_s));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    ui::Button *sale = BigActionButton(u"shopping_cart"_s, u"Nouvelle vente"_s, ui::color::green, u"newSaleButton"_s);
    connect(sale, &QPushButton::clicked, this, [this] { push(new AddProductSalePage); });
    row->addWidget(sale, 1);
    ui::Button *order = BigActionButton(u"shopping_bag"_s, u"Nouvel achat"_s, ui::color::blue, u"newOrderButton"_s);
    connect(order, &QPushButton::clicked, this, [this] { push(new AddProductOrderPage); });
    row->addWidget(order, 1);
    column->addLayout(row);
    return box;
}

QWidget *HomeStorePage::buildMenu()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);
    column->addWidget(ui::sectionTitle(u"Menu"_s));
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    auto *orders = new ActionTile(u"shopping_bag"_s, ui::color::blue, u"Commandes"_s);
    connect(orders, &QAbstractButton::clicked, this, [this] { push(new ProductOrdersPage); });
    auto *journal = new ActionTile(u"bar_chart"_s, ui::color::brandGreen, u"Finances"_s);
    connect(journal, &QAbstractButton::clicked, this, [this] { push(new ProductTransactionsPage); });
    auto *products = new ActionTile(u"inventory_2"_s, ui::color::amber, u"Produits"_s);
    connect(products, &QAbstractButton::clicked, this, [this] { push(new ProductsPage); });
    auto *categories = new ActionTile(u"category"_s, ui::color::green, u"Catégories"_s);
    connect(categories, &QAbstractButton::clicked, this, [this] { push(new ProductCategoriesPage); });
    const QList<ActionTile *> tiles {orders, journal, products, categories};
    // Three tiles to a row, filled left to right: index 3 gives row 1, column 0, so the fourth
    // tile opens the second row.
    for (int index = 0; index < tiles.size(); ++index)
        grid->addWidget(tiles[index], index / 3, index % 3);
    // Equal stretch shares the width between the three columns, even though two cells of the
    // second row are empty.
    for (int col = 0; col < 3; ++col)
        grid->setColumnStretch(col, 1);
    column->addLayout(grid);
    return box;
}

// Runs on each state of the provider and again when the dates are ready, so it reads the current
// state afresh rather than taking it as an argument.
void HomeStorePage::showTotals()
{
    const ProductTransactionNotifier::State &value = productTransactionProvider().state();
    const QList<Transaction> *transactions = value.valueOrNull();
    const journal::JournalDates *dates = transactions ? _dates.forList(*transactions) : nullptr;
    // Leaving before any widget changes keeps the header as it was until the dates can go with the
    // new list.
    if (transactions && !dates)
        return; // read on a worker; showTotals() comes back once they are
    if (!transactions)
        _dates.clear(); // nothing of the replaced list is kept: its last copy is then let go off this thread
    // An error hides both amounts at once; loading is shown per amount, inside the stats page.
    _totals->setCurrentIndex(value.hasError() ? 1 : 0);
    for (QWidget *spinner : std::as_const(_spinners))
        static_cast<QStackedWidget *>(spinner)->setCurrentIndex(value.isLoading() ? 0 : 1);
    if (transactions) {
        const QDateTime now = _clock();
        // The derived dates hold for _zone only. If the clock has since moved to another zone, an
        // instant may fall in another month: 31 January 23:30 in UTC is 1 February 00:30 at UTC+1.
        // The totals are then counted from the transactions themselves.
        const store::MonthTotals totals
            = now.timeZone() == _zone ? store::monthlyTotals(*dates, now) : store::monthlyTotals(*transactions, now);
        _income->setText(wholeFrancText(totals.income));
        _expenses->setText(wholeFrancText(totals.expenses));
    }
}

void HomeStorePage::push(QWidget *page)
{
    // Outside a navigation stack nobody would own the parentless page, so it is deleted; callers
    // must not keep the pointer.
    if (auto *stack = ui::NavigationStack::of(this))
        stack->pushPage(page);
    else
        delete page;
}
