/*
 * Supplies the rows of a transaction list and paints them as one continuous card. The model holds
 * the transactions with a vector of positions into them, so a view row goes through that vector
 * before it reaches its transaction. The delegate reads a row through the model's roles alone:
 * paint draws the row's slice of the block and its divider, then passes on to paintItem for the
 * disc, icons and texts. Those texts and colours are worked out on request in data, not stored.
 */
#include "app/views/kit/finance_transactions_model.h"

#include "app/views/kit/finance_figures.h"
#include "app/views/kit/value_texts.h"
#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

// The rows are positions valid for this very list, so both change inside one reset. transactionAt
// does not check them, so a position outside the list must not be passed in. The vector's order is
// the display order: with rows {4, 1}, view row 0 shows transactions[4].
void FinanceTransactionsModel::setRows(
    const QList<Transaction> &transactions, std::vector<int> rows, const QTimeZone &zone)
{
    beginResetModel();
    _transactions = transactions;
    _rows = std::move(rows);
    _zone = zone;
    endResetModel();
}

int FinanceTransactionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant FinanceTransactionsModel::data(const QModelIndex &index, int role) const
{
    // transactionAt indexes without a check of its own, so a row out of range or an index of
    // another model has to stop here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Transaction &transaction = transactionAt(index.row());
    const bool credit = finance::isIncome(transaction);
    switch (role) {
    case Qt::DisplayRole:
    case CategoryRole:
        return categoryLabel(transaction.category);
    case DescriptionRole:
        return descriptionFor(transaction);
    case StatusLabelRole:
        return finance::paymentStatus(transaction).label;
    case StatusColorRole:
        return finance::paymentStatus(transaction).color;
    case StatusIconRole:
        return finance::paymentStatus(transaction).icon;
    // Either sum may be absent and then reads as 0, so an unpaid transaction still gets a complete
    // line with 0 before the slash.
    case StatusLineRole:
        return finance::paymentStatus(transaction).label + u" • "_s
            + wholeNumberText(transaction.paidAmount.value_or(0)) + u" / "_s
            + wholeFrancText(transaction.amount.value_or(0));
    case LatestPaymentRole:
        return finance::formatLatestPaymentDate(transaction, _zone);
    case SignedAmountRole:
        return (credit ? u"+"_s : u"-"_s) + wholeFrancText(transaction.amount.value_or(0));
    case CreditRole:
        return credit;
    case IdRole:
        return transaction.id ? QVariant(*transaction.id) : QVariant();
    default:
        return {};
    }
}

namespace {

// paintItem starts 14 pixels down and uses 23 + 36 + 20 + 18 = 97, so its last line ends at 111
// and leaves 13 below. Another line there needs a larger value here.
constexpr int tileHeight = 124;
constexpr qreal blockRadius = 16;

} // namespace

FinanceTransactionTileDelegate::FinanceTransactionTileDelegate(QObject *parent) : ui::ItemDelegate(parent)
{
    setRowHeight(tileHeight);
}

void FinanceTransactionTileDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool first = index.row() == 0;
    const bool last = index.row() == index.model()->rowCount() - 1;
    const QRectF row = QRectF(option.rect).adjusted(sideMargin + 0.5, 0, -sideMargin - 0.5, 0);
    // The block's outline, taller than the row where the block goes on, cut to the row: only the sides show
    // there, and the rounded corners at its two ends.
    const QRectF outline = row.adjusted(0, first ? 0.5 : -blockRadius * 2, 0, last ? -0.5 : blockRadius * 2);
    QPainterPath path;
    path.addRoundedRect(outline, blockRadius, blockRadius);
    // Without the clip, the lengthened outline would paint 32 pixels into the neighbouring rows. A
    // middle row of 124 has its outline from -32 to 156, so its corners fall outside; a single row
    // is first and last at once and keeps all four.
    painter->setClipRect(option.rect);
    QColor fill = ui::color::white;
    if (isPressed(index))
        fill = ui::color::rowPressed;
    else if (option.state & QStyle::State_MouseOver)
        fill = ui::color::rowHover;
    painter->setPen(QPen(ui::color::cardBorder, ui::border::card));
    painter->setBrush(fill);
    painter->drawPath(path);
    if (!last) {
        painter->setPen(QPen(ui::color::rowLine, 1));
        // QRect's bottom is top + height - 1, so for a row from 0 with height 124 this gives
        // 123.5, the middle of its last pixel line.
        const qreal y = option.rect.bottom() + 0.5;
        painter->drawLine(QPointF(row.left() + 68, y), QPointF(row.right() - 16, y));
    }
    // The clip, pen and brush end here, before paintItem sets up its own state.
    painter->restore();
    paintItem(painter, option, index);
}

