#pragma once
// The estimated price of a parcel recorded without one: the unit price typed, the total for the parcel's quantity,
// and the estimate posted to the server.

#include "app/models/shipment.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
namespace ui {
class Button;
}

/** The content of the bottom sheet that the shipment detail opens on an unpriced parcel line. It closes itself
    once the server accepted the price. */
class ParcelPriceSheet : public QWidget
{
    Q_OBJECT

public:
    ParcelPriceSheet(Shipment shipment, ShipmentLine line, QWidget *parent = nullptr);

    /** The parcels the price applies to: the arrival quantity when there is one, else the departure quantity. */
    qint64 _qty() const;
    /** The typed price, a comma read as the decimal point; none when it does not read as a number. */
    std::optional<double> _price() const;

private:
    void refresh();
    QCoro::Task<> _submit();

    Shipment shipment;
    ShipmentLine line;
    bool isSaving = false;
    QLineEdit *_priceController;
    QWidget *_totalBox;
    QLabel *_totalText;
    ui::Button *_validate;
};
