/*
 * Holds an employee's salary transactions as flat list rows and paints each one as a box whose
 * height depends on its content. The model works out each role from the stored transaction when
 * asked, and the delegate reads those roles twice: in heightOf() to measure a row and in the paint
 * helpers to draw it. Measuring and painting must agree, so the helpers hand a bottom coordinate
 * from one to the next and move it by the same constants that heightOf() adds up.
 */
#include "app/views/employee/employee_history_model.h"

#include "app/views/employee/employee_figures.h"
#include "app/views/kit/value_texts.h"
#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QPainter>

using namespace Qt::StringLiterals;

void EmployeeHistoryModel::setTransactions(QList<Transaction> transactions)
{
    beginResetModel();
    // The ordering runs inside the reset, so rowCount(), data() and transactionAt() share one
    // order. A row number counted in the list as it was passed in does not fit the stored one.
    _transactions = personnel::historyOrder(std::move(transactions));
    endResetModel();
}

int EmployeeHistoryModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : int(_transactions.size());
}

QVariant EmployeeHistoryModel::data(const QModelIndex &index, int role) const
{
    // Refuses an index that is invalid, out of range or below a parent, so at() is reached only
    // with an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Transaction &transaction = _transactions.at(index.row());
    // An absent amount counts as 0. With neither set, paid equals amount, so OfAmountRole is empty
    // and ProgressRole is invalid.
    const double paid = transaction.paidAmount.value_or(0);
    const double amount = transaction.amount.value_or(0);
    switch (role) {
    case Qt::DisplayRole:
    case DateRole:
        return transaction.transactionDate ? formatDate(transaction.transactionDate) : u"-"_s;
    case NotesRole:
        return transaction.notes.value_or(QString());
    case PaidRole:
        return wholeFrancText(paid);
    case OfAmountRole:
        // Paying too much also differs: 70000 paid of 60000 still gives "/ 60000", while
        // ProgressRole gives no bar.
        return paid != amount ? u"/ "_s + wholeNumberText(amount) : QString();
    case ChipLabelRole:
        return personnel::statusChip(transaction.status).label;
    case ChipColorRole:
        return personnel::statusChip(transaction.status).color;
    case ProgressRole:
        // The test on amount keeps 0 and negative amounts out of the division. 15000 paid of 60000
        // gives 0.25, and the clamp holds a negative paid amount at 0.
        if (paid < amount && amount > 0)
            return std::clamp(paid / amount, 0.0, 1.0);
        return {};
    case PaymentsRole: {
        QStringList lines;
        const QList<Payment> payments = transaction.payments.value_or(QList<Payment>());
        // A single payment gives no line and so no extra height. paintPayments() splits each line
        // on the same separator and reads the parts by position, so their order here is fixed:
        // date, method, amount.
        if (payments.size() >= 2)
            for (const Payment &payment : payments)
                lines << payment.paymentDate.value_or(u"-"_s) + u'|' + payment.paymentMethod + u'|'
                        + wholeFrancText(payment.amount);
        return lines;
    }
    default:
        return {};
    }
}

namespace {

// Includes the 4 pixels that paintItem() leaves free above and below, so the box of a plain row is
// 68 high.
constexpr int baseHeight = 76;
constexpr int notesHeight = 16;
// The bar itself is 4 high; the other 8 are the gap under it.
constexpr int barHeight = 12;
constexpr int paymentLineHeight = 22;

} // namespace

EmployeeHistoryDelegate::EmployeeHistoryDelegate(QObject *parent) : ui::ItemDelegate(parent) { }

// Sums the parts that the paint helpers step over, chosen by the same roles; a part added on one
// side only would be cut off or leave a gap. A row with notes, a bar and two payments is 76 + 16 +
// 12 + 2 * 22 = 148 high.
int EmployeeHistoryDelegate::heightOf(const QModelIndex &index)
{
    int height = baseHeight;
    if (!index.data(EmployeeHistoryModel::NotesRole).toString().isEmpty())
        height += notesHeight;
    if (index.data(EmployeeHistoryModel::ProgressRole).isValid())
        height += barHeight;
    height += int(index.data(EmployeeHistoryModel::PaymentsRole).toStringList().size()) * paymentLineHeight;
    return height;
}

QSize EmployeeHistoryDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The height does not depend on the width, because painting cuts the notes to one line instead
    // of wrapping them.
    return {300, heightOf(index)};
}

namespace {

/** At the right: the paid amount, what it is out of, the chip. */
void paintAmounts(QPainter *painter, const QRectF &box, qreal right, const QModelIndex &index)
{
    const QFont paidFont = ui::font(14, QFont::Bold);
    const QFont smallFont = ui::font(11);
    const QFont chipFont = ui::font(11, QFont::DemiBold);
    const QString paid = index.data(EmployeeHistoryModel::PaidRole).toString();
    const QString ofAmount = index.data(EmployeeHistoryModel::OfAmountRole).toString();
    const QString chip = index.data(EmployeeHistoryModel::ChipLabelRole).toString();
    const QColor chipColor = index.data(EmployeeHistoryModel::ChipColorRole).value<QColor>();
    qreal y = box.top() + 10;
    painter->setFont(paidFont);
    painter->setPen(ui::color::green);
    const qreal paidWidth = QFontMetricsF(paidFont).horizontalAdvance(paid);
    painter->drawText(QRectF(right - paidWidth - 2, y, paidWidth + 2, 20), Qt::AlignRight | Qt::AlignVCenter, paid);
    y += 20;
    if (!ofAmount.isEmpty()) {
        painter->setFont(smallFont);
        painter->setPen(ui::color::grey);
        painter->drawText(QRectF(right - 160, y, 160, 16), Qt::AlignRight | Qt::AlignVCenter, ofAmount);
        // Without this line the chip moves up by 16. With it the chip ends at 10 + 20 + 16 + 2 +
        // 18 = 66, still inside the 68 of a plain box.
        y += 16;
    }
    const qreal chipWidth = QFontMetricsF(chipFont).horizontalAdvance(chip) + 16;
    const QRectF chipRect(right - chipWidth, y + 2, chipWidth, 18);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ui::withAlpha(chipColor, 0.1));
    painter->drawRoundedRect(chipRect, 9, 9);
    painter->setFont(chipFont);
    painter->setPen(chipColor);
    painter->drawText(chipRect, Qt::AlignCenter, chip);
}

