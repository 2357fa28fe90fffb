#pragma once
// The second and last step of a new purchase order: the cart's lines as editable cards, the order date, the
// currency, the exchange rate and notes, the purchase total in the order's currency, and the save, after which the
// new order's detail takes this page's place.

#include "app/providers/store/product_order_cart_provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QWidget>

#include <optional>

class PickerField;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class TextAreaField;
class TextFormField;

namespace ui {
class Button;
}

/** Pushed by the grid's "Valider", over the grid. */
class AddProductOrderRecapPage : public QWidget
{
    Q_OBJECT

public:
    explicit AddProductOrderRecapPage(QWidget *parent = nullptr);

    /** The currencies offered, in the sheet's order. */
    static const QStringList &currencies();
    /** The rate as typed: a decimal number with a point; none otherwise. */
    static std::optional<double> readExchangeRate(const QString &text);

private:
    QWidget *buildChoices();
    QWidget *buildProductsHeading();
    QWidget *buildFooter();
    QWidget *_cartLineCard(const ProductOrderCartLine &line);
    /** Rebuilds the cards when the cart's products changed, else refreshes their figures in place. */
    void showCart();
    void showFigures();
    bool _canSave() const;
    QCoro::Task<> _pickDate();
    QCoro::Task<> _pickCurrency();
    void _goAddProduct();
    QCoro::Task<> _saveOrder();
    /** A card field's change: the text kept under its key, and written to the cart when accepted. */
    void fieldEdited(const QString &kind, const std::optional<qint64> &productId, const QString &text);

    QDateTime _orderDate;
    QString _currency = QStringLiteral("USD");
    bool _isSaving = false;
    PickerField *_dateField;
    PickerField *_currencyField;
    TextFormField *_exchangeRateController;
    TextAreaField *_notesController;
    QVBoxLayout *_cards;
    QLabel *_emptyCart;
    QList<std::optional<qint64>> _cardProducts;
    QList<QLabel *> _lineCosts;
    /** What is typed in the cards' fields, by kind and product id ("qty-12"). */
    QMap<QString, QString> _typed;
    QLabel *_totalLabel;
    QLabel *_totalText;
    ui::Button *_saveButton;
};
