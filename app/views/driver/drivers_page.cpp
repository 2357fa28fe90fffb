#include "app/views/driver/drivers_page.h"

#include "app/providers/driver_provider.h"
#include "app/services/driver_service.h"
#include "app/views/constants/field_decoration.h"
#include "app/views/constants/quick_sheet.h"
#include "app/views/constants/snack_bars.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/theme.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

AddDriverSheet::AddDriverSheet(AfterSave afterSave, QWidget *parent) : QWidget(parent), _afterSave(afterSave)
{
    setObjectName(QStringLiteral("addDriverSheet"));
    auto *column = quickSheetColumn(this, QStringLiteral("Nouveau chauffeur"));
    _name = new TextFormField(fieldDecoration(QStringLiteral("Nom complet")), this);
    _name->lineEdit()->setObjectName(QStringLiteral("driverNameField"));
    _name->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Le nom est requis");
        return std::nullopt;
    });
    column->addWidget(_name);
    column->addSpacing(12);
    _button = quickSheetButton(this);
    column->addWidget(_button);
    connect(_button, &QPushButton::clicked, this, [this] { _submit(); });
    connect(_name->lineEdit(), &QLineEdit::returnPressed, this, [this] { _submit(); });
}

void AddDriverSheet::setSaving(bool saving)
{
    _isSaving = saving;
    _button->setBusy(saving);
    ui::setSheetBusy(this, saving);
}

QCoro::Task<> AddDriverSheet::_submit()
{
    if (_isSaving || !_name->validate())
        co_return;
    QPointer self(this);
    try {
        setSaving(true);
        const ApiResponse<Driver> response = co_await addDriver(_name->text().trimmed());
        // The driver exists on the server now: the list reloads even when the sheet is gone.
        if (!response.errorMessage)
            driverProvider().getAllDrivers();
        if (!self)
            co_return;
        setSaving(false);
        if (response.errorMessage) {
            // The sheet stays open with what was typed, so that the user can correct it or try again.
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, ui::color::red, ui::color::black));
            co_return;
        }
        showSnackBar(this,
            simpleSnackBarMethod(response.successMessage.value_or(QStringLiteral("Chauffeur enregistré")),
                ui::color::green, ui::color::black));
        _name->setText(QString());
        if (_afterSave == AfterSave::Close)
            ui::closeSheet(this, true);
    } catch (...) {
        if (self)
            setSaving(false);
    }
}

void openAddDriverSheet(QWidget *origin, AddDriverSheet::AfterSave afterSave)
{
    ui::BottomSheet::open(origin, new AddDriverSheet(afterSave));
}
