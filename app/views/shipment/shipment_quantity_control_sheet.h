#pragma once
// The quantity check on arrival: the received quantity of every line of an arrived shipment, posted at once.

#include "app/models/shipment.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QAbstractListModel;
class QHBoxLayout;
class QLabel;
class QListView;
namespace ui {
class Button;
}

/** A received quantity as typed: trimmed, an optional sign then digits, 0 or more and within 64 bits; none
    otherwise (empty, decimals, inner blanks, letters, negative numbers). */
std::optional<qint64> parseReceivedQuantity(const QString &text);

/** The content of the bottom sheet opened by the shipment detail. Its lines are painted by a delegate, each with
    its "Qté reçue" field; it closes with true once the server accepted the quantities, and shows its own success
    text (amber when some quantity differs, green otherwise). */
class ShipmentQuantityControlSheet : public QWidget
{
    Q_OBJECT

public:
    explicit ShipmentQuantityControlSheet(Shipment shipment, QWidget *parent = nullptr);

    bool _isValid() const;
    int _discrepanciesCount() const;

private:
    /** The checklist tile, the title and its hint, and "Tout reçu". */
    QHBoxLayout *buildHeader();
    void refresh();
    void _fillAllReceivedQuantities();
    QCoro::Task<bool> _confirmDifferences();
    QCoro::Task<> _submit();

    Shipment shipment;
    bool isSaving = false;
    QAbstractListModel *_lines;
    QListView *_list;
    ui::Button *_allReceived;
    QLabel *_warning;
    ui::Button *_validate;
};
