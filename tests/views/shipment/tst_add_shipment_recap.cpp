// The recap of a new shipment, end to end against the fake back end: two articles put in the cart, a free-text
// vehicle, a registered driver, a date and one parcel give one request whose body is checked byte for byte, and
// the recap closes onto an empty cart; the save rule over the parcels and the free texts; a refused save that
// keeps everything; and a save that ends after the recap was left still empties the cart.

#include "app/providers/shipment_cart_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/views/kit/widgets/picker_field.h"
#include "app/views/shipment/add_shipment_page.h"
#include "app/views/shipment/add_shipment_recap_page.h"
#include "app/views/shipment/shipment_detail_page.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/overlay.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;

namespace {

using Json = nlohmann::ordered_json;

/** The article step over a base page, the cart filled through its sheets, then the recap pushed by "Valider". */
struct Recap
{
    // With articles, the cart holds 2 x 1500 and 3 x 2500.5 and the recap is reached through the
    // button. Without, the cart stays empty and the recap is pushed directly.
    explicit Recap(bool withArticles = true)
    {
        base = new QWidget;
        window.stack->replaceAll(base);
        articles = new AddShipmentPage;
        window.stack->pushPage(articles);
        settle();
        // The tiles load asynchronously, and addToCart() needs a real row to click on.
        QTRY_VERIFY(grid()->model()->rowCount() > 0);
        if (withArticles) {
            addToCart(0, u"2"_s, u"1500"_s);
            addToCart(1, u"3"_s, u"2500,5"_s);
            QTest::mouseClick(window.find<QPushButton>(u"validateCartButton"_s), Qt::LeftButton);
        } else {
            window.stack->pushPage(new AddShipmentRecapPage);
        }
        settle();
        QVERIFY(recap());
    }
    ~Recap()
    {
        // Pickers or message bars still open are closed while the window and the back end exist,
        // so that the check in cleanup() finds no window left.
        ui::Overlay::closeAll(window.window.get());
        settle();
    }

