#include "app/views/driver/drivers_page.h"

#include "app/providers/driver_provider.h"
#include "app/views/constants/field_decoration.h"
#include "app/views/constants/quick_sheet.h"
#include "app/views/constants/snack_bars.h"
#include "app/views/constants/widgets/back_button_widget.h"
#include "app/views/constants/widgets/directory_row.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/list_view.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

DirectoryEntry describeDriver(const Driver &driver)
{
    return {driver.name.value_or(QStringLiteral("—")), DirectoryEntry::joined({driver.phone, driver.numeroPermis}),
        driver.isActive == 1};
}

} // namespace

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
        // The list reloads after a success even when the sheet is gone: the holder owns the write.
        const ApiResponse<Driver> response = co_await driverProvider().addDriver(_name->text().trimmed());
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

DriversPage::DriversPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("driversPage"));
    ui::fillBackground(this, ui::color::white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addLayout(directoryTitleBar(
        this, QStringLiteral("Chauffeurs"), QStringLiteral("addDriverButton"), [this] { _openAddDriverSheet(); }));

    _searchController = new ui::SearchField(QStringLiteral("Rechercher par nom ou téléphone..."), this);
    _searchController->setObjectName(QStringLiteral("driverSearchField"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 4);
    searchRow->addWidget(_searchController);
    column->addLayout(searchRow);
    connect(_searchController, &ui::SearchField::queryChanged, this, [this](const QString &query) {
        _query = query;
        build();
    });

    _list = new ui::ListView(this);
    _list->setObjectName(QStringLiteral("driverList"));
    _list->setModel(new DirectoryListModel<Driver>(describeDriver, _list));
    _list->setItemDelegate(new DirectoryTile(QStringLiteral("person"), _list));
    auto *refresh = new ui::PullToRefresh(_list);
    refresh->setOnRefresh([] { return driverProvider().getAllDrivers(); });
    _body = new ui::AsyncValueView(this);
    _body->setObjectName(QStringLiteral("driverBody"));
    _body->setDataWidget(refresh);
    _body->setEmptyIcon(QStringLiteral("people"));
    auto *bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(12, 12, 12, 12);
    bodyRow->addWidget(_body);
    column->addLayout(bodyRow, 1);

    state::watch(driverProvider(), this, [this] { build(); });
    build();
}

void DriversPage::_openAddDriverSheet()
{
    openAddDriverSheet(this, AddDriverSheet::AfterSave::StayOpen);
}

void DriversPage::build()
{
    const DriverNotifier::State &value = driverProvider().state();
    QList<Driver> shown;
    if (const QList<Driver> *drivers = value.valueOrNull())
        for (const Driver &driver : *drivers)
            if (_query.isEmpty() || driver.name.value_or(QString()).toLower().contains(_query)
                || driver.phone.value_or(QString()).toLower().contains(_query))
                shown << driver;
    static_cast<DirectoryListModel<Driver> *>(_list->model())->setRecords(shown);
    _body->setEmptyText(_query.isEmpty() ? QStringLiteral("Aucun chauffeur enregistré") : ui::noResultsText(_query));
    _body->showValue(value, [&shown](const QList<Driver> &) { return shown.isEmpty(); });
}