/** In the middle: the date and the notes; gives the top of what follows them. */
qreal paintDateAndNotes(QPainter *painter, const QRectF &box, qreal left, qreal right, const QModelIndex &index)
{
    // Keeps 120 pixels free at the right for the amounts; notes longer than what is left are
    // elided.
    const qreal width = right - 120 - left;
    const QFont dateFont = ui::font(14, QFont::Bold);
    painter->setFont(dateFont);
    painter->setPen(ui::color::ink);
    painter->drawText(QRectF(left, box.top() + 12, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
        index.data(EmployeeHistoryModel::DateRole).toString());
    const QString notes = index.data(EmployeeHistoryModel::NotesRole).toString();
    // The lower edge of a plain box, with the two margins of 4 taken off. Notes push it down by
    // the same 16 that heightOf() adds for them.
    qreal bottom = box.top() + baseHeight - 8;
    if (!notes.isEmpty()) {
        painter->setFont(ui::font(12));
        painter->setPen(ui::color::grey);
        painter->drawText(QRectF(left, box.top() + 34, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(ui::font(12)).elidedText(notes, Qt::ElideRight, width));
        bottom += notesHeight;
    }
    return bottom;
}

/** The orange bar of what is paid out of the amount, when the row has one; gives the top of what follows. */
qreal paintProgress(QPainter *painter, const QRectF &box, qreal bottom, const QModelIndex &index)
{
    // Being valid decides, not the value: a progress of 0 is valid and draws the pale track with
    // no orange on it.
    if (const QVariant progress = index.data(EmployeeHistoryModel::ProgressRole); progress.isValid()) {
        const QRectF track(box.left() + 12, bottom, box.width() - 24, 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::withAlpha(ui::color::orange, 0.15));
        painter->drawRoundedRect(track, 2, 2);
        painter->setBrush(ui::color::orange);
        painter->drawRoundedRect(QRectF(track.left(), track.top(), track.width() * progress.toDouble(), 4), 2, 2);
        bottom += barHeight;
    }
    return bottom;
}

/** A line per payment: the arrow, its date, its method in a grey chip and its amount at the right. */
void paintPayments(QPainter *painter, const QRectF &box, qreal bottom, const QModelIndex &index)
{
    const QFont smallFont = ui::font(11);
    for (const QString &line : index.data(EmployeeHistoryModel::PaymentsRole).toStringList()) {
        // The parts are read with value(), which gives an empty text for a missing part instead of
        // failing.
        const QStringList parts = line.split(u'|');
        const QRectF row(box.left() + 12, bottom, box.width() - 24, paymentLineHeight);
        ui::drawIcon(
            *painter, QRectF(row.left(), row.center().y() - 7, 14, 14), u"subdirectory_arrow_right"_s, ui::color::grey);
        // Set again for each line, because the amount at the end of the previous one leaves a
        // larger font on the painter.
        painter->setFont(smallFont);
        painter->setPen(ui::color::grey);
        const qreal dateWidth = QFontMetricsF(smallFont).horizontalAdvance(parts.value(0)) + 4;
        painter->drawText(QRectF(row.left() + 18, row.top(), dateWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
            parts.value(0));
        const qreal methodWidth = QFontMetricsF(smallFont).horizontalAdvance(parts.value(1)) + 12;
        // Starts 6 pixels after the date's rectangle, which itself begins 18 in to clear the
        // arrow.
        const QRectF method(row.left() + 24 + dateWidth, row.center().y() - 8, methodWidth, 16);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::color::iconTileFill);
        painter->drawRoundedRect(method, 8, 8);
        painter->setPen(ui::color::grey);
        painter->drawText(method, Qt::AlignCenter, parts.value(1));
        painter->setFont(ui::font(12, QFont::DemiBold));
        painter->setPen(ui::color::ink);
        painter->drawText(row, Qt::AlignRight | Qt::AlignVCenter, parts.value(2));
        bottom += paymentLineHeight;
    }
}

} // namespace

void EmployeeHistoryDelegate::paintItem(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The margins of 4 make a gap of 8 between two boxes.
    const QRectF box = QRectF(option.rect).adjusted(0, 4, 0, -4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ui::color::background);
    painter->drawRoundedRect(box, ui::radius::button, ui::radius::button);
    const QRectF tile(box.left() + 12, box.top() + 12, 36, 36);
    painter->setBrush(ui::withAlpha(ui::color::green, 0.1));
    painter->drawRoundedRect(tile, ui::radius::field, ui::radius::field);
    ui::drawIcon(*painter, tile.adjusted(8, 8, -8, -8), u"payments"_s, ui::color::green);

    const qreal right = box.right() - 12;
    paintAmounts(painter, box, right, index);
    // The order from here is the order on screen: each helper starts at the bottom the previous
    // one returned and returns it unchanged when the row lacks its part.
    qreal bottom = paintDateAndNotes(painter, box, tile.right() + 12, right, index);
    bottom = paintProgress(painter, box, bottom, index);
    paintPayments(painter, box, bottom, index);
    painter->restore();
}