    QListView *grid() const { return articles->findChild<QListView *>(u"articleGrid"_s); }
    // Goes through the sheet as a user would, so the price is typed text: "2500,5" reaches the
    // cart as 2500.5. The fields are cleared first because they open already filled.
    void addToCart(int row, const QString &quantity, const QString &price)
    {
        const QModelIndex index = grid()->model()->index(row, 0);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
        settle();
        auto *qty = window.find<QLineEdit>(u"qtyField"_s);
        qty->clear();
        QTest::keyClicks(qty, quantity);
        auto *unitPrice = window.find<QLineEdit>(u"priceField"_s);
        unitPrice->clear();
        QTest::keyClicks(unitPrice, price);
        QTest::mouseClick(window.find<QPushButton>(u"submitButton"_s), Qt::LeftButton);
        settle();
    }
    // Null once the recap has left the window, which the tests use to see that it closed.
    AddShipmentRecapPage *recap() const { return window.find<AddShipmentRecapPage>(u"addShipmentRecapPage"_s); }
    QWidget *field(const QString &name) const { return recap()->findChild<QWidget *>(name); }
    /** Follows the field's link between the directory and the free text. */
    void toggle(const QString &fieldName) const
    {
        auto *link = field(fieldName)->findChild<QLabel *>(u"toggleModeLink"_s);
        QVERIFY(link && link->isVisible());
        // The link is only a stretch of text inside the label, with no widget to click, so its
        // signal is emitted directly. The visibility check above keeps the test from following a
        // link the user could not see.
        link->linkActivated(u"toggle"_s);
        settle();
    }
    ui::Button *saveButton() const { return window.find<ui::Button>(u"saveShipmentButton"_s); }
    void typeVehicle(const QString &text)
    {
        // Expects the field in directory mode: the toggle switches to the free text, and a second
        // call would switch back instead.
        toggle(u"vehicleField"_s);
        QTest::keyClicks(window.find<QLineEdit>(u"vehicleInfoField"_s), text);
    }
    void pickRow(const QString &pickerName, int row)
    {
        QTest::mouseClick(field(pickerName)->findChild<PickerField *>(), Qt::LeftButton);
        settle();
        auto *list = window.find<QListView>(u"pickerList"_s);
        // The picker's rows may arrive after it opens; the wait ends only when the requested row
        // exists and can be clicked.
        QTRY_VERIFY(list && list->isVisible() && list->model()->rowCount() > row);
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        settle();
    }
    void pickCustomer(int parcel, int row)
    {
        // Parcels share their object names, so the button is found by the parcel's position,
        // counted from 0.
        QTest::mouseClick(recap()->findChildren<QPushButton *>(u"parcelOwnerButton"_s).at(parcel), Qt::LeftButton);
        settle();
        auto *list = window.find<QListView>(u"pickerList"_s);
        QTRY_VERIFY(list && list->isVisible() && list->model()->rowCount() > row);
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        settle();
    }
    void pickLoadingDate(QDate date)
    {
        QTest::mouseClick(field(u"loadingDateField"_s), Qt::LeftButton);
        settle();
        auto *calendar = window.find<QCalendarWidget>(u"calendar"_s);
        QVERIFY(calendar);
        // The date is set on the calendar directly, without paging through the months; the confirm
        // button is what hands it to the field.
        calendar->setSelectedDate(date);
        QTest::mouseClick(window.find<QPushButton>(u"confirmButton"_s), Qt::LeftButton);
        settle();
    }
    void addParcel(const QString &description, const QString &quantity, const QString &price, int customerRow)
    {
        QTest::mouseClick(window.find<QPushButton>(u"addParcelLink"_s), Qt::LeftButton);
        // The new parcel is the last one, so its index is the count after the click minus one: 0
        // for the first parcel. The same index then serves for its quantity, price and customer.
        const int index = int(recap()->findChildren<QLineEdit *>(u"parcelDescription"_s).size()) - 1;
        // Typed as a paste: the key simulation knows no accented letters.
        recap()->findChildren<QLineEdit *>(u"parcelDescription"_s).at(index)->insert(description);
        auto *qty = recap()->findChildren<QLineEdit *>(u"parcelQuantity"_s).at(index);
        qty->clear();
        QTest::keyClicks(qty, quantity);
        auto *unitPrice = recap()->findChildren<QLineEdit *>(u"parcelPrice"_s).at(index);
        unitPrice->clear();
        QTest::keyClicks(unitPrice, price);
        // A negative row means that no customer is picked, for the "no customer" case.
        if (customerRow >= 0)
            pickCustomer(index, customerRow);
    }
    // The raw bytes of each recorded creation request, in order, so that a comparison also covers
    // key order and number format. Recorded paths carry the "/api" prefix, while scripted answers
    // are registered without it.
    QList<QByteArray> shipmentBodies() const
    {
        QList<QByteArray> bodies;
        for (const FakeRequest &request : server.backend.requests())
            if (request.method == "POST" && request.path == u"/api/shipments"_s)
                bodies << request.body;
        return bodies;
    }

    // Declared before the window, hence destroyed after it, so the pages never outlive their back
    // end.
    Backend server;
    Window window {QSize(480, 1100)};
    // Both pages are handed to the stack and not deleted here; the pointers serve to compare the
    // stack's content and to reach the article grid under the recap.
    QWidget *base;
    AddShipmentPage *articles;
};

} // namespace

