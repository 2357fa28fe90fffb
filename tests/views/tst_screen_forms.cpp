// Every page and sheet of the program (sign-in, directories, shipments, distributions, shop, personnel and
// finances), on the demo's data, at the main window's size (1280 by 720) and at a small screen's (800 by 600): a
// screenshot of each for a person to look at, and the checks of form_checks.h, which fail on what users met here:
// labels gone once a field holds text, a field below the sheet's button out of reach, a click on a field that
// focused the one beside it, product grids showing one row, message bars over the button the user needs next or
// over a field of the sheet, fields squashed lower than a field, drop-downs without the theme's arrow, and messages
// left under a field once it was corrected.

#include "app/models/user.h"
#include "app/providers/distribution_draft_provider.h"
#include "app/providers/distribution_provider.h"
#include "app/providers/employee_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/store/product_order_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/services/bases/base_service.h"
#include "app/views/account/account_page.h"
#include "app/views/account/change_password_page.h"
#include "app/views/article/articles_page.h"
#include "app/views/auth/login_page.h"
#include "app/views/customer/customers_page.h"
#include "app/views/customer/shop_customers_page.h"
#include "app/views/dash/home_dash_page.h"
#include "app/views/distribution/add_distribution_line_page.h"
#include "app/views/distribution/distribution_detail_page.h"
#include "app/views/distribution/distribution_editor_page.h"
#include "app/views/distribution/distributions_page.h"
#include "app/views/distribution/export_distribution_page.h"
#include "app/views/distribution/select_article_page.h"
#include "app/views/driver/drivers_page.h"
#include "app/views/employee/add_transaction_page.h"
#include "app/views/employee/employee_details_page.h"
#include "app/views/employee/employees_page.h"
#include "app/views/finance/finances_page.h"
#include "app/views/master_app.h"
#include "app/views/shipment/add_shipment_lines_page.h"
#include "app/views/shipment/add_shipment_page.h"
#include "app/views/shipment/export_stockage_page.h"
#include "app/views/shipment/parcel_price_sheet.h"
#include "app/views/shipment/shipment_detail_page.h"
#include "app/views/shipment/shipments_page.h"
#include "app/views/store/add_product_order_page.h"
#include "app/views/store/add_product_order_recap_page.h"
#include "app/views/store/add_product_page.h"
#include "app/views/store/add_product_sale_page.h"
#include "app/views/store/home_store_page.h"
#include "app/views/store/product_categories_page.h"
#include "app/views/store/product_order_details_page.h"
#include "app/views/store/product_orders_page.h"
#include "app/views/store/product_transactions_page.h"
#include "app/views/store/products_page.h"
#include "app/views/transaction/transaction_detail_page.h"
#include "app/views/vehicle/vehicles_page.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/overlay.h"
#include "platform/ui/theme.h"
#include "support/demo_data.h"
#include "support/screenshot.h"
#include "views/form_checks.h"
#include "views/screen_testing.h"

#include <QListView>

#include <functional>

using namespace Qt::StringLiterals;
using namespace screentesting;
using Json = nlohmann::ordered_json;

namespace {

/** The demo's world, signed in, in a window of the size. */
struct World
{
    explicit World(QSize size) : window(size)
    {
        demo::fill(server.backend.store(), QDate::currentDate());
        signedIn = uitesting::awaitFor(saveSignIn(u"demo-token-1"_s, User::fromJson(server.signInAnswer()["user"])));
    }
    ~World()
    {
        ui::Overlay::closeAll(window.window.get());
        uitesting::settle();
        server.drain();
    }

