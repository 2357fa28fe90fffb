#pragma once
// The first step of a new purchase order: the shop's products as a grid with the purchase-order cart's quantities
// as badges, its search, and the sheet that puts a product into the cart with a quantity and three unit prices
// (or corrects its line).

#include "app/providers/store/product_order_cart_provider.h"
#include "app/views/kit/quantity_sheet.h"
#include "app/views/store/product_grid.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QToolButton;

namespace ui {
class AsyncValueView;
class SearchField;
} // namespace ui

/** Pushed without arguments; leaves the purchase-order cart as it finds it. */
class AddProductOrderPage : public QWidget
{
    Q_OBJECT

public:
    explicit AddProductOrderPage(QWidget *parent = nullptr);

private:
    QWidget *buildAppBar();
    QWidget *buildBottomBar();
    void _openProductSheet(const Product &product);
    void _goToRecap();
    void build();

    ProductSearchBar *_searchBar = nullptr;
    ui::AsyncValueView *_body;
    QListView *_grid;
    QWidget *_bottomBar;
    QLabel *_countText;
};

/** The quantity sheet of one product, opened with the product's cart line when it has one: the quantity ordered,
    the unit purchase price in the order's currency, the unit transport price and the planned unit sale price. */
class ProductQuantitySheet : public QuantitySheet
{
    Q_OBJECT

public:
    ProductQuantitySheet(Product product, std::optional<ProductOrderCartLine> existingLine, QWidget *parent = nullptr);
};