class TestAddShipmentRecap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        // Qt Test runs initTestCase() once, after QTEST_MAIN has created the application that qApp
        // refers to.
        ui::applyTheme(*qApp);
        // A bar queued behind another shows after a second rather than the 4 s a user reads it for.
        ui::MessageBar::setDisplayTime(std::chrono::seconds(1));
    }
    void cleanup() { QVERIFY(noWindowLeft()); }

    void recordsAShipmentWithTwoArticlesAndAParcel()
    {
        Recap recap;
        // 2 x 1500 + 3 x 2500.5 = 10501.5, displayed rounded to 10502; the request further down
        // keeps the exact 10501.5.
        QCOMPARE(recap.window.find<QLabel>(u"transportTotal"_s)->text(), u"10502 FCFA"_s);
        QVERIFY(!recap.saveButton()->isEnabled());
        recap.typeVehicle(u"  AB 123 "_s);
        recap.pickRow(u"driverField"_s, 0);
        // Vehicle and driver are set, but the loading date is still missing.
        QVERIFY(!recap.saveButton()->isEnabled());
        recap.pickLoadingDate(QDate(2025, 3, 5));
        // Two articles, a vehicle, a driver and a date are enough: neither a parcel nor the "sc"
        // text is needed to save.
        QVERIFY(recap.saveButton()->isEnabled());
        QTest::keyClicks(recap.window.find<QLineEdit>(u"scField"_s), u" SC-9 "_s);
        recap.addParcel(u" Cartons vêtements "_s, u"2"_s, u"250,5"_s, 1);
        // The parcel does not count in the transport total.
        QCOMPARE(recap.window.find<QLabel>(u"transportTotal"_s)->text(), u"10502 FCFA"_s);
        QVERIFY(recap.saveButton()->isEnabled());
        QVERIFY(!saveScreenshot(*recap.window.window, u"views_add_shipment_recap"_s).isEmpty());

        // The second click comes before the first save has been answered. Only one body is
        // expected below, so it must not send the shipment twice.
        QTest::mouseClick(recap.saveButton(), Qt::LeftButton);
        QTest::mouseClick(recap.saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!recap.recap());
        // The adjacent literals join into a single body. A free-text vehicle leaves vehicle_id
        // null, and a driver from the directory leaves driver_info null; untouched fields go as
        // null, and typed texts lose their outer blanks. The parcel's 2 x 250.5 = 501 is listed
        // but left out of total_amount. Customer row 1 is the customer with id 2.
        QCOMPARE(recap.shipmentBodies(),
            QList<QByteArray> {
                R"({"vehicle_id":null,"vehicle_info":"AB 123","ig":null,"sc":"SC-9","driver_id":1,"driver_info":null,)"
                R"("loading_date":"2025-03-05","unloading_date":null,"total_amount":10501.5,"lines":[)"
                R"({"type":"article","article_id":1,"qty_departure":2,"qty_arrival":0,"unit_price":1500.0},)"
                R"({"type":"article","article_id":2,"qty_departure":3,"qty_arrival":0,"unit_price":2500.5},)"
                R"({"type":"parcel","article_id":null,"customer_id":2,"description":"Cartons vêtements",)"
                R"("qty_departure":2,"qty_arrival":0,"unit_price":250.5}]})"});
        // The recap gave way to the new shipment's detail, over the article step and the base.
        const QList<QWidget *> pages = recap.window.stack->pages();
        // Three pages, not four: the detail takes the recap's place, so going back cannot return
        // to a shipment already saved.
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages.mid(0, 2), (QList<QWidget *> {recap.base, recap.articles}));
        QVERIFY(qobject_cast<ShipmentDetailPage *>(pages.at(2)));
        QTRY_COMPARE_BAR(recap.window.bar(), successBar(u"Chargement enregistré avec succès."_s));
        // Back from the detail: the article step with an empty cart, no badge and no bar.
        QVERIFY(shipmentCartProvider().state().isEmpty());
        recap.window.stack->pop();
        settle();
        QVERIFY(!recap.window.find<QWidget>(u"cartBar"_s)->isVisible());
        // The badge must be an invalid QVariant, not a 0, since the tile helper of the article
        // step's test shows any valid count.
        QCOMPARE(recap.articles->findChild<QListView *>(u"articleGrid"_s)
                     ->model()
                     ->index(0, 0)
                     .data(AddShipmentPage::CountRole),
            QVariant());
    }

    void saveRuleOverTheParcelsAndFreeTexts_data()
    {
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("customer");
        QTest::addColumn<bool>("canSave");
        // The customer column is a row in the picker, so 0 is the first customer and -1 means none
        // is picked. A price of 0 is allowed.
        QTest::newRow("a valid parcel") << u"AB 1"_s << u"Sacs"_s << u"1"_s << u"0"_s << 0 << true;
        QTest::newRow("price with a comma") << u"AB 1"_s << u"Sacs"_s << u"1"_s << u"250,5"_s << 0 << true;
        // The parcel fields follow the same limits as the article sheet: a whole quantity of at
        // least 1 and a price of at least 0.
        QTest::newRow("quantity 0") << u"AB 1"_s << u"Sacs"_s << u"0"_s << u"10"_s << 0 << false;
        QTest::newRow("quantity 1.5") << u"AB 1"_s << u"Sacs"_s << u"1.5"_s << u"10"_s << 0 << false;
        QTest::newRow("negative price") << u"AB 1"_s << u"Sacs"_s << u"1"_s << u"-1"_s << 0 << false;
        QTest::newRow("no customer") << u"AB 1"_s << u"Sacs"_s << u"1"_s << u"10"_s << -1 << false;
        // Three blanks count as empty, for the description here and for the vehicle in the next
        // row.
        QTest::newRow("blank description") << u"AB 1"_s << u"   "_s << u"1"_s << u"10"_s << 0 << false;
        QTest::newRow("blank free-text vehicle") << u"   "_s << u"Sacs"_s << u"1"_s << u"10"_s << 0 << false;
    }
    void saveRuleOverTheParcelsAndFreeTexts()
    {
        QFETCH(QString, vehicle);
        QFETCH(QString, description);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(int, customer);
        QFETCH(bool, canSave);
        // An empty cart: the parcel alone makes the shipment.
        Recap recap(false);
        recap.typeVehicle(vehicle);
        // The driver is also given as free text, so both text modes are covered by the valid rows.
        recap.toggle(u"driverField"_s);
        QTest::keyClicks(recap.window.find<QLineEdit>(u"driverInfoField"_s), u"Awa"_s);
        recap.pickLoadingDate(QDate(2025, 1, 2));
        // With neither an article nor a parcel there is nothing to ship, so saving stays off even
        // when the vehicle, driver and date are filled in.
        QVERIFY(!recap.saveButton()->isEnabled());
        recap.addParcel(description, quantity, price, customer);
        QCOMPARE(recap.saveButton()->isEnabled(), canSave);
        if (!canSave)
            return;
        QTest::mouseClick(recap.saveButton(), Qt::LeftButton);
        QTRY_COMPARE(recap.shipmentBodies().size(), 1);
        const Json body = Json::parse(recap.shipmentBodies().front().toStdString());
        // No article means a transport total of zero, even for the parcel priced 250.5. Comparing
        // the dumped text also checks that it is sent as the decimal 0.0, not the integer 0.
        QCOMPARE(body["total_amount"].dump(), std::string("0.0"));
        QCOMPARE(body["lines"].size(), std::size_t(1));
        QCOMPARE(body["driver_info"].get<std::string>(), std::string("Awa"));
    }

    void modeSwitchForgetsTheOtherMode()
    {
        Recap recap;
        recap.pickRow(u"vehicleField"_s, 0);
        auto *picker = recap.field(u"vehicleField"_s)->findChild<PickerField *>();
        QCOMPARE(picker->value(), std::optional<QString>(u"DK-2045-AB"_s));
        // typeVehicle() switches to the free text, which must drop the picked plate; the toggle
        // after it switches back, which must drop "XY". Only one of the two can thus reach the
        // request.
        recap.typeVehicle(u"XY"_s);
        recap.toggle(u"vehicleField"_s);
        QCOMPARE(picker->value(), std::nullopt);
        QCOMPARE(recap.window.find<QLineEdit>(u"vehicleInfoField"_s)->text(), QString());
        // A removed cart line takes its card away; the others keep what was typed in theirs.
        auto *secondPrice = recap.recap()->findChild<QLineEdit *>(u"price-2"_s);
        secondPrice->clear();
        QTest::keyClicks(secondPrice, u"2600"_s);
        // The cart follows the typing at once, with no confirmation step.
        QCOMPARE(shipmentCartProvider().state()[1].unitPrice, 2600.0);
        // A comma is the decimal point, as in every money field.
        QTest::keyClicks(secondPrice, u",5"_s);
        QCOMPARE(shipmentCartProvider().state()[1].unitPrice, 2600.5);
        // Each card has its own delete button under the same name, so the right one is reached
        // through the parent of that card's quantity field.
        recap.recap()
            ->findChild<QLineEdit *>(u"qty-1"_s)
            ->parentWidget()
            ->findChild<QToolButton *>(u"deleteButton"_s)
            ->click();
        settle();
        QCOMPARE(shipmentCartProvider().state().size(), 1);
        QVERIFY(!recap.recap()->findChild<QLineEdit *>(u"qty-1"_s));
        QCOMPARE(recap.recap()->findChild<QLineEdit *>(u"price-2"_s)->text(), u"2600,5"_s);
        // Only the second line is left: 3 x 2600.5 = 7801.5, displayed as 7802.
        QCOMPARE(recap.window.find<QLabel>(u"transportTotal"_s)->text(), u"7802 FCFA"_s);
    }

    void refusedSaveKeepsEverything()
    {
        Recap recap;
        recap.server.backend.script(FakeBackend::Method::Post, u"/shipments"_s,
            FakeResponse::message(u"Cette fiche est déjà enregistrée."_s, 400));
        recap.typeVehicle(u"AB 1"_s);
        recap.pickRow(u"driverField"_s, 0);
        recap.pickLoadingDate(QDate(2025, 3, 5));
        const QList<QWidget *> pages = recap.window.stack->pages();
        // The shipment list's holder loads once when first used; that first load is not a reload.
        QTRY_VERIFY(shipmentProvider().state().hasData());
        // Taken just before the save, so that waiting for one more answer means waiting for the
        // refusal itself.
        const int answered = recap.server.backend.answered();
        recap.server.backend.clearRequests();
        QTest::mouseClick(recap.saveButton(), Qt::LeftButton);
        QTRY_COMPARE_BAR(recap.window.bar(), failureBar(u"Cette fiche est déjà enregistrée."_s));
        // Nothing else: no list reload, the recap still on top, what was typed and picked still there.
        QVERIFY(recap.server.backend.waitForAnswered(answered + 1));
        // The single request is the refused save; a reload of the list would make it two.
        QCOMPARE(recap.server.backend.requests().size(), 1);
        QCOMPARE(recap.window.stack->pages(), pages);
        QVERIFY(recap.recap());
        // The button is available again after the refusal, so the user can correct the entry and
        // retry.
        QVERIFY(recap.saveButton()->isEnabled());
        QCOMPARE(recap.window.find<QLineEdit>(u"vehicleInfoField"_s)->text(), u"AB 1"_s);
        QCOMPARE(shipmentCartProvider().state().size(), 2);
    }

    void leavingWhileSavingStillEmptiesTheCart()
    {
        Recap recap;
        recap.typeVehicle(u"AB 1"_s);
        recap.pickRow(u"driverField"_s, 0);
        recap.pickLoadingDate(QDate(2025, 3, 5));
        // The 300 ms delay leaves time to pop the recap before the answer arrives.
        recap.server.backend.script(FakeBackend::Method::Post, u"/shipments"_s,
            FakeResponse::json(Json::parse(R"({"message": "Chargement créé", "shipment": {"id": 99}})")).delayed(300));
        QTest::mouseClick(recap.saveButton(), Qt::LeftButton);
        // Saving turns the button off as soon as it is clicked, before any answer.
        QVERIFY(!recap.saveButton()->isEnabled());
        recap.window.stack->pop();
        settle();
        QVERIFY(!recap.recap());
        // The recap is already gone, so emptying the cart cannot depend on the page still being
        // there when the answer comes.
        QTRY_VERIFY(shipmentCartProvider().state().isEmpty());
        QCOMPARE(recap.shipmentBodies().size(), 1);
        // No detail page is pushed over the article step: the user who left the recap stays where
        // they went.
        QCOMPARE(recap.window.stack->pages(), (QList<QWidget *> {recap.base, recap.articles}));
    }
};

// Supplies main() for this separate test program; the .moc include below it brings in the
// meta-object code of the class declared here.
QTEST_MAIN(TestAddShipmentRecap)
#include "tst_add_shipment_recap.moc"
