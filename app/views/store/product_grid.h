#pragma once
// The shop's product grid: the products as round tiles, three to a row, each with the quantity a cart holds of it
// as a badge. The purchase-order grid shows it, and so can every screen that picks products.

#include "app/models/product.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>

#include <functional>
#include <map>
#include <optional>

class QLabel;
class QToolButton;

namespace ui {
class AsyncValueView;
class GridView;
class SearchField;
} // namespace ui

/** The products shown, in the order given, each with its cart quantity (none: not in the cart). */
class ProductGridModel : public QAbstractListModel
{
    Q_OBJECT

public:
    /** Besides the name (Qt::DisplayRole, "—" when none): the cart quantity, invalid without one. */
    static constexpr int CountRole = Qt::UserRole + 1;
    using Counts = std::map<std::optional<qint64>, qint64>;
    /** The quantity in stock (0 included), given only while the model shows stock; invalid otherwise. */
    static constexpr int StockRole = Qt::UserRole + 2;

    using QAbstractListModel::QAbstractListModel;

    void setProducts(QList<Product> products, Counts counts);
    const Product &productAt(int row) const { return _products[row]; }
    /** Whether each tile tells the product's stock (the catalogue) rather than a cart quantity. */
    void setShowsStock(bool shows);
    bool showsStock() const { return _showsStock; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Product> _products;
    Counts _counts;
    bool _showsStock = false;
};

/** A grid view on a ProductGridModel, painted as product tiles: a 64-pixel circle with a product icon (light green
    with a green ring and the quantity in a green badge when the product is in the cart, light grey otherwise) and
    the name under it, centred, on at most two lines. Room is left under the last row for a bottom bar. */
ui::GridView *productGrid(const QString &objectName, QWidget *parent);

/** The catalogue's grid: the same tiles, each a light grey circle with a shopping bag and the product's stock in a
    green badge, always (0 included); no room is left for a bottom bar. */
ui::GridView *productStockGrid(const QString &objectName, QWidget *parent);

/** The area that shows the product list holder through the grid: the grid under a pull that reloads the holder,
    inside a loading/error/empty view named "productBody". A press on a tile hands its product to onPress. */
ui::AsyncValueView *productGridBody(QListView *grid, std::function<void(const Product &)> onPress, QWidget *parent);

/** Shows the holder's state in the area: the products whose name in lower case holds the query (all of them for an
    empty query), in the holder's order, with their cart quantities; or the empty state, which says emptyText, or
    Aucun résultat pour "<query>" when a search left nothing. */
void showProductList(ui::AsyncValueView *body, QListView *grid, const QString &query, ProductGridModel::Counts counts,
    const QString &emptyText);

/** The top bar of a page that picks products from the grid: back, the page's title, which the search field
    replaces while searching (the search button opens it, the red cross closes and empties it), and "Produit",
    which opens the new product form. */
class ProductSearchBar : public QWidget
{
    Q_OBJECT

public:
    ProductSearchBar(const QString &title, QWidget *parent);

    /** The query typed, in lower case; empty when not searching. */
    QString query() const { return _query; }
    bool isSearching() const { return _searching; }
    void startSearch();
    void stopSearch();

Q_SIGNALS:
    /** The query changed, including to empty when the search closes. */
    void queryChanged(const QString &query);

private:
    QString _query;
    bool _searching = false;
    QLabel *_title;
    ui::SearchField *_field;
    QToolButton *_searchButton;
    QToolButton *_closeButton;
};