// The amount is measured first, since the category gets only the width left beside it. The texts
// then go down the column as top advances. The status and date lines may use the full width
// because the chevron ends 48 pixels below the content's top and the status line starts at 59.
void FinanceTransactionTileDelegate::paintItem(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(sideMargin + 14, 14, -sideMargin - 14, -14);
    const bool credit = index.data(FinanceTransactionsModel::CreditRole).toBool();
    const QColor colour = credit ? ui::color::green : ui::color::red;

    const QRectF disc(row.left(), row.top() + 2, discSize, discSize);
    (credit ? _moneyIn : _moneyOut).draw(*painter, disc.topLeft());

    const QFont amountFont = ui::font(15, QFont::Bold);
    const QString amount = index.data(FinanceTransactionsModel::SignedAmountRole).toString();
    const qreal amountWidth = _lines.horizontalAdvance(amount, amountFont) + 2;
    const QRectF right(row.right() - amountWidth, row.top(), amountWidth, 22);
    painter->setPen(colour);
    _lines.drawLine(*painter, right, Qt::AlignRight | Qt::AlignVCenter, amount, amountFont);
    ui::drawIcon(
        *painter, QRectF(row.right() - 20, right.bottom() + 6, 20, 20), u"chevron_right"_s, ui::color::chevron);

    const qreal left = disc.right() + 14;
    const qreal width = right.left() - 12 - left;
    const qreal fullWidth = row.right() - left;
    qreal top = row.top();
    painter->setPen(ui::color::ink);
    _lines.drawLine(*painter, QRectF(left, top, width, 22), Qt::AlignLeft | Qt::AlignVCenter,
        index.data(FinanceTransactionsModel::CategoryRole).toString(), ui::font(15, QFont::DemiBold));
    top += 23;
    painter->setPen(ui::color::grey);
    _lines.drawTwoLines(*painter, QRectF(left, top, width - 24, 34),
        index.data(FinanceTransactionsModel::DescriptionRole).toString(), ui::font(12));
    top += 36;

    const QColor statusColour = index.data(FinanceTransactionsModel::StatusColorRole).value<QColor>();
    ui::drawIcon(*painter, QRectF(left, top + 2, 14, 14),
        index.data(FinanceTransactionsModel::StatusIconRole).toString(), statusColour);
    painter->setPen(statusColour);
    _lines.drawLine(*painter, QRectF(left + 19, top, fullWidth - 19, 18), Qt::AlignLeft | Qt::AlignVCenter,
        index.data(FinanceTransactionsModel::StatusLineRole).toString(), ui::font(12, QFont::DemiBold));
    top += 20;
    ui::drawIcon(*painter, QRectF(left, top + 2, 14, 14), u"schedule"_s, ui::color::grey);
    painter->setPen(ui::color::grey);
    _lines.drawLine(*painter, QRectF(left + 19, top, fullWidth - 19, 18), Qt::AlignLeft | Qt::AlignVCenter,
        index.data(FinanceTransactionsModel::LatestPaymentRole).toString(), ui::font(12));
    painter->restore();
}
