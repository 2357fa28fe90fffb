#pragma once
// One purchase order of the shop, as the order list holds it: its status, its information, the state of its
// payment once checked, its lines with the figures the server computed, and the action its status allows (the
// check on receipt while it is pending).

#include "app/models/product_order.h"

#include <QCoroTask>
#include <QWidget>

namespace ui {
class AsyncValueView;
}

/** Pushed with the order's id; follows singleProductOrderProvider of that id. */
class ProductOrderDetailsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ProductOrderDetailsPage(qint64 orderId, QWidget *parent = nullptr);

    qint64 orderId() const { return _orderId; }

private:
    void showOrder();
    QWidget *buildContent(const ProductOrder &order);
    QWidget *_buildTransactionSection(const ProductOrder &order);
    QWidget *buildLines(const ProductOrder &order);
    QWidget *buildAction(const ProductOrder &order);
    QCoro::Task<> _openControlSheet(ProductOrder order);
    void _openTransaction(const Transaction &transaction);

    qint64 _orderId;
    ui::AsyncValueView *_body;
    QWidget *_content = nullptr;
};