    /** The first record of the collection that passes the test. */
    Json first(const QString &collection, const std::function<bool(const Json &)> &passes)
    {
        for (const Json &record : server.backend.store().list(collection))
            if (passes(record))
                return record;
        return nullptr;
    }
    qint64 firstId(const QString &collection, const std::function<bool(const Json &)> &passes)
    {
        const Json record = first(collection, passes);
        return record.is_null() ? 0 : record["id"].get<qint64>();
    }
    /** The shown widget of that name, once it is there; nullptr (and a failure) when it never comes. */
    QWidget *shown(const QString &name) const
    {
        QWidget *found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget *widget : window.window->findChildren<QWidget *>(name))
                    if (widget->isVisible())
                        return (found = widget) != nullptr;
                return false;
            },
            5000);
        if (!found)
            qWarning("no shown widget named %s", qPrintable(name));
        return found;
    }
    /** Clicks the shown widget of that name; false when there is none. */
    bool click(const QString &name) const
    {
        QWidget *widget = shown(name);
        if (!widget)
            return false;
        formchecks::scrollTo(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
        uitesting::settle();
        return true;
    }
    /** The content of the sheet or dialog on top, once one is open; nullptr when none comes. */
    QWidget *topSheet() const
    {
        QWidget *content = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                const QList<ui::Overlay *> open = ui::Overlay::openOn(window.window.get());
                content = open.isEmpty() ? nullptr : open.last()->content();
                return content && content->isVisible();
            },
            5000);
        uitesting::settle();
        return content;
    }
    /** Clicks the middle of the row of a list or grid of that name; false when it has no such row. */
    bool clickRow(const QString &name, int row = 0) const
    {
        auto *list = qobject_cast<QAbstractItemView *>(shown(name));
        if (!list || !list->model() || list->model()->rowCount() <= row)
            return false;
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        uitesting::settle();
        return true;
    }
    /** Pushes the page and lets it load what it shows. */
    template<class Page> Page *push(Page *page)
    {
        window.stack->pushPage(page);
        uitesting::settle();
        server.drain();
        uitesting::settle();
        return page;
    }
    template<class Holder> static auto loaded(Holder &holder)
    {
        (void)QTest::qWaitFor([&] { return holder.state().hasData(); }, 5000);
        using List = std::remove_cvref_t<decltype(*holder.state().valueOrNull())>;
        return holder.state().valueOrNull() ? *holder.state().valueOrNull() : List {};
    }

    Backend server;
    Window window;
    bool signedIn = false;
};

/** Opens the sheet or form under test and gives it (the sheet's content, or the page); nullptr when it fails. */
using Opener = std::function<QWidget *(World &)>;

Shipment shipmentWhere(const std::function<bool(const Shipment &)> &passes)
{
    for (const Shipment &shipment : World::loaded(shipmentProvider()))
        if (passes(shipment))
            return shipment;
    return Shipment();
}

bool hasParcel(const Shipment &shipment)
{
    for (const ShipmentLine &line : shipment.shipmentLines.value_or(QList<ShipmentLine>()))
        if (line.type == u"parcel"_s && line.id)
            return true;
    return false;
}

QWidget *editShipment(World &world)
{
    const Shipment shipment = shipmentWhere([](const Shipment &) { return true; });
    world.push(new ShipmentDetailPage(shipment.id.value_or(0)));
    return world.click(u"editShipmentButton"_s) ? world.shown(u"editShipmentSheet"_s) : nullptr;
}

QWidget *parcelPrice(World &world)
{
    Shipment shipment = shipmentWhere(hasParcel);
    auto *page = world.push(new ShipmentDetailPage(shipment.id.value_or(0)));
    ShipmentLine parcel;
    for (const ShipmentLine &line : shipment.shipmentLines.value_or(QList<ShipmentLine>()))
        if (line.type == u"parcel"_s && line.id)
            parcel = line;
    // A long description, with a word longer than the sheet is wide.
    parcel.description = u"Colis de pièces détachées pour moteurs diesel, carton renforcé "_s
        + u"REF-000123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;
    ui::SheetOptions options;
    options.objectName = u"parcelPriceBottomSheet"_s;
    ui::BottomSheet::open(page, new ParcelPriceSheet(shipment, parcel), options);
    uitesting::settle();
    return world.shown(u"parcelPriceSheet"_s);
}

QWidget *quantityCheck(World &world)
{
    const Shipment shipment = shipmentWhere([](const Shipment &s) { return s.status == u"arrived"_s; });
    world.push(new ShipmentDetailPage(shipment.id.value_or(0)));
    if (!world.click(u"bottomAction"_s))
        return nullptr;
    QWidget *sheet = world.shown(u"quantityControlSheet"_s);
    return sheet ? qobject_cast<ui::Overlay *>(sheet)->content() : nullptr;
}

