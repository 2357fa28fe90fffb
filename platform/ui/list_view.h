#pragma once
// Lists of records: a QListView set up for a model painted by a delegate (no widget per row, so ten thousand rows
// scroll and filter at once), a delegate base that paints hover and press, and a grid of tiles.

#include <QColor>
#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace ui {

/** Sets a list view up for a painting delegate: no frame, per-pixel scrolling, hover tracking, no selection
    painting; uniformRows when every row has the same height, which keeps long lists fast. Enter or Space opens
    the current row: the view emits clicked for it, as a press with the mouse does. */
void setUpListView(QListView *view, bool uniformRows = true);

/** A list view set up by setUpListView. */
class ListView : public QListView
{
    Q_OBJECT

public:
    explicit ListView(QWidget *parent = nullptr, bool uniformRows = true);
};

/** A grid of tiles: a fixed number of columns filling the width, each tile a fixed ratio of height to width,
    with spacing between tiles and free space under the last row. */
class GridView : public QListView
{
    Q_OBJECT

public:
    explicit GridView(int columns = 3, QWidget *parent = nullptr);

    void setColumns(int columns);
    int columns() const { return _columns; }
    /** The tile's height over its width. */
    void setTileAspect(qreal heightOverWidth);
    /** The tallest a tile grows in a wide grid (its content's height), whatever the aspect; 0: no limit. */
    void setMaxTileHeight(int pixels);
    void setSpacing(int horizontal, int vertical);
    void setBottomSpace(int pixels);
    /** The size of one tile (without spacing) at the current width. */
    QSize tileSize() const { return _tile; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    void relayout();

    int _columns;
    qreal _aspect = 1.0;
    int _hSpacing = 12;
    int _vSpacing = 18;
    int _bottomSpace = 0;
    int _maxTileHeight = 0;
    QSize _tile;
};

/** The base of the painting delegates: paints the hover and press wash and a divider, then calls paintItem.
    Rows have rowHeight() (in a GridView, the tile size). */
class ItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ItemDelegate(QObject *parent = nullptr);

    void setRowHeight(int height) { _rowHeight = height; }
    int rowHeight() const { return _rowHeight; }
    /** A thin line under each row but the last, inset from the sides; none while the colour is invalid. */
    void setDivider(const QColor &color, int leftInset = 0, int rightInset = 0);
    /** Rounds the hover and press wash (tiles); 0 fills the row. */
    void setHighlightRadius(int radius) { _radius = radius; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    /** Paints the item in option.rect; hovered and pressed are already painted beneath. */
    virtual void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const = 0;
    bool isPressed(const QModelIndex &index) const { return index.isValid() && _pressed == index; }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    int _rowHeight = 56;
    QColor _divider;
    int _dividerLeft = 0;
    int _dividerRight = 0;
    int _radius = 0;
    QPersistentModelIndex _pressed;
};

} // namespace ui
