#pragma once
// The shop's product categories: the list with its search and the sheet that creates a category; opened from the
// new-product form, a press on a category hands it back to the form.

#include "app/models/product_category.h"
#include "app/views/kit/quick_sheet.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QListView;

namespace ui {
class AsyncValueView;
class SearchField;
} // namespace ui

/** The categories that pass the search, in the holder's order. */
class ProductCategoryListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    /** Besides the name (Qt::DisplayRole, "—" without one): the description, empty without one. */
    static constexpr int DescriptionRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void setCategories(QList<ProductCategory> categories);
    const ProductCategory &categoryAt(int row) const { return _categories[row]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<ProductCategory> _categories;
};

/** Pushed as a page. With the title pickerTitle() it is the category choice: a press on a category pops the page
    with that ProductCategory. With any other title, or none, a press does nothing. The title is never shown. */
class ProductCategoriesPage : public QWidget
{
    Q_OBJECT

public:
    explicit ProductCategoriesPage(std::optional<QString> title = std::nullopt, QWidget *parent = nullptr);

    /** "Quelle Catégorie?": the title that makes the page a choice. */
    static QString pickerTitle();
    bool isPicking() const { return _title == pickerTitle(); }

private:
    QWidget *buildAppBar();
    QWidget *buildBody();
    void showCategories();
    void _choose(const QModelIndex &index);
    void _openBottomSheet();

    std::optional<QString> _title;
    QString _query;
    /** The create sheet's name and description: they outlive the sheet while the page lives. */
    QuickDraft _sheetTexts = std::make_shared<QStringList>();
    ui::SearchField *_search = nullptr;
    ui::AsyncValueView *_body = nullptr;
    QListView *_list = nullptr;
    QWidget *_signInAgain = nullptr;
};