QWidget *addLines(World &world)
{
    const Shipment shipment = shipmentWhere([](const Shipment &s) { return s.status == u"on_the_way"_s; });
    return world.push(new AddShipmentLinesPage(shipment));
}

QWidget *addLinesArticleSheet(World &world)
{
    if (!addLines(world))
        return nullptr;
    auto *list = qobject_cast<QListView *>(world.shown(u"articleList"_s));
    if (!list || list->model()->rowCount() == 0)
        return nullptr;
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    uitesting::settle();
    return world.shown(u"lineQuantitySheet"_s);
}

QWidget *storageExport(World &world)
{
    const Shipment shipment = shipmentWhere([](const Shipment &s) { return s.status == u"checked"_s; });
    return world.push(new ExportStockagePage(shipment));
}

Distribution someDistribution()
{
    const auto distributions = World::loaded(distributionProvider());
    return distributions.isEmpty() ? Distribution() : distributions.first();
}

QWidget *distributionExport(World &world)
{
    return world.push(new ExportDistributionPage(someDistribution()));
}

QWidget *distributionEditor(World &world)
{
    const Shipment shipment = shipmentWhere([](const Shipment &s) { return s.status == u"checked"_s; });
    QList<Customer> customers;
    for (const Json &record : world.server.backend.store().list(u"customers"_s))
        if (customers.size() < 3)
            customers << Customer::fromJson(record);
    auto *page = world.push(
        new AddDistributionLinePage(AddDistributionLinePage::Mode::New, shipment, customers, std::nullopt));
    // The first customer with two article lines, one of a decimal quantity.
    int added = 0;
    for (const ShipmentLine &line : shipment.shipmentLines.value_or(QList<ShipmentLine>()))
        if (line.article && line.article->id && added < 2) {
            DistributionLineDraft draft;
            draft.customerId = *customers.first().id;
            draft.article = *line.article;
            draft.quantity = added == 0 ? 2.5 : 10;
            draft.unitPrice = 1500;
            distributionDraftProvider().addLine(*customers.first().id, draft);
            ++added;
        }
    uitesting::settle();
    return page;
}

QWidget *articleChooser(World &world)
{
    const Shipment shipment = shipmentWhere([](const Shipment &s) { return s.status == u"checked"_s; });
    const qint64 customer = world.firstId(u"customers"_s, [](const Json &) { return true; });
    auto *page = world.push(new SelectArticlePage(customer, shipment.shipmentLines.value_or(QList<ShipmentLine>())));
    auto *list = page->findChild<QListView *>();
    if (!list || list->model()->rowCount() == 0)
        return nullptr;
    // Two articles ticked: their quantity and unit price fields open.
    for (int row = 0; row < std::min(2, list->model()->rowCount()); ++row) {
        const QRect card = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(card.left() + 30, card.top() + 26));
        uitesting::settle();
    }
    return page;
}

QWidget *distributionPayment(World &world)
{
    qint64 owing = 0;
    for (const Distribution &distribution : World::loaded(distributionProvider()))
        for (const Transaction &transaction : distribution.transactions.value_or(QList<Transaction>()))
            if (!owing && transaction.status != u"paid"_s && transaction.status != u"canceled"_s)
                owing = distribution.id.value_or(0);
    world.push(new DistributionDetailPage(owing));
    return world.click(u"addPaymentButton"_s) ? world.shown(u"distributionPaymentSheet"_s) : nullptr;
}

QWidget *newOrderGrid(World &world)
{
    return world.push(new AddProductOrderPage);
}

QWidget *newOrderQuantitySheet(World &world)
{
    world.push(new AddProductOrderPage);
    auto *grid = qobject_cast<QListView *>(world.shown(u"productGrid"_s));
    if (!grid || grid->model()->rowCount() == 0)
        return nullptr;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    uitesting::settle();
    return world.shown(u"productQuantitySheet"_s);
}

