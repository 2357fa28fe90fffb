#pragma once
// The page of one shipment: its header, payment state, lines and distribution, and the action its status allows.

#include "app/models/shipment.h"

#include <QCoroTask>
#include <QWidget>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
namespace ui {
class Button;
}

/** Reads its shipment out of the shipment list through singleShipmentProvider, so every reload of that list
    redraws it; a spinner stands while the record has no id. */
class ShipmentDetailPage : public QWidget
{
    Q_OBJECT

public:
    explicit ShipmentDetailPage(qint64 shipmentId, QWidget *parent = nullptr);

    qint64 shipmentId() const { return _shipmentId; }

private:
    void showShipment(const Shipment &shipment);
    QWidget *buildContent(const Shipment &shipment);
    QCoro::Task<> _openQuantityControl(Shipment shipment);
    void _openTransaction(const Transaction &transaction);
    QCoro::Task<> _removeLine(Shipment shipment, ShipmentLine line);

    qint64 _shipmentId;
    QStackedWidget *_pages;
    QScrollArea *_scroll;
    QWidget *_bottomBar;
    ui::Button *_bottomButton;
    Shipment _shown;
};
