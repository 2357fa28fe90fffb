/*
 * Feeds and paints the shop journal's list. setRows() takes the whole transaction list, its dates
 * and the chosen row numbers together; data() maps a view row to a list index through _rows and
 * answers the roles. The delegate's paintItem() asks for those roles and never reads a Transaction
 * itself. The list and the dates are paired by position, so both must describe the same list in
 * the same order.
 */
#include "app/views/store/product_transactions_model.h"

#include "app/views/kit/value_texts.h"
#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QPainter>

using namespace Qt::StringLiterals;

// The three members are replaced inside one model reset, because a row number means something only
// against the list and the dates it was computed from. Null dates are accepted together with empty
// rows: data() then rejects every index before it reaches _dates.
void ProductTransactionsModel::setRows(
    const QList<Transaction> &transactions, std::shared_ptr<const journal::JournalDates> dates, std::vector<int> rows)
{
    beginResetModel();
    _transactions = transactions;
    _dates = std::move(dates);
    _rows = std::move(rows);
    endResetModel();
}

int ProductTransactionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant ProductTransactionsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // With _rows {4, 7}, view row 1 gives 7, which picks both _transactions[7] and entries()[7].
    const std::size_t at = _rows[std::size_t(index.row())];
    const Transaction &transaction = _transactions[qsizetype(at)];
    const journal::JournalDates::Entry &entry = _dates->entries()[at];
    // A direction of 0 counts as money out. The sign and CreditRole, from which the delegate takes
    // its colour, share this one test and so cannot disagree.
    const bool credit = entry.direction > 0;
    switch (role) {
    case Qt::DisplayRole:
    case CategoryRole:
        return categoryLabel(transaction.category);
    case DescriptionRole:
        return descriptionFor(transaction);
    case DateLineRole:
        return journal::dateLine(entry);
    case SignedAmountRole:
        return (credit ? u"+"_s : u"-"_s) + wholeFrancText(entry.paid);
    case CreditRole:
        return credit;
    case IdRole:
        return transaction.id ? QVariant(*transaction.id) : QVariant();
    default:
        return {};
    }
}

namespace {

// paintItem() lays out for this height: the 12 pixel insets leave 66 of the 90, and its text lines
// take 0 to 22, 23 to 43 and 44 to 64.
constexpr int tileHeight = 90;

} // namespace

ProductTransactionTileDelegate::ProductTransactionTileDelegate(QObject *parent) : FinanceTransactionTileDelegate(parent)
{
    setRowHeight(tileHeight);
}

void ProductTransactionTileDelegate::paintItem(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(sideMargin + 14, 12, -sideMargin - 14, -12);
    const bool credit = index.data(ProductTransactionsModel::CreditRole).toBool();
    const QColor colour = credit ? ui::color::green : ui::color::red;

    const QRectF disc(row.left(), row.center().y() - discSize / 2.0, discSize, discSize);
    (credit ? _moneyIn : _moneyOut).draw(*painter, disc.topLeft());

    const QFont amountFont = ui::font(15, QFont::Bold);
    const QString amount = index.data(ProductTransactionsModel::SignedAmountRole).toString();
    // Measured before the texts are placed, since a longer amount must narrow the lines to its
    // left instead of running into them.
    const qreal amountWidth = _lines.horizontalAdvance(amount, amountFont) + 2;
    painter->setPen(colour);
    _lines.drawLine(*painter, QRectF(row.right() - amountWidth, row.top(), amountWidth, row.height()),
        Qt::AlignRight | Qt::AlignVCenter, amount, amountFont);

    const qreal left = disc.right() + 14;
    const qreal width = row.right() - amountWidth - 12 - left;
    qreal top = row.top();
    const Qt::Alignment leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
    painter->setPen(ui::color::ink);
    _lines.drawLine(*painter, QRectF(left, top, width, 22), leftMiddle,
        index.data(ProductTransactionsModel::CategoryRole).toString(), ui::font(15, QFont::DemiBold));
    top += 23;
    painter->setPen(ui::color::grey);
    _lines.drawLine(*painter, QRectF(left, top, width, 20), leftMiddle,
        index.data(ProductTransactionsModel::DescriptionRole).toString(), ui::font(12));
    top += 21;
    _lines.drawLine(*painter, QRectF(left, top, width, 20), leftMiddle,
        index.data(ProductTransactionsModel::DateLineRole).toString(), ui::font(12));
    painter->restore();
}