QWidget *orderRecap(World &world)
{
    if (!newOrderQuantitySheet(world) || !world.click(u"submitButton"_s))
        return nullptr;
    if (!world.click(u"validateCartButton"_s))
        return nullptr;
    return world.shown(u"addProductOrderRecapPage"_s);
}

QWidget *receptionCheck(World &world)
{
    const qint64 pending = world.firstId(u"product_orders"_s, [](const Json &o) { return o["status"] == "pending"; });
    World::loaded(productOrderProvider());
    world.push(new ProductOrderDetailsPage(pending));
    return world.click(u"controlOrderButton"_s) ? world.shown(u"controlProductOrderSheet"_s) : nullptr;
}

QWidget *sale(World &world)
{
    return world.push(new AddProductSalePage);
}

QWidget *products(World &world)
{
    return world.push(new ProductsPage);
}

QWidget *newProduct(World &world)
{
    return world.push(new AddProductPage);
}

QWidget *categories(World &world)
{
    world.push(new ProductCategoriesPage);
    return world.click(u"addCategoryButton"_s) ? world.shown(u"addCategorySheet"_s) : nullptr;
}

QWidget *shopCustomer(World &world)
{
    world.push(new ShopCustomersPage);
    return world.click(u"addButton"_s) ? world.shown(u"addShopCustomerSheet"_s) : nullptr;
}

QWidget *newEmployee(World &world)
{
    world.push(new EmployeesPage)->openAddSheet();
    uitesting::settle();
    return world.shown(u"addEmployeeSheet"_s);
}

qint64 someEmployee()
{
    const auto employees = World::loaded(employeeProvider());
    return employees.isEmpty() ? 0 : employees.first().id.value_or(0);
}

QWidget *employeeRecord(World &world)
{
    return world.push(new EmployeeDetailsPage(someEmployee()));
}

QWidget *editEmployee(World &world)
{
    world.push(new EmployeeDetailsPage(someEmployee()))->openEditSheet();
    uitesting::settle();
    return world.shown(u"editEmployeeSheet"_s);
}

QWidget *expense(World &world)
{
    return world.push(new AddTransactionPage(u"Nouvelle dépense"_s));
}

QWidget *transactionPayment(World &world)
{
    qint64 id = 0;
    for (const Transaction &transaction : World::loaded(transactionProvider()))
        if (!id && transaction.status != u"paid"_s && transaction.id)
            id = *transaction.id;
    world.push(new TransactionDetailPage(id));
    return world.click(u"addPaymentButton"_s) ? world.shown(u"paymentSheet"_s) : nullptr;
}

// The directories and the shell's own screens.

QWidget *signIn(World &world)
{
    return world.push(new LoginPage);
}

QWidget *homeDashboard(World &world)
{
    return world.push(new HomeDashPage([](int) {}));
}

QWidget *account(World &world)
{
    return world.push(new AccountPage);
}

QWidget *changePassword(World &world)
{
    return world.push(new ChangePasswordPage);
}

QWidget *articles(World &world)
{
    return world.push(new ArticlesPage);
}

QWidget *articleSheet(World &world)
{
    openAddArticleSheet(world.push(new ArticlesPage));
    return world.topSheet();
}

QWidget *customers(World &world)
{
    return world.push(new CustomersPage(u"Clients"_s, false, Shipment()));
}

QWidget *customerSheet(World &world)
{
    customers(world);
    return world.click(u"addButton"_s) ? world.topSheet() : nullptr;
}

QWidget *customerSelection(World &world)
{
    const Shipment shipment = shipmentWhere([](const Shipment &s) { return s.status == u"checked"_s; });
    auto *page = world.push(new CustomersPage(u"Choisir les clients"_s, true, shipment));
    // Two customers ticked: the bottom bar counts them.
    for (int row = 0; row < 2; ++row)
        world.clickRow(u"customerList"_s, row);
    return page;
}

QWidget *drivers(World &world)
{
    return world.push(new DriversPage);
}

QWidget *driverSheet(World &world)
{
    openAddDriverSheet(world.push(new DriversPage), {});
    return world.topSheet();
}

