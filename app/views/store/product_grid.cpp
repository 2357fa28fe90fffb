/*
 * Paints products as tiles in a three-column grid, fills that grid from the shared product holder
 * and provides a search bar to go above it. A screen makes a grid, wraps it with productGridBody,
 * then calls showProductList again after a change of state, query or cart, since nothing here
 * watches the holder. showProductList filters into the ProductGridModel, and ProductTile reads the
 * result back through the model's roles. The helpers cast the grid's model to ProductGridModel, so
 * a grid must keep the model productGrid gave it.
 */
#include "app/views/store/product_grid.h"

#include "app/providers/store/product_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/widgets/back_button_widget.h"
#include "app/views/store/add_product_page.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Products and quantities are replaced inside one reset, so a view never pairs new rows with old
// counts. The reset also drops the view's selection and current index.
void ProductGridModel::setProducts(QList<Product> products, Counts counts)
{
    beginResetModel();
    _products = std::move(products);
    _counts = std::move(counts);
    endResetModel();
}

// A reset rather than a per-row change, because the switch alters what StockRole answers for every
// row at once.
void ProductGridModel::setShowsStock(bool shows)
{
    beginResetModel();
    _showsStock = shows;
    endResetModel();
}

int ProductGridModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a product, and a product has no children.
    return parent.isValid() ? 0 : int(_products.size());
}

QVariant ProductGridModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, out-of-range and child indexes, so the row below can index _products
    // directly.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Product &product = _products[index.row()];
    if (role == Qt::DisplayRole)
        return product.name.value_or(u"—"_s);
    if (role == CountRole) {
        // Absence from the map, not a zero, is what marks a product as outside the cart: an entry
        // holding 0 still gives a valid value and therefore a badge reading 0.
        const auto found = _counts.find(product.id);
        return found == _counts.end() ? QVariant() : QVariant(found->second);
    }
    if (role == StockRole)
        return _showsStock ? QVariant(product.qtyStock) : QVariant();
    return {};
}

