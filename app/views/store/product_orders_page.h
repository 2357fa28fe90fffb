#pragma once
// The shop's purchase orders of one day or period, and of one status or all: the date card, the status chips, the
// count and the order rows, filtered on the device over the whole list; a row opens the order's detail.

#include "app/models/product_order.h"
#include "app/views/store/store_figures.h"
#include "platform/state/list_derivation.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QWidget>

#include <functional>

class QLabel;
class QListView;

namespace ui {
class AsyncValueView;
}

/** The orders the filters let through, in the list's order. */
class ProductOrderListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    /** Besides the date (Qt::DisplayRole): the second line, the status label, its colour, and the purchase
        total with its currency. */
    enum Role { SubtitleRole = Qt::UserRole + 1, StatusRole, StatusColorRole, TotalRole };

    using QAbstractListModel::QAbstractListModel;

    /** The rows shown: positions in `orders`. */
    void setOrders(QList<ProductOrder> orders, QList<int> rows);
    const ProductOrder &orderAt(int row) const { return _orders[_rows[row]]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<ProductOrder> _orders;
    QList<int> _rows;
};

/** Pushed without arguments; opens on today and every status. */
class ProductOrdersPage : public QWidget
{
    Q_OBJECT

public:
    /** `clock` gives the local date and time the filters count from (the system's by default). */
    explicit ProductOrdersPage(
        std::function<QDateTime()> clock = &QDateTime::currentDateTime, QWidget *parent = nullptr);

private:
    QWidget *buildAppBar();
    QWidget *_buildDateFilterCard();
    QWidget *_buildStatusChips();
    QWidget *_buildEmptyState();
    void showOrders();
    QCoro::Task<> _openDateFilterSheet();
    QCoro::Task<> _selectSpecificDate();
    QCoro::Task<> _selectDateRange();
    void openOrder(const QModelIndex &index);

    std::function<QDateTime()> _clock;
    store::OrderFilters _filters;
    ui::AsyncValueView *_body;
    QLabel *_dateLabel;
    QList<QLabel *> _chips;
    QLabel *_countText;
    QListView *_list;
    QWidget *_emptyState;
    // The order dates of the list shown, read once per list (on a worker for a long one): a change of filter
    // tests them again without reading them.
    state::ListDerivation<ProductOrder, store::OrderDates> _dates;
};
