/*
 * Shows the drivers as a searchable list and offers the form that adds one. Rows come from
 * driverProvider: the page watches it, and build filters its value by name or phone into the
 * list's model, then lets the body choose what to show. Typing in the search field runs the same
 * build on the value already held, without a new request. Saving and pulling to refresh also go
 * through the provider, so their results reach the page through the watch.
 */
#include "app/views/driver/drivers_page.h"

#include "app/providers/driver_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/widgets/directory_row.h"
#include "platform/ui/list_view.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

DirectoryEntry describeDriver(const Driver &driver)
{
    // Any value other than 1 counts as inactive.
    return {driver.name.value_or(QStringLiteral("—")), DirectoryEntry::joined({driver.phone, driver.numeroPermis}),
        driver.isActive == 1};
}

} // namespace

namespace {

/** The sheet's write: the holder sends it and reloads the list once the server accepted it, even when the
    sheet is gone. */
QCoro::Task<ApiResponse<Driver>> saveDriver(QStringList texts)
{
    // The texts are taken by value, so the coroutine still holds them while it waits. Index 0 is
    // the sheet's single field, the name.
    co_return co_await driverProvider().addDriver(texts.value(0));
}

} // namespace

// The order of the fields is the order of the texts given to saveDriver; a field put before the
// name would shift its index.
AddDriverSheet::AddDriverSheet(AfterSave afterSave, QWidget *parent)
    : QuickAddSheet(QStringLiteral("addDriverSheet"), QStringLiteral("Nouveau chauffeur"),
        {QuickField(QStringLiteral("driverNameField"), QStringLiteral("Nom complet"),
            required(QStringLiteral("Le nom est requis")))},
        saving<Driver>(saveDriver), afterSave, QStringLiteral("Chauffeur enregistré"), QStringLiteral("Enregistrer"),
        parent)
{ }

void openAddDriverSheet(QWidget *origin, AddDriverSheet::AfterSave afterSave)
{
    openQuickAddSheet(origin, new AddDriverSheet(afterSave));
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
    // build looks for the query in lower-cased names and phones, so _query has to be in lower case
    // to match.
    connect(_searchController, &ui::SearchField::queryChanged, this, [this](const QString &query) {
        _query = query;
        build();
    });

    _list = new ui::ListView(this);
    _list->setObjectName(QStringLiteral("driverList"));
    // build casts the list's model back to this exact type without a check, so the two must change
    // together.
    _list->setModel(new DirectoryListModel<Driver>(describeDriver, _list));
    _list->setItemDelegate(new DirectoryTile(QStringLiteral("person"), _list));
    auto *refresh = new ui::PullToRefresh(_list);
    refresh->setOnRefresh([] { return driverProvider().getAllDrivers(); });
    _body = new ui::AsyncValueView(this);
    _body->setObjectName(QStringLiteral("driverBody"));
    // The body receives the refresh wrapper, which contains the list, not the list itself.
    _body->setDataWidget(refresh);
    _body->setEmptyIcon(QStringLiteral("people"));
    auto *bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(12, 12, 12, 12);
    bodyRow->addWidget(_body);
    column->addLayout(bodyRow, 1);

    state::watch(driverProvider(), this, [this] { build(); });
    // Fills the page from the value held now; it needs the list and the body, so it comes after
    // both are made.
    build();
}

void DriversPage::_openAddDriverSheet()
{
    // StayOpen keeps the sheet ready for the next driver after a save.
    openAddDriverSheet(this, AddDriverSheet::AfterSave::StayOpen);
}

void DriversPage::build()
{
    const DriverNotifier::State &value = driverProvider().state();
    QList<Driver> shown;
    // Without a value, shown stays empty and the rows are cleared. A missing name or phone is
    // searched as empty text, which a non-empty query never matches.
    if (const QList<Driver> *drivers = value.valueOrNull())
        for (const Driver &driver : *drivers)
            if (_query.isEmpty() || driver.name.value_or(QString()).toLower().contains(_query)
                || driver.phone.value_or(QString()).toLower().contains(_query))
                shown << driver;
    static_cast<DirectoryListModel<Driver> *>(_list->model())->setRecords(shown);
    // An empty directory and a search without a match get different messages.
    _body->setEmptyText(_query.isEmpty() ? QStringLiteral("Aucun chauffeur enregistré") : ui::noResultsText(_query));
    // Emptiness is judged on the filtered rows, so a search without a match shows the empty text
    // even when drivers exist. The callback refers to the local list and is valid only while build
    // runs.
    _body->showValue(value, [&shown](const QList<Driver> &) { return shown.isEmpty(); });
}
