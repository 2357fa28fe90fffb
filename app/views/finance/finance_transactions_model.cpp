/*
 * Holds the transactions of the finance list and paints them as one continuous rounded block.
 * setRows() swaps the data in a single model reset; data() finds the transaction through
 * transactionAt() and works out each text, colour or icon when its role is asked for. The delegate
 * takes its content from those roles: paint() draws the row's slice of the block, then calls
 * paintItem() to draw on top of it.
 */
#include "app/views/finance/finance_transactions_model.h"

#include "app/views/constants/constants.h"
#include "app/views/finance/finance_figures.h"
#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

using namespace Qt::StringLiterals;

void FinanceTransactionsModel::setRows(
    const QList<Transaction> &transactions, std::vector<int> rows, const QTimeZone &zone)
{
    // List, rows and zone change together inside the reset, so a view never pairs new rows with
    // the old list. The list is implicitly shared, so the assignment does not copy its elements.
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
    // Turns away an index that is invalid, out of range, nested or from another model, so that
    // transactionAt() gets a row that exists.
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
    case StatusLineRole:
        // A missing amount counts as 0, so a transaction with no paid amount still reads as 0 out
        // of its total.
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
        // An invalid QVariant tells a transaction without an id from one with any real id.
        return transaction.id ? QVariant(*transaction.id) : QVariant();
    default:
        return {};
    }
}

namespace {

// The text column in paintItem() starts 14 px down and takes 23 + 36 + 20 + 18, ending at 111,
// which leaves 13 below it. Change this height and those steps together.
constexpr int tileHeight = 124;
constexpr qreal blockRadius = 16;

/** The text on at most two lines, the second cut with an ellipsis. */
void drawTwoLines(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return;
    }
    // Setting the width is what breaks the text; textLength() then tells how much fitted. If 30 of
    // 50 characters fit, left(30) is the first line and mid(30) the rest, with the space at the
    // break trimmed off.
    first.setLineWidth(rect.width());
    const int firstLength = first.textLength();
    layout.endLayout();
    painter.setFont(font);
    const qreal lineHeight = metrics.height();
    painter.drawText(QRectF(rect.left(), rect.top(), rect.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
        text.left(firstLength).trimmed());
    const QString rest = text.mid(firstLength).trimmed();
    if (!rest.isEmpty())
        painter.drawText(QRectF(rect.left(), rect.top() + lineHeight, rect.width(), lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(rest, Qt::ElideRight, rect.width()));
}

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
    // In a list of three, row 0 has its lower edge 32 px below itself, row 1 overshoots both ways
    // and row 2 only upwards. A single row is first and last at once and shows all four corners.
    path.addRoundedRect(outline, blockRadius, blockRadius);
    // Without the clip the overshoot of the outline would be painted over the neighbouring rows.
    painter->setClipRect(option.rect);
    // Pressed is tested before hover, as the pointer is normally over the pressed row too.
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
        // QRect::bottom() is the last pixel inside: a row at y 0, 124 high, gives 123, and the
        // half pixel centres the line on it.
        const qreal y = option.rect.bottom() + 0.5;
        painter->drawLine(QPointF(row.left() + 68, y), QPointF(row.right() - 16, y));
    }
    painter->restore();
    paintItem(painter, option, index);
}

void FinanceTransactionTileDelegate::paintItem(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(sideMargin + 14, 14, -sideMargin - 14, -14);
    const bool credit = index.data(FinanceTransactionsModel::CreditRole).toBool();
    const QColor colour = credit ? ui::color::green : ui::color::red;

    const QRectF disc(row.left(), row.top() + 2, 42, 42);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ui::withAlpha(colour, 0.12));
    painter->drawEllipse(disc);
    ui::drawIcon(*painter, disc.adjusted(10, 10, -10, -10), credit ? u"arrow_downward"_s : u"arrow_upward"_s, colour);

    const QFont amountFont = ui::font(15, QFont::Bold);
    const QString amount = index.data(FinanceTransactionsModel::SignedAmountRole).toString();
    const qreal amountWidth = QFontMetricsF(amountFont).horizontalAdvance(amount) + 2;
    const QRectF right(row.right() - amountWidth, row.top(), amountWidth, 22);
    painter->setFont(amountFont);
    painter->setPen(colour);
    painter->drawText(right, Qt::AlignRight | Qt::AlignVCenter, amount);
    ui::drawIcon(
        *painter, QRectF(row.right() - 20, right.bottom() + 6, 20, 20), u"chevron_right"_s, ui::color::chevron);

    const qreal left = disc.right() + 14;
    // With the content 320 wide and an amount of 90, left is 56, the title gets 230 - 12 - 56 =
    // 162 and the full width is 264. The two lower lines may use the full width because they start
    // 59 px down, past the chevron that ends at 48.
    const qreal width = right.left() - 12 - left;
    const qreal fullWidth = row.right() - left;
    qreal top = row.top();
    const QFont titleFont = ui::font(15, QFont::DemiBold);
    painter->setFont(titleFont);
    painter->setPen(ui::color::ink);
    painter->drawText(QRectF(left, top, width, 22), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(titleFont).elidedText(
            index.data(FinanceTransactionsModel::CategoryRole).toString(), Qt::ElideRight, width));
    top += 23;
    painter->setPen(ui::color::grey);
    // drawTwoLines() ignores the height given and steps by the font's own line height, so a larger
    // font would run into the status line.
    drawTwoLines(*painter, QRectF(left, top, width - 24, 34),
        index.data(FinanceTransactionsModel::DescriptionRole).toString(), ui::font(12));
    // The space of two lines is kept even for a short description, so the status sits at the same
    // height in each row.
    top += 36;

    const QColor statusColour = index.data(FinanceTransactionsModel::StatusColorRole).value<QColor>();
    ui::drawIcon(*painter, QRectF(left, top + 2, 14, 14),
        index.data(FinanceTransactionsModel::StatusIconRole).toString(), statusColour);
    const QFont statusFont = ui::font(12, QFont::DemiBold);
    painter->setFont(statusFont);
    painter->setPen(statusColour);
    painter->drawText(QRectF(left + 19, top, fullWidth - 19, 18), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(statusFont)
            .elidedText(
                index.data(FinanceTransactionsModel::StatusLineRole).toString(), Qt::ElideRight, fullWidth - 19));
    top += 20;
    ui::drawIcon(*painter, QRectF(left, top + 2, 14, 14), u"schedule"_s, ui::color::grey);
    const QFont smallFont = ui::font(12);
    painter->setFont(smallFont);
    painter->setPen(ui::color::grey);
    painter->drawText(QRectF(left + 19, top, fullWidth - 19, 18), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(smallFont).elidedText(
            index.data(FinanceTransactionsModel::LatestPaymentRole).toString(), Qt::ElideRight, fullWidth - 19));
    painter->restore();
}
