#pragma once
// The page of one shipment: its header, payment state, lines and distribution, and the action its status allows.

#include "app/models/shipment.h"
#include "app/providers/shipment_provider.h"

#include <QCoroTask>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;
namespace ui {
class AsyncValueView;
class Button;
} // namespace ui

/** Reads its shipment out of the shipment list through singleShipmentProvider, in that list's state, so every
    reload of that list redraws it: a spinner while it loads, the failure with "Réessayer", and "Chargement
    introuvable." only when the loaded list has no shipment with the page's id. */
class ShipmentDetailPage : public QWidget
{
    Q_OBJECT

public:
    explicit ShipmentDetailPage(qint64 shipmentId, QWidget *parent = nullptr);

    qint64 shipmentId() const { return _shipmentId; }

private:
    void showShipment(const SingleShipmentNotifier::State &state);
    QWidget *buildContent(const Shipment &shipment);
    /** "Télécharger en Excel", which opens the shipment's export. */
    QWidget *buildExportButton(const Shipment &shipment, QWidget *content);
    /** "Les articles" with "Ajouter" while the lines can change, over the line cards; a text when there is none. */
    void addLineSection(QVBoxLayout *column, const Shipment &shipment, QWidget *content);
    QWidget *buildLineList(const Shipment &shipment, const QList<ShipmentLine> &lines, QWidget *content);
    QCoro::Task<> _openQuantityControl(Shipment shipment);
    void _openTransaction(const Transaction &transaction);
    QCoro::Task<> _removeLine(Shipment shipment, ShipmentLine line);
    QCoro::Task<> _openEdit(Shipment shipment);
    QCoro::Task<> _openParcelPrice(Shipment shipment, ShipmentLine line);

    qint64 _shipmentId;
    ui::AsyncValueView *_body;
    QScrollArea *_scroll;
    QWidget *_bottomBar;
    ui::Button *_bottomButton;
    Shipment _shown;
};
