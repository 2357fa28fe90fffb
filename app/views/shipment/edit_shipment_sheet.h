#pragma once
// The correction of a recorded shipment: its vehicle and driver (from the directory or typed), its dates, "ig" and
// "s/c", its status, its payment status and its notes, sent as one update.

#include "app/models/driver.h"
#include "app/models/shipment.h"
#include "app/models/vehicle.h"
#include "app/providers/shipment_bodies.h"
#include "platform/ui/kit.h"
#include "platform/ui/theme.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class PickerField;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
namespace ui {
class Button;
}

/** "En route", "Arrivé", "Contrôlé", "Distribué"; "—" for none; any other key as it is. */
QString shipmentStatusLabel(const std::optional<QString> &status);

/** How a VehicleOrDriverField looks where it stands: the edit sheet's filled box and brand-green link by default. */
struct VehicleOrDriverLook
{
    ui::FieldLook field = ui::FieldLook::Filled;
    QColor link = ui::color::brandGreen;
};

/** A vehicle or a driver: the picker box over the directory, or a free text; a link switches between them. The
    owner keeps the values and sets the mode, the shown value and the spinner. */
class VehicleOrDriverField : public QWidget
{
    Q_OBJECT

public:
    using Look = VehicleOrDriverLook;

    /** onChanged (none: nothing) hears every change of the free text. */
    VehicleOrDriverField(const QString &label, const QString &iconName, const QString &hint, QLineEdit *controller,
        std::function<void()> onPick, std::function<void()> onToggleMode, std::function<void()> onChanged,
        QWidget *parent = nullptr, Look look = {});

    bool isManual() const { return _manual; }
    void setManual(bool manual);
    void setValue(std::optional<QString> value);
    void setLoading(bool loading);

private:
    bool _manual = false;
    Look _look;
    PickerField *_picker;
    QWidget *_manualBox;
    QLabel *_toggle;
};

/** The content of the bottom sheet that the shipment detail opens with the shipment as it showed it. It closes
    itself once the server accepted the update. */
class EditShipmentSheet : public QWidget
{
    Q_OBJECT

public:
    explicit EditShipmentSheet(Shipment shipment, QWidget *parent = nullptr);

    bool _canSave() const;
    /** The correction, as _submit sends it. */
    ShipmentUpdate update() const;

    /** A server date as the calendar day it names: a date alone as it stands, a date and time as its UTC day. */
    static std::optional<QDate> _parseDate(const std::optional<QString> &text);
    /** "dd/MM/yyyy". */
    static QString _displayDate(const QDate &date);
    /** "yyyy-MM-dd". */
    static QString _apiDate(const QDate &date);

private:
    QWidget *buildPeople();
    QWidget *buildDates();
    QWidget *buildReferences();
    QWidget *buildStatuses();
    void refresh();
    void _toggleVehicleMode();
    void _toggleDriverMode();
    QCoro::Task<> _pickVehicle();
    QCoro::Task<> _pickDriver();
    QCoro::Task<> _pickLoadingDate();
    QCoro::Task<> _pickUnloadingDate();
    QCoro::Task<> _submit();

    Shipment shipment;
    std::optional<Vehicle> selectedVehicle;
    bool vehicleAsText = false;
    std::optional<Driver> selectedDriver;
    bool driverAsText = false;
    std::optional<QDate> loadingDate;
    std::optional<QDate> unloadingDate;
    std::optional<QString> selectedStatus;
    std::optional<QString> selectedPaymentStatus;
    bool isSaving = false;

    QLineEdit *_vehicleInfoController;
    QLineEdit *_driverInfoController;
    QLineEdit *_igController;
    QLineEdit *_scController;
    QPlainTextEdit *_notesController;
    VehicleOrDriverField *_vehicleField = nullptr;
    VehicleOrDriverField *_driverField = nullptr;
    PickerField *_loadingField = nullptr;
    PickerField *_unloadingField = nullptr;
    QWidget *_statusChips = nullptr;
    QWidget *_paymentChips = nullptr;
    ui::Button *_save = nullptr;
};
