#pragma once
// The shipment list, the "Chargments" tab: every shipment of the company, narrowed by plate or sheet number.

#include "app/models/shipment.h"

#include <QWidget>

class QAbstractListModel;
class QListView;
class QModelIndex;
namespace ui {
class AsyncValueView;
class SearchField;
} // namespace ui

/** The rows are painted by a delegate on a model (no widget per row), so ten thousand shipments scroll and
    filter at once. A tap opens the shipment's detail; the list follows shipmentProvider, whoever reloads it. */
class ShipmentsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ShipmentsPage(QWidget *parent = nullptr);

    /** The search text in lower case, blanks kept. */
    QString query() const { return _query; }

private:
    void onSearchChanged(const QString &text);
    void showShipments();
    void openShipment(const QModelIndex &index);

    QString _query;
    ui::SearchField *searchController;
    ui::AsyncValueView *_body;
    QListView *_list;
    QAbstractListModel *_model;
    quint64 _shownRevision = ~quint64(0);
};

/** True when a line of the shipment has a server difference other than 0. */
bool hasAnyDiscrepancy(const Shipment &shipment);
