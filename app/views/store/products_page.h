#pragma once
// The shop's catalogue: the products as a searchable grid with their stock, one product's details in a sheet, and
// the way to the new product form.

#include "app/models/product.h"

#include <QWidget>

namespace ui {
class AsyncValueView;
class GridView;
class SearchField;
} // namespace ui

/** Pushed without arguments. It changes nothing on the server: the details are shown, not edited. */
class ProductsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ProductsPage(QWidget *parent = nullptr);

private:
    QWidget *buildAppBar();
    QWidget *buildBody();
    void showProducts();
    void _openBottomSheet(const Product &product);

    QString _query;
    ui::SearchField *_searchController = nullptr;
    ui::AsyncValueView *_body = nullptr;
    ui::GridView *_grid = nullptr;
};

/** The details sheet's content: the product's category, name, description, prices and stock, read-only. */
QWidget *productDetailsSheet(const Product &product);