QWidget *vehicles(World &world)
{
    return world.push(new VehiculesPage);
}

QWidget *vehicleSheet(World &world)
{
    openAddVehiculeSheet(world.push(new VehiculesPage), {});
    return world.topSheet();
}

// The shipments and their distributions.

QWidget *shipments(World &world)
{
    return world.push(new ShipmentsPage);
}

QWidget *newShipment(World &world)
{
    return world.push(new AddShipmentPage);
}

QWidget *newShipmentArticleSheet(World &world)
{
    newShipment(world);
    return world.clickRow(u"articleGrid"_s) ? world.topSheet() : nullptr;
}

QWidget *newShipmentRecap(World &world)
{
    if (!newShipmentArticleSheet(world) || !world.click(u"submitButton"_s))
        return nullptr;
    if (!world.click(u"validateCartButton"_s) || !world.click(u"addParcelLink"_s))
        return nullptr;
    return world.shown(u"addShipmentRecapPage"_s);
}

QWidget *shipmentDetail(World &world)
{
    const Shipment shipment = shipmentWhere([](const Shipment &s) { return s.status == u"checked"_s; });
    return world.push(new ShipmentDetailPage(shipment.id.value_or(0)));
}

QWidget *distributions(World &world)
{
    return world.push(new DistributionsPage);
}

QWidget *distributionDetail(World &world)
{
    return world.push(new DistributionDetailPage(someDistribution().id.value_or(0)));
}

QWidget *reopenedDistribution(World &world)
{
    // The loader replaces itself with the editor once the saved lines are in the draft.
    world.push(new DistributionEditorPage(someDistribution()));
    return world.shown(u"addDistributionLinePage"_s);
}

// The shop.

QWidget *orderList(World &world)
{
    return world.push(new ProductOrdersPage);
}

QWidget *orderDetail(World &world)
{
    const qint64 pending = world.firstId(u"product_orders"_s, [](const Json &o) { return o["status"] == "pending"; });
    World::loaded(productOrderProvider());
    return world.push(new ProductOrderDetailsPage(pending));
}

QWidget *shopHome(World &world)
{
    return world.push(new HomeStorePage);
}

QWidget *shopJournal(World &world)
{
    return world.push(new ProductTransactionsPage);
}

QWidget *productDetailsSheet(World &world)
{
    products(world);
    return world.clickRow(u"productGrid"_s) ? world.topSheet() : nullptr;
}

QWidget *saleWithLines(World &world)
{
    sale(world);
    // Two products in the sale: their lines under the grid.
    for (int row = 0; row < 2; ++row)
        if (!world.clickRow(u"productGrid"_s, row))
            return nullptr;
    return world.shown(u"addProductSalePage"_s);
}

QWidget *shopCustomers(World &world)
{
    return world.push(new ShopCustomersPage);
}

// The personnel and the finances.

QWidget *personnel(World &world)
{
    return world.push(new EmployeesPage);
}

QWidget *finances(World &world)
{
    return world.push(new FinancesPage);
}

QWidget *financeFilter(World &world)
{
    finances(world);
    return world.click(u"filterButton"_s) ? world.topSheet() : nullptr;
}

QWidget *transactionDetail(World &world)
{
    qint64 id = 0;
    for (const Transaction &transaction : World::loaded(transactionProvider()))
        if (!id && transaction.id)
            id = *transaction.id;
    return world.push(new TransactionDetailPage(id));
}

struct Screen
{
    const char *name;
    Opener open;
    /** Whether it has a main action (a save, a validation); a record or a catalogue has none. */
    bool hasMainButton = true;
    /** The main button's name, where the form does not mark one as its main action. */
    const char *mainButton = nullptr;
    /** Its fields are named by their hints alone, as its Part gives them (the sign-in's two fields). */
    bool namedByHints = false;
};

