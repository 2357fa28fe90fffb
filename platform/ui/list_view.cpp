/*
 * Sets list views up for rows painted by a delegate, and supplies both sides of that: a grid that
 * works out its tile size from its width, and a delegate base that paints press, hover and
 * dividers. The grid's setters and its resize go through relayout(), which stores the tile and
 * hands the cell to QListView; the delegate's sizeHint() reads the tile back. Mouse events reach
 * editorEvent(), which remembers the pressed row and asks for the repaint in which paint() shows
 * it.
 */
#include "platform/ui/list_view.h"

#include "platform/ui/keyboard.h"
#include "platform/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace ui {

void setUpListView(QListView *view, bool uniformRows)
{
    view->setFrameShape(QFrame::NoFrame);
    // With uniform sizes the view takes one row's size for all of them, so rows of differing
    // heights need false here.
    view->setUniformItemSizes(uniformRows);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setMouseTracking(true);
    // Hover events on the viewport let the view give the row under the pointer State_MouseOver,
    // which ItemDelegate::paint reads.
    view->viewport()->setAttribute(Qt::WA_Hover);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setAutoFillBackground(false);
    view->viewport()->setAutoFillBackground(false);
    view->verticalScrollBar()->setSingleStep(24);
    setOpensRowOnEnter(view);
}

ListView::ListView(QWidget *parent, bool uniformRows) : QListView(parent)
{
    setUpListView(this, uniformRows);
}

GridView::GridView(int columns, QWidget *parent) : QListView(parent), _columns(std::max(1, columns))
{
    setUpListView(this, true);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    // Icon mode lets items be dragged about by default; static movement keeps each tile in its
    // cell.
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragEnabled(false);
}

void GridView::setColumns(int columns)
{
    _columns = std::max(1, columns);
    relayout();
}

void GridView::setTileAspect(qreal heightOverWidth)
{
    _aspect = heightOverWidth;
    relayout();
}

void GridView::setMaxTileHeight(int pixels)
{
    _maxTileHeight = std::max(0, pixels);
    relayout();
}

void GridView::setSpacing(int horizontal, int vertical)
{
    _hSpacing = horizontal;
    _vSpacing = vertical;
    relayout();
}

void GridView::setBottomSpace(int pixels)
{
    _bottomSpace = pixels;
    relayout();
}

void GridView::resizeEvent(QResizeEvent *event)
{
    // The new cell size is set first, so that the base class handles the resize with it and not
    // with the old one.
    relayout();
    QListView::resizeEvent(event);
}

void GridView::relayout()
{
    // QListView lays a wrapping grid out in its largest viewport less a scroll bar's width (so that the bar coming
    // and going does not reflow it); the columns share that width, each cell holding a tile and its spacing.
    int available = maximumViewportSize().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        available -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    // Rounded down, as a row of cells wider than the view would wrap its last tile: 400 pixels in
    // 3 columns give cells of 133.
    const int cell = std::max(1, available / _columns);
    _tile = QSize(std::max(1, cell - _hSpacing), 1);
    int height = std::max(1, int(_tile.width() * _aspect));
    if (_maxTileHeight > 0)
        height = std::min(height, _maxTileHeight);
    _tile.setHeight(height);
    // With a cell of 133, the default spacing and an aspect of 1.0, the tile is 121 by 121 and the
    // cell 133 by 139.
    setGridSize(QSize(cell, _tile.height() + _vSpacing));
}

void GridView::updateGeometries()
{
    // The base works the scroll range out afresh, so the space added below does not pile up from
    // call to call.
    QListView::updateGeometries();
    // Room under the last row, so that a bar over the bottom of the window does not hide it.
    if (_bottomSpace > 0)
        verticalScrollBar()->setMaximum(verticalScrollBar()->maximum() + _bottomSpace);
}

ItemDelegate::ItemDelegate(QObject *parent) : QStyledItemDelegate(parent) { }

void ItemDelegate::setDivider(const QColor &color, int leftInset, int rightInset)
{
    _divider = color;
    _dividerLeft = leftInset;
    _dividerRight = rightInset;
}

QSize ItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    if (auto *grid = qobject_cast<const GridView *>(option.widget))
        return grid->tileSize();
    return {option.rect.width() > 0 ? option.rect.width() : 100, _rowHeight};
}

void ItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    paintItem(painter, option, index);
    painter->restore();

    // Over what the row painted, so that a white card shows it too; a delegate whose row is a card gives the
    // card's rectangle, and the wash stays on it.
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool pressed = isPressed(index);
    if (hovered || pressed) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(color::ink, pressed ? 0.10 : 0.04));
        if (_radius > 0)
            painter->drawRoundedRect(QRectF(option.rect), _radius, _radius);
        else
            painter->drawRect(option.rect);
        painter->restore();
    }

    // Of five rows, rows 0 to 3 get a line; it lies on the row's own last pixel line, inside
    // option.rect.
    if (_divider.isValid() && index.row() + 1 < index.model()->rowCount(index.parent())) {
        painter->save();
        painter->setPen(QPen(_divider, 1));
        const int y = option.rect.bottom();
        painter->drawLine(option.rect.left() + _dividerLeft, y, option.rect.right() - _dividerRight, y);
        painter->restore();
    }
}

bool ItemDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    auto *view = qobject_cast<QAbstractItemView *>(const_cast<QWidget *>(option.widget));
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // A persistent index follows the row when others are inserted or removed above it, and
            // turns invalid if the row itself goes.
            _pressed = index;
            if (view)
                view->viewport()->update(option.rect);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (_pressed.isValid()) {
            _pressed = QPersistentModelIndex();
            // The release may come over another row than the press, so option.rect may not be the
            // row to repaint.
            if (view)
                view->viewport()->update();
        }
        break;
    default:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace ui
