/*
 * Builds pages and opens sheets for callers that include just this namespace's header. The page
 * builders make a new widget on each call and keep no pointer to it: those that take a place pass
 * it to the widget, while the others return it without a parent, so the caller takes it over. The
 * sheet and navigation openers forward to a global function of the same name. pickerAddAction
 * opens nothing itself: it returns a function for the picker to run later.
 */
#include "app/views/routes.h"

#include "app/views/account/account_page.h"
#include "app/views/article/articles_page.h"
#include "app/views/auth/login_page.h"
#include "app/views/customer/customers_page.h"
#include "app/views/customer/shop_customers_page.h"
#include "app/views/dash/home_dash_page.h"
#include "app/views/distribution/add_distribution_line_page.h"
#include "app/views/distribution/distributions_page.h"
#include "app/views/driver/drivers_page.h"
#include "app/views/employee/add_transaction_page.h"
#include "app/views/employee/employees_page.h"
#include "app/views/finance/finances_page.h"
#include "app/views/master_app.h"
#include "app/views/shipment/add_shipment_page.h"
#include "app/views/shipment/shipments_page.h"
#include "app/views/store/home_store_page.h"
#include "app/views/transaction/transaction_detail_page.h"
#include "app/views/vehicle/vehicles_page.h"
#include "platform/ui/bottom_sheet.h"

using namespace Qt::StringLiterals;

namespace routes {

QWidget *loginPage()
{
    return new LoginPage;
}

QWidget *masterApp()
{
    return new MasterApp;
}

QWidget *homeDashPage(std::function<void(int)> onTabSelected, QWidget *place)
{
    return new HomeDashPage(std::move(onTabSelected), DashClock::system(), place);
}

QWidget *shipmentsPage(QWidget *place)
{
    return new ShipmentsPage(place);
}

QWidget *distributionsPage(QWidget *place)
{
    return new DistributionsPage(place);
}

QWidget *homeStorePage(QWidget *place)
{
    // Hands over the function itself, not a moment read now, so the page gets a source of time
    // that does not stand still at its creation.
    return new HomeStorePage(&QDateTime::currentDateTime, place);
}

QWidget *financesPage(QWidget *place)
{
    return new FinancesPage(DashClock::system(), place);
}

QWidget *accountPage()
{
    return new AccountPage;
}

QWidget *articlesPage()
{
    return new ArticlesPage;
}

QWidget *customersPage(QString title, bool selectionMode, Shipment shipment)
{
    return new CustomersPage(std::move(title), selectionMode, std::move(shipment));
}

QWidget *driversPage()
{
    return new DriversPage;
}

QWidget *vehiculesPage()
{
    return new VehiculesPage;
}

QWidget *employeesPage(QString title)
{
    return new EmployeesPage(std::move(title));
}

QWidget *addShipmentPage()
{
    return new AddShipmentPage;
}

// The leading :: is needed in the call: without it the name would resolve to this same function in
// routes, which would then call itself without end.
void openAddArticleSheet(QWidget *origin)
{
    ::openAddArticleSheet(origin);
}

QWidget *newDistributionPage(Shipment shipment, QList<Customer> customers)
{
    return new AddDistributionLinePage(AddDistributionLinePage::Mode::New, std::move(shipment), std::move(customers));
}

void openDistribution(QWidget *origin, const Shipment &shipment)
{
    ::openDistribution(origin, shipment);
}

QWidget *transactionDetailPage(qint64 transactionId)
{
    return new TransactionDetailPage(transactionId);
}

bool openTransactionDetail(QWidget *from, const Transaction &transaction)
{
    return ::openTransactionDetail(from, transaction);
}

QStringList expenseKinds()
{
    return {AddTransactionPage::salaryKind(), AddTransactionPage::unloadingKind(), AddTransactionPage::otherKind()};
}

QWidget *addTransactionPage(QString kind)
{
    return new AddTransactionPage(std::move(kind));
}

QCoro::Task<std::optional<Customer>> chooseShopCustomer(QWidget *origin)
{
    return ::chooseShopCustomer(origin);
}

// The lambdas capture nothing, so the action returned can outlive this call and run more than
// once; the widget to open over is given at each run.
std::function<void(QWidget *)> pickerAddAction(PickedRecord records)
{
    switch (records) {
    case PickedRecord::Vehicle:
        return [](QWidget *over) {
            openAddVehiculeSheet(over, AddVehiculeSheet::AfterSave::Close);
        };
    case PickedRecord::Customer:
        return [](QWidget *over) {
            ui::BottomSheet::open(over, new AddCustomerSheet);
        };
    case PickedRecord::Driver:
        // Leaves the switch for the driver form below it, so that an action is returned on each
        // path, even for a value outside the enum.
        break;
    }
    return [](QWidget *over) {
        openAddDriverSheet(over, AddDriverSheet::AfterSave::Close);
    };
}

} // namespace routes
