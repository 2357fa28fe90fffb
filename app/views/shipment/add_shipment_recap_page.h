#pragma once
// The second step of a new shipment: the vehicle and the driver (picked from the directories or typed), the
// dates, "ig" and "s/c", the cart lines for a last correction, the customers' parcels, the transport total, and
// the save that sends the whole as one new shipment.

#include "app/models/customer.h"
#include "app/models/driver.h"
#include "app/models/shipment.h"
#include "app/models/shipment_cart_line.h"
#include "app/models/vehicle.h"
#include "app/providers/shipment_bodies.h"
#include "app/views/shipment/parcel_draft.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLayout;
class QLineEdit;
class QVBoxLayout;

namespace ui {
class Button;
}

class CartLineCard;
class ParcelLineCard;
class VehicleOrDriverField;

/** Pushed without arguments over the article grid; reads and corrects the shipment cart. */
class AddShipmentRecapPage : public QWidget
{
    Q_OBJECT

public:
    explicit AddShipmentRecapPage(QWidget *parent = nullptr);
    ~AddShipmentRecapPage() override;

    /** "dd/MM/yyyy". */
    static QString _formatDate(const QDate &date);

private:
    QWidget *buildAppBar();
    /** The scrolled part: the vehicle and the driver, the dates, "ig" and "s/c", the articles and the parcels. */
    QWidget *buildContent();
    QLayout *buildVehicleAndDriver(QWidget *content);
    void buildDates(QWidget *content, QVBoxLayout *column);
    QLayout *buildReferences(QWidget *content);
    void buildArticles(QWidget *content, QVBoxLayout *column);
    void buildParcels(QWidget *content, QVBoxLayout *column);
    /** The transport total and the save button. */
    QWidget *buildBottomBar();

    QCoro::Task<> _pickDate();
    QCoro::Task<> _pickUnloadingDate();
    QCoro::Task<> _pickVehicule();
    QCoro::Task<> _pickDriver();
    QCoro::Task<> _pickParcelCustomer(const ParcelDraft *draft);
    void _toggleVehicleMode();
    void _toggleDriverMode();
    void _goAddArticle();
    void _addParcel();
    void _removeParcel(const ParcelDraft *draft);
    bool _canSave(const QList<ShipmentCartLine> &lines) const;
    QCoro::Task<> _saveShipment(QList<ShipmentCartLine> lines, double total);
    /** The new shipment as the page holds it, with these lines and this total. */
    NewShipment newShipment(const QList<ShipmentCartLine> &lines, double total) const;
    /** Follows the cart: one card per line, keyed by the article, then the total and the button. */
    void showCart();
    /** The total, the parcels' empty text and the save button's state. */
    void build();

    std::optional<Vehicle> selectedVehicle;
    std::optional<Driver> selectedDriver;
    std::optional<QDate> loadingDate;
    std::optional<QDate> unloadingDate;
    bool isSaving = false;
    bool vehicleManual = false;
    bool driverManual = false;
    QLineEdit *vehicleInfoController;
    QLineEdit *driverInfoController;
    QLineEdit *igController;
    QLineEdit *scController;
    std::vector<std::unique_ptr<ParcelDraft>> parcels;
    std::optional<Shipment> createdShipment;

    VehicleOrDriverField *_vehicleField;
    VehicleOrDriverField *_driverField;
    QWidget *_loadingDateField;
    QWidget *_unloadingDateField;
    QVBoxLayout *_cartColumn;
    QLabel *_emptyCart;
    std::vector<CartLineCard *> _cartCards;
    QVBoxLayout *_parcelColumn;
    QLabel *_noParcel;
    std::vector<ParcelLineCard *> _parcelCards;
    QLabel *_totalText;
    ui::Button *_saveButton;
};
