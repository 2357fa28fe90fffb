/*
 * Draws shipment lines as cards in an item view and turns clicks on the painted controls into
 * callbacks, since a card holds no real widgets. Clicks and tooltips are tested against small
 * rectangle helpers that repeat the offsets used for painting, and sizeHint adds up the same
 * heights, so a change to one offset has to be carried to the others. The model's roles decide
 * what appears: an empty text or a false flag leaves its part out. The mouse handler records the
 * pressed row, and the painter reads it to show the press.
 */
#include "app/views/shipment/shipment_line_card_delegate.h"

#include "app/views/shipment/shipment_line_model.h"
#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** A shipment line as a white card: title, unit price, remove icon, the two quantities, the estimate action
    of an unpriced parcel and, in amber, the difference between the quantities. */
class LineCardDelegate : public QStyledItemDelegate
{
public:
    // Receives the row number once a click on the remove icon is complete. When empty it is
    // skipped, and the icon still consumes the click.
    std::function<void(int)> onRemove;
    std::function<void(int)> onEstimate;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Cuts 6 pixels off the top and bottom of the row, so two rows that touch show cards 12 apart.
    static QRect cardRect(const QRect &row) { return row.adjusted(0, 6, 0, -6); }
    // Used for drawing, clicks and the tooltip alike. The icon starts 40 pixels before the card's
    // right edge and paintHead keeps 52 free there, which leaves 12 between price and icon.
    static QRect removeRect(const QRect &row)
    {
        const QRect c = cardRect(row);
        return QRect(c.right() - 12 - 28, c.top() + 10, 28, 28);
    }

    /** The "Estimation du prix" action of an unpriced parcel, under the two quantity boxes. */
    static QRect estimateRect(const QRect &row)
    {
        // The vertical offsets add up to 108, the y at which paint() starts the footer, and 16 +
        // 224 = 240 is where the painted text area ends (40 + 200). If one side moves alone, the
        // clickable area no longer covers the drawn action.
        const QRect c = cardRect(row);
        return QRect(c.left() + 16, c.top() + 12 + 26 + 10 + 52 + 8, 224, 30);
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // A plain row is 132 high, 12 of which cardRect cuts off. With both extras it is 192, a
        // card of 180, in which the footer runs from 108 to 164 and leaves 16 below.
        int height = 12 + 16 + 26 + 10 + 52 + 16;
        if (index.data(EstimateRole).toBool())
            height += 34;
        if (!index.data(DifferenceTextRole).toString().isEmpty())
            height += 26;
        return QSize(300, height);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect c = cardRect(option.rect);
        const QString difference = index.data(DifferenceTextRole).toString();
        const bool differs = !difference.isEmpty();
        // A pen is centred on its outline, so the 0.7 inset of the rectangle below keeps even the
        // 1.4 wide amber stroke inside the card.
        painter->setPen(QPen(differs ? ui::color::amber : ui::color::cardBorder, differs ? 1.4 : 1));
        painter->setBrush(ui::color::white);
        painter->drawRoundedRect(QRectF(c).adjusted(0.7, 0.7, -0.7, -0.7), 14, 14);
        paintHead(painter, option, index);
        int y = c.top() + 12 + 26 + 10;
        paintQuantityBoxes(painter, c, y, index);
        y += 52 + 8;
        paintFooter(painter, c, y, index, difference);
        painter->restore();
    }

private:
    /** The title, elided before the unit price, and the remove icon of an editable line (washed red while pressed). */
    void paintHead(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const QRect c = cardRect(option.rect);
        const bool editable = index.data(EditableRole).toBool();
        const QString price = index.data(PriceTextRole).toString();
        const QFont priceFont = ui::font(12);
        // The price is right-aligned, so the 8 extra pixels fall on its left and keep the title
        // off it.
        const int priceWidth = price.isEmpty() ? 0 : QFontMetrics(priceFont).horizontalAdvance(price) + 8;
        const int right = c.right() - 16 - (editable ? 36 : 0);
        const QFont titleFont = ui::font(15, QFont::Bold);
        painter->setFont(titleFont);
        painter->setPen(ui::color::ink);
        const QRect titleRect(c.left() + 16, c.top() + 12, right - priceWidth - c.left() - 16, 26);
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(titleFont).elidedText(index.data().toString(), Qt::ElideRight, titleRect.width()));
        if (!price.isEmpty()) {
            painter->setFont(priceFont);
            painter->setPen(ui::color::grey);
            painter->drawText(
                QRect(right - priceWidth, c.top() + 12, priceWidth, 26), Qt::AlignRight | Qt::AlignVCenter, price);
        }
        if (editable) {
            const QRectF remove(removeRect(option.rect));
            if (_pressedRow == index.row()) {
                // The press shows as a red wash behind the icon, as a button's would.
                painter->setPen(Qt::NoPen);
                painter->setBrush(ui::withAlpha(ui::color::red, 0.14));
                painter->drawEllipse(remove.adjusted(-4, -4, 4, 4));
            }
            ui::drawIcon(*painter, remove.adjusted(3, 3, -3, -3), u"delete_outline"_s, ui::color::red);
        }
    }

    /** "Qté chargée" and "Qté arrivée", side by side in grey boxes. */
    void paintQuantityBoxes(QPainter *painter, const QRect &c, int y, const QModelIndex &index) const
    {
        // In a card 400 wide a box gets 178: 16 + 178 + 12 + 178 = 384, which leaves the same 16
        // on the right.
        const int boxWidth = (c.width() - 32 - 12) / 2;
        const std::pair<QString, int> boxes[] = {
            {u"Qté chargée"_s, index.data(DepartureRole).toInt()}, {u"Qté arrivée"_s, index.data(ArrivalRole).toInt()}};
        int x = c.left() + 16;
        for (const auto &[caption, value] : boxes) {
            const QRect box(x, y, boxWidth, 52);
            painter->setPen(Qt::NoPen);
            painter->setBrush(ui::color::iconTileFill);
            painter->drawRoundedRect(box, 10, 10);
            painter->setPen(ui::color::grey);
            painter->setFont(ui::font(11));
            painter->drawText(box.adjusted(12, 6, -12, -26), Qt::AlignLeft | Qt::AlignVCenter, caption);
            painter->setPen(ui::color::ink);
            painter->setFont(ui::font(15, QFont::DemiBold));
            painter->drawText(box.adjusted(12, 24, -12, -6), Qt::AlignLeft | Qt::AlignVCenter, QString::number(value));
            x += boxWidth + 12;
        }
    }

    /** The estimate action of an unpriced parcel, then the difference between the quantities, in amber. */
    void paintFooter(QPainter *painter, const QRect &c, int y, const QModelIndex &index, const QString &difference) const
    {
        if (index.data(EstimateRole).toBool()) {
            ui::drawIcon(*painter, QRectF(c.left() + 16, y + 6, 18, 18), u"calculate"_s, ui::color::brandGreen);
            painter->setPen(ui::color::brandGreen);
            painter->setFont(ui::font(13, QFont::DemiBold));
            painter->drawText(
                QRect(c.left() + 40, y, 200, 30), Qt::AlignLeft | Qt::AlignVCenter, u"Estimation du prix"_s);
            // The same 34 that sizeHint adds, so a line with both parts shows the difference below
            // the action.
            y += 34;
        }
        if (!difference.isEmpty()) {
            ui::drawIcon(*painter, QRectF(c.left() + 16, y + 2, 18, 18), u"warning"_s, ui::color::amber);
            painter->setPen(ui::color::amber);
            painter->setFont(ui::font(13, QFont::DemiBold));
            painter->drawText(
                QRect(c.left() + 40, y, c.width() - 56, 22), Qt::AlignLeft | Qt::AlignVCenter, difference);
        }
    }

