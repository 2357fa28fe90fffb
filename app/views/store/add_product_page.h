#pragma once
// The new product form: a product's name, description, default prices, stock and category, sent to the server;
// once saved the form empties itself for the next product and the product list reloads.

#include <QCoroTask>
#include <QWidget>

class QPlainTextEdit;
class QVBoxLayout;
class TextAreaField;
class TextFormField;

namespace ui {
class Button;
}

/** Pushed as a page without arguments; a save never closes it, its back arrow does. */
class AddProductPage : public QWidget
{
    Q_OBJECT

public:
    explicit AddProductPage(QWidget *parent = nullptr);

    bool isSaving() const { return _isSaving; }

private:
    QWidget *buildAppBar();
    void buildFields(QVBoxLayout *column);
    void buildCategoryField(QVBoxLayout *column);
    QCoro::Task<> _selectCategory();
    QCoro::Task<> addProductInDataBase();
    void setSaving(bool saving);
    void reset();

    QWidget *_form = nullptr;
    TextFormField *_name = nullptr;
    TextAreaField *_description = nullptr;
    TextFormField *_transportPrice = nullptr;
    TextFormField *_purchasePrice = nullptr;
    TextFormField *_salePrice = nullptr;
    TextFormField *_qtyStock = nullptr;
    TextFormField *_category = nullptr;
    ui::Button *_save = nullptr;
    qint64 _categoryId = 0;
    bool _isSaving = false;
};