const Screen screens[] = {
    {"shipment_edit_sheet", editShipment},
    {"parcel_price_sheet", parcelPrice},
    {"quantity_check_sheet", quantityCheck, true, "validateQuantitiesButton"},
    {"add_lines", addLines},
    {"add_lines_article_sheet", addLinesArticleSheet},
    {"storage_export", storageExport},
    {"distribution_export", distributionExport},
    {"distribution_editor", distributionEditor},
    {"article_chooser", articleChooser},
    {"distribution_payment_sheet", distributionPayment},
    {"new_order_grid", newOrderGrid, false},
    {"new_order_quantity_sheet", newOrderQuantitySheet},
    {"order_recap", orderRecap},
    {"reception_check_sheet", receptionCheck},
    {"sale", sale},
    {"products", products, false},
    {"new_product", newProduct},
    {"category_sheet", categories},
    {"shop_customer_sheet", shopCustomer},
    {"new_employee_sheet", newEmployee},
    {"employee_record", employeeRecord, false},
    {"edit_employee_sheet", editEmployee},
    {"expense_form", expense},
    {"transaction_payment_sheet", transactionPayment},
    {"sign_in", signIn, true, nullptr, true},
    {"home_dashboard", homeDashboard, false},
    {"account", account, false},
    {"change_password", changePassword},
    {"articles", articles, false},
    {"article_sheet", articleSheet},
    {"customers", customers, false},
    {"customer_sheet", customerSheet},
    {"customer_selection", customerSelection, false},
    {"drivers", drivers, false},
    {"driver_sheet", driverSheet},
    {"vehicles", vehicles, false},
    {"vehicle_sheet", vehicleSheet},
    {"shipments", shipments, false},
    {"new_shipment", newShipment, false},
    {"new_shipment_article_sheet", newShipmentArticleSheet},
    {"new_shipment_recap", newShipmentRecap},
    {"shipment_detail", shipmentDetail, false},
    {"distributions", distributions, false},
    {"distribution_detail", distributionDetail, false},
    {"reopened_distribution", reopenedDistribution},
    {"order_list", orderList, false},
    {"order_detail", orderDetail, false},
    {"shop_home", shopHome, false},
    {"shop_journal", shopJournal, false},
    {"product_details_sheet", productDetailsSheet, false},
    {"sale_with_lines", saleWithLines},
    {"shop_customers", shopCustomers, false},
    {"personnel", personnel, false},
    {"finances", finances, false},
    {"finance_filter_sheet", financeFilter, false},
    {"transaction_detail", transactionDetail, false},
};

/** Opens the screen and presses what opens its date picker. */
using PickerOpener = std::function<bool(World &)>;

bool editorDate(World &world)
{
    return distributionEditor(world) && world.click(u"distributionDateButton"_s);
}

bool orderListDay(World &world)
{
    world.push(new ProductOrdersPage);
    if (!world.click(u"changeDateFilterButton"_s) || !world.click(u"filterOption:Un jour précis"_s))
        return false;
    QTest::qWait(200);
    return true;
}

bool receptionDate(World &world)
{
    return receptionCheck(world) && world.click(u"receivedDateField"_s);
}

bool paymentDate(World &world)
{
    return distributionPayment(world) && world.click(u"paymentDateTile"_s);
}

/** Collects what the toolkit and the kit report while they run: colours outside the theme are reported there. */
QStringList reported;
void collectReported(QtMsgType, const QMessageLogContext &, const QString &message)
{
    reported << message;
}

} // namespace

class TestScreenForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    // The pickers that the screens name French are French whatever the system's language (English here): their
    // month names, their help text and their buttons.
    void namedPickersSpeakFrench_data()
    {
        QTest::addColumn<void *>("opener");
        QTest::addColumn<bool>("frenchMonths");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("confirm");
        QTest::newRow("distribution editor's date")
            << reinterpret_cast<void *>(&editorDate) << true << u"Annuler"_s << u"OK"_s;
        QTest::newRow("order list's day") << reinterpret_cast<void *>(&orderListDay) << true << u"Annuler"_s << u"OK"_s;
        QTest::newRow("reception check's date")
            << reinterpret_cast<void *>(&receptionDate) << true << u"Annuler"_s << u"OK"_s;
        // Its buttons are named; its month names follow the system.
        QTest::newRow("distribution payment's date")
            << reinterpret_cast<void *>(&paymentDate) << false << u"Annuler"_s << u"Valider"_s;
    }
    void namedPickersSpeakFrench()
    {
        QFETCH(void *, opener);
        QFETCH(bool, frenchMonths);
        QFETCH(QString, cancel);
        QFETCH(QString, confirm);
        World world(QSize(1280, 720));
        QVERIFY(world.signedIn);
        QVERIFY(reinterpret_cast<bool (*)(World &)>(opener)(world));
        QWidget *calendar = world.shown(u"calendar"_s);
        QVERIFY(calendar);
        if (frenchMonths)
            QCOMPARE(calendar->locale().language(), QLocale::French);
        QCOMPARE(qobject_cast<QAbstractButton *>(world.shown(u"cancelButton"_s))->text(), cancel);
        QCOMPARE(qobject_cast<QAbstractButton *>(world.shown(u"confirmButton"_s))->text(), confirm);
        if (frenchMonths)
            QCOMPARE(qobject_cast<QLabel *>(world.shown(u"datePickerHelp"_s))->text(), u"Sélectionner une date"_s);
    }

    // The shell on the demo's data, each tab shown: no colour drawn is outside the theme's tones.
    void shellUsesTheThemesTones()
    {
        World world(QSize(1280, 720));
        QVERIFY(world.signedIn);
        reported.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectReported);
        world.window.stack->replaceAll(new MasterApp);
        uitesting::settle();
        world.server.drain();
        for (QAbstractButton *tab : world.window.window->findChildren<QAbstractButton *>(u"navDestination"_s))
            if (tab->isVisible()) {
                QTest::mouseClick(tab, Qt::LeftButton);
                uitesting::settle();
                world.server.drain();
            }
        qInstallMessageHandler(previous);
        QStringList outside;
        for (const QString &message : std::as_const(reported))
            if (message.contains(u"not a tone of the theme"_s))
                outside << message;
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'\n')));
    }

    void formsLayOut_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QSize>("size");
        for (int at = 0; at < int(std::size(screens)); ++at)
            for (const QSize size : {QSize(1280, 720), QSize(800, 600)})
                QTest::newRow(qPrintable(
                    u"%1_%2x%3"_s.arg(QString::fromLatin1(screens[at].name)).arg(size.width()).arg(size.height())))
                    << at << size;
    }
    void formsLayOut()
    {
        QFETCH(int, screen);
        QFETCH(QSize, size);
        World world(size);
        QVERIFY(world.signedIn);
        world.window.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(world.window.window.get()));
        QWidget *form = screens[screen].open(world);
        QVERIFY2(form, "the sheet or form did not open");
        uitesting::settle();
        const QString shot = u"views_form_"_s + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(!saveScreenshot(*world.window.window, shot).isEmpty());

        QStringList problems;
        if (size == QSize(1280, 720))
            problems << formchecks::gridsShowTwoRows(world.window.window.get());
        QAbstractButton *mainButton = screens[screen].mainButton
            ? form->findChild<QAbstractButton *>(QString::fromLatin1(screens[screen].mainButton))
            : formchecks::mainButtonOf(form);
        if (!mainButton && screens[screen].hasMainButton)
            problems << u"no main button marked in the form"_s;
        problems << formchecks::everythingReachable(form, mainButton);
        problems << formchecks::clicksFocusTheirField(form);
        if (!screens[screen].namedByHints)
            problems << formchecks::fieldsLabelledWhenFilled(form);
        problems << formchecks::barsLeaveTheButtonClear(mainButton);
        problems << formchecks::barsLeaveTheFieldsClear(form, mainButton);
        problems << formchecks::fieldsHaveTheirHeight(form);
        problems << formchecks::dropDownsShowTheArrow(form);
        QVERIFY(!saveScreenshot(*world.window.window, shot + u"_filled"_s).isEmpty());
        // Last: it empties the fields and presses the main button, which may save and close the form.
        problems << formchecks::messagesGoOnceCorrected(form, mainButton);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

QTEST_MAIN(TestScreenForms)
#include "tst_screen_forms.moc"