namespace {

/** The name cut to two lines, the second ending in an ellipsis when the name is longer. */
QString twoLines(const QString &name, const QFont &font, int width)
{
    // The layout is used only to learn where the first line breaks; the text itself is drawn later
    // by ProductTile. For "Savon de Marseille" breaking after "Savon de ", the cut is 9 and the
    // result is "Savon de", a line break, then "Marseille", shortened with an ellipsis if it is
    // still too wide.
    QTextLayout layout(name, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    QString lines = name;
    if (first.isValid()) {
        first.setLineWidth(width);
        // The length includes the space at the break, hence the trimming on both sides. When it
        // covers the whole name, the name is returned unchanged on one line.
        const int cut = first.textLength();
        if (cut < name.size())
            lines = name.left(cut).trimmed() + u'\n'
                + QFontMetrics(font).elidedText(name.mid(cut).trimmed(), Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

// Draws one tile from the model's roles alone. The heights in contentHeight mirror the offsets
// used in paintItem, so a change to the circle, the gaps or the name's font has to be made in
// both.
class ProductTile : public ui::ItemDelegate
{
public:
    explicit ProductTile(QObject *parent) : ItemDelegate(parent) { setHighlightRadius(ui::radius::compactCard); }

    /** The height of a tile's content: the circle and two lines of name, with their margins. */
    static int contentHeight() { return 12 + 64 + 6 + QFontMetrics(nameFont()).height() * 2 + 2 + 10; }

    /** Hover and press wash the tile's content, not the whole of a wide cell. */
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem card = option;
        // A cell 300 wide gets a card 168 wide, moved 66 to the right so that it stays centred; a
        // narrower cell is used whole. The height is capped too, but the card stays at the top of
        // the cell.
        const int width = std::min(option.rect.width(), 168);
        card.rect = QRect(option.rect.left() + (option.rect.width() - width) / 2, option.rect.top(), width,
            std::min(option.rect.height(), contentHeight()));
        ItemDelegate::paint(painter, card, index);
    }

protected:
    static QFont nameFont() { return ui::font(ui::textStyle::label.pixelSize, QFont::Bold); }

    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect box = option.rect;
        const QVariant stock = index.data(ProductGridModel::StockRole);
        // Stock takes precedence: when the model gives one, the cart count is not even read, so
        // inCart is false and the circle stays grey while the badge shows the stock.
        const QVariant count = stock.isValid() ? QVariant() : index.data(ProductGridModel::CountRole);
        const bool inCart = count.isValid();
        const QRectF circle(box.center().x() - 32, box.top() + 12, 64, 64);
        painter->setPen(inCart ? QPen(ui::color::green, 2) : Qt::NoPen);
        painter->setBrush(inCart ? ui::color::lightGreen : ui::color::fieldFill);
        // The 2-pixel ring is drawn centred on the outline, so the inset of 1 keeps its outer edge
        // within the 64-pixel circle.
        painter->drawEllipse(circle.adjusted(1, 1, -1, -1));
        ui::drawIcon(*painter, circle.adjusted(18, 18, -18, -18),
            stock.isValid() ? u"shopping_bag"_s : u"inventory_2"_s, inCart ? ui::color::green : ui::color::grey);
        if (inCart || stock.isValid()) {
            painter->setFont(ui::font(ui::textStyle::caption.pixelSize, QFont::Bold));
            const QString text = QString::number((inCart ? count : stock).toLongLong());
            // The minimum equals the badge's height, so a short number sits in a round badge. A
            // text 20 pixels wide gives 30, which is 5 of room on each side.
            const qreal width = std::max<qreal>(22, QFontMetrics(painter->font()).horizontalAdvance(text) + 10);
            // The right edge is fixed 6 pixels beyond the circle, so a longer number grows to the
            // left, over the circle.
            const QRectF badge(circle.right() - width + 6, circle.top() - 4, width, 22);
            painter->setPen(QPen(ui::color::white, 2));
            painter->setBrush(ui::color::green);
            painter->drawRoundedRect(badge, 11, 11);
            painter->setPen(ui::color::white);
            painter->drawText(badge, Qt::AlignCenter, text);
        }
        painter->setPen(ui::color::ink);
        painter->setFont(nameFont());
        const int width = box.width() - 12;
        const int lineHeight = QFontMetrics(painter->font()).height();
        // The width and font must be those given to twoLines, because no word wrap is asked for
        // here: the only line break is the one twoLines inserted.
        painter->drawText(QRect(box.left() + 6, int(circle.bottom()) + 6, width, lineHeight * 2 + 2),
            Qt::AlignHCenter | Qt::AlignTop, twoLines(index.data().toString(), painter->font(), width));
        painter->restore();
    }
};

} // namespace

// The model and the delegate are children of the grid and go with it. The grid starts empty until
// showProductList fills it.
ui::GridView *productGrid(const QString &objectName, QWidget *parent)
{
    auto *grid = new ui::GridView(3, parent);
    grid->setObjectName(objectName);
    grid->setTileAspect(1 / 0.78);
    // In a wide window the three columns are wide too; a tile stays as tall as what it shows.
    grid->setMaxTileHeight(ProductTile::contentHeight());
    grid->setSpacing(12, 18);
    grid->setBottomSpace(100);
    grid->setModel(new ProductGridModel(grid));
    grid->setItemDelegate(new ProductTile(grid));
    return grid;
}

ui::GridView *productStockGrid(const QString &objectName, QWidget *parent)
{
    ui::GridView *grid = productGrid(objectName, parent);
    grid->setBottomSpace(0);
    static_cast<ProductGridModel *>(grid->model())->setShowsStock(true);
    return grid;
}

// Expects a grid from productGrid or productStockGrid, and wraps it from the inside out: grid,
// pull, then the view that is returned.
ui::AsyncValueView *productGridBody(QListView *grid, std::function<void(const Product &)> onPress, QWidget *parent)
{
    QObject::connect(grid, &QListView::clicked, grid, [grid, onPress = std::move(onPress)](const QModelIndex &index) {
        // onPress receives a reference into the model's own list, which holds only until the next
        // setProducts; a handler that keeps the product must copy it.
        onPress(static_cast<ProductGridModel *>(grid->model())->productAt(index.row()));
    });
    auto *pull = new ui::PullToRefresh(grid);
    pull->setOnRefresh([] { return productProvider().getAllProducts(); });
    auto *body = new ui::AsyncValueView(parent);
    body->setObjectName(u"productBody"_s);
    body->setDataWidget(pull);
    return body;
}

// Only the name is put in lower case, so the query must arrive that way: "sav" finds "Savon",
// while "Sav" finds nothing. A product without a name matches only the empty query.
void showProductList(ui::AsyncValueView *body, QListView *grid, const QString &query, ProductGridModel::Counts counts,
    const QString &emptyText)
{
    const ProductNotifier::State &value = productProvider().state();
    QList<Product> shown;
    // Without a value in the state the loop is skipped, and the model is emptied as well.
    if (const QList<Product> *products = value.valueOrNull())
        for (const Product &product : *products)
            if (query.isEmpty() || product.name.value_or(QString()).toLower().contains(query))
                shown << product;
    // Must be read before the list is moved into the model on the next line.
    const bool none = shown.isEmpty();
    static_cast<ProductGridModel *>(grid->model())->setProducts(std::move(shown), std::move(counts));
    body->setEmptyText(query.isEmpty() ? emptyText : ui::noResultsText(query));
    // The emptiness test ignores the full list it is given and answers for the filtered one: forty
    // products with no match still lead to the empty state.
    body->showValue(value, [none](const QList<Product> &) { return none; });
}

// The title and the field have the same stretch and are never meant to show together, so swapping
// them leaves the buttons in place.
ProductSearchBar::ProductSearchBar(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 12, 8);
    row->setSpacing(6);
    row->addWidget(new BackButtonWidget(this));
    _title = ui::text(title, 19, QFont::Bold, ui::Tone::Ink, this);
    _title->setObjectName(u"pageTitle"_s);
    // Ignoring the title's own width lets a long title be squeezed instead of widening the whole
    // bar.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_title, 1);
    _field = new ui::SearchField(u"Rechercher..."_s, this);
    _field->setObjectName(u"productSearchField"_s);
    _field->hide();
    connect(_field, &ui::SearchField::queryChanged, this, [this](const QString &query) {
        _query = query;
        Q_EMIT queryChanged(_query);
    });
    row->addWidget(_field, 1);
    _searchButton = ui::flatIconButton(u"search"_s, ui::color::ink, 24, u"startSearchButton"_s, this);
    connect(_searchButton, &QToolButton::clicked, this, &ProductSearchBar::startSearch);
    row->addWidget(_searchButton);
    _closeButton = ui::flatIconButton(u"close"_s, ui::color::red, 24, u"stopSearchButton"_s, this);
    _closeButton->hide();
    connect(_closeButton, &QToolButton::clicked, this, &ProductSearchBar::stopSearch);
    row->addWidget(_closeButton);
    auto *addProduct = new ui::Button(u"Produit"_s, ui::Button::Kind::Text, this);
    addProduct->setObjectName(u"newProductButton"_s);
    addProduct->setIconName(u"add"_s);
    addProduct->setColor(ui::color::green);
    addProduct->setFixedWidth(110);
    connect(addProduct, &QPushButton::clicked, this, [this] {
        // The stack is looked up at the press, since the bar may not be inside one yet while it is
        // being built. Without a stack the press does nothing.
        if (auto *stack = ui::NavigationStack::of(this))
            stack->pushPage(new AddProductPage);
    });
    row->addWidget(addProduct);
}

// Only swaps the widgets: the query is still unchanged, so no signal is sent.
void ProductSearchBar::startSearch()
{
    _searching = true;
    _title->hide();
    _searchButton->hide();
    _field->show();
    _closeButton->show();
    _field->setFocus();
}

void ProductSearchBar::stopSearch()
{
    _searching = false;
    _field->clear();
    _query.clear();
    _field->clearFocus();
    _field->hide();
    _closeButton->hide();
    _title->show();
    _searchButton->show();
    // Sent explicitly, after _query is cleared, so that listeners drop their filter whether or not
    // clearing the field reports a change.
    Q_EMIT queryChanged(_query);
}
