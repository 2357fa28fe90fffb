#pragma once
// The shop's new sale: products tapped in a searchable grid become the sale's lines, whose quantities and unit
// prices the user corrects; then what is paid now, the sale date and the buyer, and the sale is saved as a
// transaction (money in) that opens on its detail page.

#include "app/models/product.h"
#include "app/models/transaction.h"
#include "app/providers/store/product_sale_cart_provider.h"
#include "app/views/store/product_grid.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <map>
#include <optional>

class QLabel;
class QBoxLayout;
class QFrame;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace ui {
class AsyncValueView;
class Button;
class SearchField;
class Spinner;
class Switch;
} // namespace ui

/**
 * Pushed without arguments; stays open after a sale. Its lines are the sale cart's (productSaleCartProvider), emptied
 * when the page opens and after a saved sale. Saving first asks for the buyer on the shop's customer
 * picker, then sends the sale through the shop's sales holder, which reloads the sales and the transactions; the
 * page then reports, empties itself and opens the sale's transaction. While a sale is saving, the grid, the lines
 * and the amounts take no input, so that nothing typed meanwhile is lost to the reset. Numbers are read as typed
 * in French ("12,5", "5 000"); a box that does not read shows why under it and keeps the sale from being sent.
 */
class AddProductSalePage : public QWidget
{
    Q_OBJECT

public:
    explicit AddProductSalePage(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class LineRow;

    /** Lays the grid and the sale side by side, or one over the other, as the width allows. */
    void arrange();
    QWidget *buildAppBar();
    QWidget *buildGrid();
    QWidget *buildLinesHeader();
    QWidget *buildLines();
    QWidget *buildTotals();
    QWidget *buildPaidRow();
    QWidget *buildSaveButton();

    void showProducts();
    QCoro::Task<> _pickDate();

    void addProduct(const Product &product);
    void removeProduct(qint64 productId);
    /** Shows the cart's line of the product in its row: its quantity too when `withQuantity`, else its total only
        (the quantity box keeps what was typed); a row without a line goes away. */
    void showLine(qint64 productId, bool withQuantity);
    /** Writes the cart's sum into "Total" and "Total à payer", and into the paid field while "Payée"
        is on (off, the paid field keeps what the user typed). */
    void updateTotalAmount();
    /** Makes the lines' area as wide as its widest line needs. */
    void fitLines();

    void _setPaid(bool paid);
    void _onToPayEdited(const QString &text);
    /** Checks every box; each one that does not read shows its message. True when all read. */
    bool validateForm();
    /** The save button: checks the form, asks for the buyer, then saves. */
    QCoro::Task<> _onSavePressed();
    QCoro::Task<> saveSale(qint64 customerId);
    void setSaving(bool saving);
    /** Empties the sale after a success; the date and the search stay. */
    void resetSale();
    void removeRow(qint64 productId);
    void onQuantityEdited(qint64 productId, const QString &text);
    void onPriceEdited(qint64 productId, const QString &text);
    void showLinesEmpty();

    QDateTime _saleDate;
    QString _saleDateLabel;
    std::map<qint64, LineRow *> _rows;
    /** The width a line of a large sale needs; 0 until measured. */
    int _lineWidth = 0;
    std::optional<Transaction> _transaction;
    bool _isSaving = false;
    /** The customer picker is open: a second press must not open another. */
    bool _choosingCustomer = false;

    ProductSearchBar *_searchBar = nullptr;
    QBoxLayout *_body;
    QFrame *_split;
    ui::AsyncValueView *_gridBody;
    QWidget *_gridArea;
    ui::Button *_dateButton;
    QScrollArea *_linesArea;
    QVBoxLayout *_linesColumn;
    QLabel *_noLines;
    QWidget *_amounts;
    QLineEdit *_totalController;
    QLineEdit *_toPayController;
    QLabel *_toPayError;
    QLineEdit *_paidController;
    QLabel *_paidError;
    ui::Switch *_isPaid;
    /** The save button, or the spinner in its place while a sale is saving. */
    QStackedWidget *_saveBox;
    ui::Button *_saveButton;
    ui::Spinner *_savingSpinner;
};