public:
    // Removal needs a press and a release on the icon of the same row, while the estimate action
    // runs on the release inside its rectangle. Other events, and clicks elsewhere on the card, go
    // on to the base class.
    bool editorEvent(
        QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool release = event->type() == QEvent::MouseButtonRelease;
        // The event type is tested first because key events reach this method too, and the cast to
        // QMouseEvent holds for mouse events only.
        if ((press || release) && index.data(EstimateRole).toBool()
            && estimateRect(option.rect).contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            if (release && onEstimate)
                onEstimate(index.row());
            return true;
        }
        if ((press || release) && index.data(EditableRole).toBool()) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const bool onIcon = removeRect(option.rect).contains(mouse->position().toPoint());
            // The old value is saved because the release compares against it. A press on the icon
            // of row 2 stores 2; a release there resets the field to -1, finds 2 == 2 and calls
            // onRemove(2), whereas a release on the icon of row 3 finds 2 != 3 and just clears the
            // wash. The second press of a double click arrives as a different event type, so its
            // release finds -1 and does not remove again.
            const int pressed = _pressedRow;
            _pressedRow = press && onIcon ? index.row() : -1;
            if (pressed != _pressedRow)
                repaint(option.widget);
            if (release && onIcon && pressed == index.row() && onRemove) {
                onRemove(index.row());
                return true;
            }
            if (onIcon)
                return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override
    {
        if (event->type() == QEvent::ToolTip && index.data(EditableRole).toBool()
            && removeRect(option.rect).contains(event->pos())) {
            // Passing the icon's rectangle makes the tip disappear once the mouse leaves that
            // area.
            QToolTip::showText(event->globalPos(), u"Supprimer ce colis"_s, view, removeRect(option.rect));
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    // An item view draws its rows on the viewport, so that is what must be updated; this covers
    // both the row that lost the press and the one that gained it. A null widget, or one that is
    // no item view, is ignored.
    static void repaint(const QWidget *widget)
    {
        if (const auto *view = qobject_cast<const QAbstractItemView *>(widget))
            view->viewport()->update();
    }

    /** The row whose remove icon is held down, -1 when none. */
    int _pressedRow = -1;
};

} // namespace

// LineCardDelegate is local to this source file, so the callbacks are set here and callers get the
// base type. The parent owns the delegate.
QStyledItemDelegate *newShipmentLineCardDelegate(
    QObject *parent, std::function<void(int)> onRemove, std::function<void(int)> onEstimate)
{
    auto *delegate = new LineCardDelegate(parent);
    delegate->onRemove = std::move(onRemove);
    delegate->onEstimate = std::move(onEstimate);
    return delegate;
}
