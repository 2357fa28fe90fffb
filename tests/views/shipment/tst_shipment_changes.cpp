// Changing a recorded shipment from its detail page, against the fake back end: the edit sheet (its body, its
// dates, its two ways of giving a vehicle or a driver, its statuses), the price of an unpriced parcel, and the
// lines and parcels added to it, and the storage sheet exported as a spreadsheet.

#include "app/providers/driver_provider.h"
#include "app/providers/shipment_cart_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/providers/vehicle_provider.h"
#include "app/services/bases/base_service.h"
#include "app/views/kit/widgets/picker_field.h"
#include "app/views/shipment/add_shipment_lines_page.h"
#include "app/views/shipment/edit_shipment_sheet.h"
#include "app/views/shipment/export_stockage_page.h"
#include "app/views/shipment/parcel_price_sheet.h"
#include "app/views/shipment/shipment_detail_page.h"
#include "platform/files/files.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/overlay.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

#include <ctime>
#include <functional>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;
using Json = nlohmann::ordered_json;
using FakeMethod = FakeBackend::Method;

namespace {

/** What a test does on the open edit sheet before it saves. */
using Edit = std::function<void(QWidget *sheet)>;

// Builds the record of shipment 1 from defaults, then lays the given fields over them. A key that
// exists is replaced where it stands and a new one goes at the end, so {"status", "controlled"}
// changes the status while {"arrival_date", ...} adds a field the defaults lack. An empty argument
// leaves the defaults untouched. The defaults can be saved as they are: they name a vehicle, a
// driver and a loading date.
Json storedShipment(Json fields)
{
    Json record = {{"id", 1}, {"sheet_number", "F-1"}, {"status", "arrived"}, {"loading_date", "2025-03-07"},
        {"unloading_date", nullptr}, {"vehicle_id", 1}, {"vehicle_info", nullptr}, {"driver_id", 1},
        {"driver_info", nullptr}, {"ig", "12"}, {"sc", "A/4"}, {"notes", "Bâche neuve"}, {"payment_status", "pending"}};
    for (auto &[key, value] : fields.items())
        record[key] = value;
    return record;
}

// Carries a record as text, so that it fits a QByteArray column of a data table;
// editSendsTheBody() parses it back before it fills the store.
QByteArray dumped(Json fields)
{
    return QByteArray::fromStdString(storedShipment(std::move(fields)).dump());
}

// The type decides which side of the line is filled: an article line has article 1 and no
// customer, a parcel line has article id 0, customer 1 and a description. The difference is
// arrival less departure, so 3 loaded and 2 arrived give -1. The type is wrapped in std::string so
// that the characters are compared and not the pointers.
Json storedLine(qint64 id, const char *type, qint64 departure, qint64 arrival, double price)
{
    return {{"id", id}, {"shipment_id", 1}, {"type", type}, {"article_id", std::string(type) == "article" ? 1 : 0},
        {"customer_id", std::string(type) == "parcel" ? Json(1) : Json()},
        {"description", std::string(type) == "parcel" ? Json("Cartons vêtements") : Json()},
        {"qty_departure", departure}, {"qty_arrival", arrival}, {"difference", arrival - departure},
        {"unit_price", price}};
}

/** One shipment in the store, its detail page shown over a base page. */
struct Detail
{
    // Shows the detail page of shipment 1 and leaves the request log empty, so that a test sees
    // just the requests it causes. The QTest macros return from this constructor alone when they
    // fail: the test goes on, which is why callers check what they get from openEdit() or
    // openPrice() before using it.
    explicit Detail(Json shipment, Json lines = Json::array({storedLine(10, "article", 10, 10, 1500)}))
    {
        // The store is filled before the page is created, so that what the page loads is already
        // this shipment and these lines.
        server.backend.store().set(u"shipments"_s, Json::array({std::move(shipment)}));
        server.backend.store().set(u"shipment_lines"_s, std::move(lines));
        window.stack->replaceAll(new QWidget);
        // The shell starts the transaction list with its tabs; so does the test, so that a reload is one request.
        QTRY_VERIFY(!transactionProvider().state().isLoading());
        page = new ShipmentDetailPage(1);
        window.stack->pushPage(page);
        settle();
        QVERIFY(findOrFail(page, u"headerCard"_s));
        forgetRequests();
    }
    ~Detail()
    {
        // Sheets still open are closed while the window exists, and the event loop gets its turns
        // to finish closing them before the members are destroyed. cleanup() then checks that no
        // window remains.
        ui::Overlay::closeAll(window.window.get());
        settle();
    }

    /** Waits for every request sent so far to be answered, then forgets them. */
    void forgetRequests()
    {
        // The number of answers is a running total that clearing the log does not reset: with 4
        // answers counted at the last call and 2 requests logged since, the wait is for 6. The
        // macro returns from the lambda when it times out, so the two steps below still run and
        // the count stays in step with the log.
        [this] {
            QTRY_COMPARE(server.backend.answered(), answeredBefore + int(server.backend.requests().size()));
        }();
        answeredBefore = server.backend.answered();
        server.backend.clearRequests();
    }

    // Clicks the page's edit button and returns the sheet, or null when none opened. The log is
    // emptied at the end, so the first request a test then reads is the one its save sends.
    EditShipmentSheet *openEdit()
    {
        QTest::mouseClick(page->findChild<ui::Button *>(u"editShipmentButton"_s), Qt::LeftButton);
        settle();
        // The sheet starts the loads of the two directories it picks from; they are not what a test looks at.
        [] {
            // QTRY_VERIFY holds a bare return, which does not compile in a function that returns a
            // pointer; the lambda gives it a void function to return from.
            QTRY_VERIFY(vehicleProvider().state().hasData() && driverProvider().state().hasData());
        }();
        forgetRequests();
        return window.find<EditShipmentSheet>(u"editShipmentSheet"_s);
    }
    // Opens the price sheet from the card of a line, and returns null when the click found no such
    // action. The line has to be a parcel without a price for the card to offer it.
    ParcelPriceSheet *openPrice(int row)
    {
        auto *list = page->findChild<QListView *>(u"lineList"_s);
        // The action is reached by its place in the row and not as a widget of its own: the click
        // goes to the viewport, 60 pixels right and 129 (6 + 108 + 15) below the row's top left
        // corner. A change in the card's layout has to be followed here, or the click lands
        // elsewhere and no sheet opens.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // The action sits under the two quantity boxes of the card.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(60, 6 + 108 + 15));
        settle();
        return window.find<ParcelPriceSheet>(u"parcelPriceSheet"_s);
    }
    // Gives the requests logged since the last forgetRequests(), in order, as "PUT
    // /api/shipments/1". Comparing the whole list checks the order and also that nothing else was
    // sent.
    QStringList paths() const
    {
        QStringList paths;
        for (const FakeRequest &request : server.backend.requests())
            paths << QString::fromLatin1(request.method) + u' ' + request.path;
        return paths;
    }
    // value(0) gives an empty request when the log is empty, so a missing request shows as a
    // failed comparison of bodies and not as an access out of range.
    QByteArray firstBody() const { return server.backend.requests().value(0).body; }

    // Declared before the window, so it is destroyed after it: widgets that go down with the
    // window still have their back end.
    Backend server;
    Window window {QSize(480, 1000)};
    ShipmentDetailPage *page = nullptr;
    // The total of answers at the last forgetRequests(). A test can wait for its own first answer
    // with answeredBefore + 1.
    int answeredBefore = 0;
};

// Switches a vehicle or driver field between the directory and free text. The label's signal is
// emitted in place of a click, so the position of the link within the text does not matter; the
// check that the label is visible keeps the test from using a link the user could not reach.
void toggle(QWidget *sheet, const QString &fieldName)
{
    auto *link = sheet->findChild<QWidget *>(fieldName)->findChild<QLabel *>(u"toggleModeLink"_s);
    QVERIFY(link && link->isVisible());
    Q_EMIT link->linkActivated(u"toggle"_s);
    settle();
}

// Looks for the chip in the whole sheet by its key, as in "chip:paid". The status row and the
// payment row share this search, so a key present in both would reach just the first one found.
void chooseChip(QWidget *sheet, const QString &key)
{
    auto *chip = sheet->findChild<QAbstractButton *>(u"chip:"_s + key);
    QVERIFY(chip);
    QTest::mouseClick(chip, Qt::LeftButton);
    settle();
}

// Reads the choice from what the user sees: a chosen chip is the one in bold. mid(5) drops the
// five characters of "chip:", so "chip:arrived" gives "arrived". An empty list means that no chip
// of the row is chosen.
QStringList chosenChips(QWidget *sheet, const QString &row)
{
    QStringList chosen;
    for (auto *chip : sheet->findChild<QWidget *>(row)->findChildren<QAbstractButton *>())
        if (chip->font().bold())
            chosen << chip->objectName().mid(5);
    return chosen;
}

QString shownPlate(QWidget *sheet, const QString &fieldName)
{
    return sheet->findChild<QWidget *>(fieldName)->findChild<PickerField *>()->value().value_or(u"<none>"_s);
}

/** The add-lines page opened by the detail's "Ajouter", over a catalogue of three articles and two customers. */
struct Lines
{
    // The catalogue is put in the store after the detail page has loaded and before the add-lines
    // page is opened, since that page is the one that lists it. On return the three articles are
    // shown and the request log is empty.
    Lines()
    {
        // The third article has a null name and a price of 0, to exercise the replacement title.
        // The second has a price with a decimal, which a display in whole units would lose.
        detail.server.backend.store().set(u"articles"_s,
            Json::array({{{"id", 1}, {"name", "Ciment CPJ"}, {"default_price", 2500.0}},
                {{"id", 2}, {"name", "Riz parfumé"}, {"default_price", 1500.6}},
                {{"id", 3}, {"name", nullptr}, {"default_price", 0}}}));
        // The customers are chosen by their row in the picker: row 0 is id 7, Awa Diop, and row 1
        // is id 8, Ibou Fall.
        detail.server.backend.store().set(u"customers"_s,
            Json::array({{{"id", 7}, {"name", "Awa Diop"}, {"phone", "770000001"}},
                {{"id", 8}, {"name", "Ibou Fall"}, {"phone", "770000002"}}}));
        QTest::mouseClick(detail.page->findChild<ui::Button *>(u"addLinesButton"_s), Qt::LeftButton);
        settle();
        page = detail.window.find<AddShipmentLinesPage>(u"addShipmentLinesPage"_s);
        QVERIFY(page);
        // list() is evaluated again at each try, so the wait copes with a list that does not exist
        // yet, is still hidden, or has not received its three rows.
        QTRY_VERIFY(list() && list()->isVisible() && list()->model()->rowCount() == 3);
        detail.forgetRequests();
    }

    // Looks the list up at each call and does not keep it. It needs a live page, so a test checks
    // the page before calling it or the helpers built on it.
    QListView *list() const { return page->findChild<QListView *>(u"articleList"_s); }
    // Gives the titles in the order shown, with " ✎" after an article that is in the cart: "Ciment
    // CPJ" becomes "Ciment CPJ ✎" once it has been added.
    QStringList rows() const
    {
        QStringList titles;
        for (int row = 0; row < list()->model()->rowCount(); ++row) {
            const QModelIndex index = list()->model()->index(row, 0);
            titles << index.data().toString() + (index.data(Qt::UserRole + 2).toBool() ? u" ✎"_s : QString());
        }
        return titles;
    }
    // Clicks the middle of the article's row and returns its quantity sheet, or null when none
    // opened. An earlier sheet has to be closed first, or it stands between the click and the
    // list.
    QWidget *openArticle(int row)
    {
        QTest::mouseClick(
            list()->viewport(), Qt::LeftButton, {}, list()->visualRect(list()->model()->index(row, 0)).center());
        settle();
        return detail.window.find<QWidget>(u"lineQuantitySheet"_s);
    }
    /** Fills the quantity sheet of the article and presses "Ajouter au chargement". */
    void putInCart(int row, const QString &departure, const QString &arrival, const QString &price)
    {
        QWidget *sheet = openArticle(row);
        QVERIFY(sheet);
        // setText() replaces the value the sheet opened with, where typed keys would be added to
        // it. It also gets past any validator of the field, so that texts such as "1.5" or "-1"
        // reach the check made when the button is pressed.
        sheet->findChild<QLineEdit *>(u"qtyDepartureField"_s)->setText(departure);
        sheet->findChild<QLineEdit *>(u"qtyArrivalField"_s)->setText(arrival);
        sheet->findChild<QLineEdit *>(u"unitPriceField"_s)->setText(price);
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"addToShipmentButton"_s), Qt::LeftButton);
        settle();
    }
    // The tab is found by its French title, as in "tab:Colis".
    void showTab(const QString &name)
    {
        QTest::mouseClick(page->findChild<QAbstractButton *>(u"tab:"_s + name), Qt::LeftButton);
        settle();
    }
    // Collects the fields of that name over all the parcel cards. Each card has one field of each
    // name, so the same index in two of these lists is the same parcel.
    QList<QLineEdit *> fields(const QString &name) const { return page->findChildren<QLineEdit *>(name); }
    // Adds a parcel card, fills it, and picks its owner by row in the customer picker. A negative
    // customerRow leaves the parcel without an owner, which a save refuses.
    void addParcel(const QString &description, const QString &quantity, const QString &arrival, const QString &price,
        int customerRow)
    {
        showTab(u"Colis"_s);
        QTest::mouseClick(page->findChild<ui::Button *>(u"addParcelButton"_s), Qt::LeftButton);
        settle();
        // The card just added is the last one, so the last description gives its index, and that
        // index serves for its other fields and its owner button.
        const int index = int(fields(u"parcelDescription"_s).size()) - 1;
        fields(u"parcelDescription"_s).at(index)->setText(description);
        fields(u"parcelQuantity"_s).at(index)->setText(quantity);
        fields(u"parcelArrival"_s).at(index)->setText(arrival);
        fields(u"parcelPrice"_s).at(index)->setText(price);
        if (customerRow < 0)
            return;
        QTest::mouseClick(page->findChildren<QPushButton *>(u"parcelOwnerButton"_s).at(index), Qt::LeftButton);
        settle();
        auto *picker = detail.window.find<QListView>(u"pickerList"_s);
        // The customers may still be loading when the picker opens; without this wait the row
        // would have no rectangle to click. Row 1 needs at least two customers listed.
        QTRY_VERIFY(picker && picker->isVisible() && picker->model()->rowCount() > customerRow);
        QTest::mouseClick(picker->viewport(), Qt::LeftButton, {},
            picker->visualRect(picker->model()->index(customerRow, 0)).center());
        settle();
    }
    // Presses the button without waiting for an answer, so a test can look at a refusal, or close
    // the page while the request is under way.
    void save()
    {
        QTest::mouseClick(page->findChild<ui::Button *>(u"saveLinesButton"_s), Qt::LeftButton);
        settle();
    }
    // Keeps the error labels that are visible, as a label can be there and hidden. It looks in the
    // page; the errors of the quantity sheet are read from the sheet itself in
    // articleSheetRefusals().
    QStringList shownErrors() const
    {
        QStringList texts;
        for (auto *label : page->findChildren<QLabel *>(u"fieldError"_s))
            if (label->isVisible())
                texts << label->text();
        return texts;
    }

    // The shipment starts with one article line, the default of Detail, which counts in the rows
    // shown after lines are added.
    Detail detail {storedShipment({})};
    // Becomes null when the page is destroyed, which is how the tests see that a save has closed
    // it.
    QPointer<AddShipmentLinesPage> page;
};

/** Opens nothing: it keeps the paths it was asked to open, and fails when told to. */
struct RecordingOpener : files::FileOpener
{
    // The path is kept before the result is given, so an attempt told to fail is counted too.
    bool open(const QString &path) override
    {
        opened << path;
        return succeed;
    }
    QStringList opened;
    bool succeed = true;
};

/** The export page pushed by the detail's "Télécharger en Excel". */
struct Export
{
    // The fields go over the default shipment; an "arrival_date" among them gives the saved file a
    // name that does not depend on the time of the export.
    explicit Export(Json fields = {}) : detail(storedShipment(std::move(fields)))
    {
        // The detail page and the export page both name their button "exportButton"; the search
        // starts from one page or the other to get the right one.
        QTest::mouseClick(detail.page->findChild<ui::Button *>(u"exportButton"_s), Qt::LeftButton);
        settle();
        page = detail.window.find<ExportStockagePage>(u"exportStockagePage"_s);
    }
    // Returns while the download may still be under way, so that a test can look at the page
    // during it. run() is the one that waits.
    void press()
    {
        QTest::mouseClick(page->findChild<ui::Button *>(u"exportButton"_s), Qt::LeftButton);
        settle();
    }
    /** Presses the button and waits for the export to end. */
    void run()
    {
        press();
        [this] {
            // The wait ends as soon as the status is not "downloading", whether the export
            // succeeded, failed, or never started. Callers therefore check which status they got.
            QTRY_VERIFY(page->status() != ExportStatus::downloading);
        }();
    }
    // Gives an empty text both when the label does not exist and when it is hidden, so a test can
    // wait on it while the page rebuilds.
    QString errorText() const
    {
        auto *label = page->findChild<QLabel *>(u"errorMessage"_s);
        return label && label->isVisible() ? label->text() : QString();
    }

    Detail detail;
    QPointer<ExportStockagePage> page;
    RecordingOpener opener;
    // Built from opener, so it has to be declared after it: members are destroyed in reverse
    // order, and opener outlives the object that refers to it.
    files::ScopedFileOpener openerInPlace {opener};
};

// Makes a shipment without the back end, for the tests of file names. Its id 4 shows in
// "shipment_4", the name used when there is no usable plate, and in the address the export asks
// for. Without a vehicle, the plate given is ignored.
Shipment shipmentFor(const QString &plate, const std::optional<QString> &arrival, bool withVehicle = true)
{
    Shipment shipment;
    shipment.id = 4;
    if (withVehicle) {
        Vehicle vehicle;
        vehicle.id = 2;
        vehicle.plateNumber = plate;
        shipment.vehicle = vehicle;
    }
    shipment.arrivalDate = arrival;
    return shipment;
}

} // namespace

// Lets an Edit be a column of a data table and be read with QFETCH. The macro specialises a
// template of the global namespace, so it has to stand outside the unnamed one above.
Q_DECLARE_METATYPE(Edit)

class TestShipmentChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
        // A zone ahead of UTC, where a date alone read as local midnight falls on the day before in UTC.
        qputenv("TZ", "Asia/Tokyo");
        ::tzset();
        // Checks that the zone has taken effect: midnight on 7 March in Tokyo is 15:00 on 6 March
        // in UTC. Without it the date tests could pass on a machine in UTC and prove nothing. A
        // failure here makes QTest skip the tests of the class.
        QCOMPARE(QDateTime(QDate(2025, 3, 7), QTime(0, 0)).toUTC().date(), QDate(2025, 3, 6));
    }
    // QTest calls this after each test row, once the locals of the test are destroyed; a window
    // found here was left behind by the test.
    void cleanup() { QVERIFY(noWindowLeft()); }

    // The days are read in UTC whatever the local zone. 01:00 at +02:00 on 5 March is 23:00 UTC on
    // 4 March, so the day is the 4th, while a date alone has no zone and stays as written. An
    // invalid QDate stands for "no date".
    void parseDate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("day");
        QTest::newRow("a date alone is that day") << u"2025-03-07"_s << QDate(2025, 3, 7);
        QTest::newRow("UTC midnight with microseconds") << u"2024-03-05T00:00:00.000000Z"_s << QDate(2024, 3, 5);
        QTest::newRow("an offset moves to the UTC day") << u"2024-03-05T01:00:00+02:00"_s << QDate(2024, 3, 4);
        QTest::newRow("unreadable") << u"bientôt"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void parseDate()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, day);
        // No result and an invalid date are made equal here, so the unreadable and empty rows need
        // no column of their own.
        QCOMPARE(EditShipmentSheet::_parseDate(stored).value_or(QDate()), day);
        // A day that was read has to go out again as the same day: a passage through local
        // midnight would lose one in the zone set by initTestCase().
        if (day.isValid())
            QCOMPARE(EditShipmentSheet::_apiDate(day), day.toString(u"yyyy-MM-dd"_s));
    }

    // Each row gives a stored record, what is done on the sheet, and the exact body expected. The
    // bodies are compared as text, so the order of the keys counts, and a key that should be left
    // out has to be absent and not null.
    void editSendsTheBody_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QByteArray>("body");
        const auto nothing = [](QWidget *) {
        };
        // The unloading date is stored with a time and goes out as the day alone. The two statuses
        // were not touched, so neither key is in the body.
        QTest::newRow("untouched: every field, statuses unchanged left out, dates as shown")
            << dumped({{"unloading_date", "2025-03-09T00:00:00.000000Z"}}) << Edit(nothing)
            << QByteArray(R"({"vehicle_id":1,"vehicle_info":null,"driver_id":1,"driver_info":null,)"
                          R"("loading_date":"2025-03-07","unloading_date":"2025-03-09","ig":"12","sc":"A/4",)"
                          R"("notes":"Bâche neuve"})");
        // "  Awa K.  " goes out as "Awa K.", and both the cleared field and the notes made of
        // blanks go out as null. The vehicle's free text, which the edit leaves alone, is sent
        // back as stored.
        QTest::newRow("free texts trimmed, an emptied field is null")
            << dumped({{"vehicle_id", nullptr}, {"vehicle_info", "Camion loué"}, {"driver_id", nullptr},
                   {"driver_info", "Moussa"}})
            << Edit([](QWidget *sheet) {
                   auto *driver = sheet->findChild<QLineEdit *>(u"driverInfoField"_s);
                   driver->setText(u"  Awa K.  "_s);
                   sheet->findChild<QLineEdit *>(u"igField"_s)->clear();
                   sheet->findChild<QPlainTextEdit *>(u"notesField"_s)->setPlainText(u"   "_s);
               })
            << QByteArray(R"({"vehicle_id":null,"vehicle_info":"Camion loué","driver_id":null,)"
                          R"("driver_info":"Awa K.","loading_date":"2025-03-07","unloading_date":null,)"
                          R"("ig":null,"sc":"A/4","notes":null})");
        // A vehicle is sent one way or the other: once the free text is used, vehicle_id goes out
        // as null although the record had vehicle 1. The driver keeps its directory id, as the two
        // fields switch separately.
        QTest::newRow("a directory vehicle switched to free text")
            << dumped({}) << Edit([](QWidget *sheet) {
                   toggle(sheet, u"vehicleField"_s);
                   QTest::keyClicks(sheet->findChild<QLineEdit *>(u"vehicleInfoField"_s), u"Loue 22"_s);
               })
            << QByteArray(R"({"vehicle_id":null,"vehicle_info":"Loue 22","driver_id":1,"driver_info":null,)"
                          R"("loading_date":"2025-03-07","unloading_date":null,"ig":"12","sc":"A/4",)"
                          R"("notes":"Bâche neuve"})");
        // Both statuses differ from the stored ones, so both keys are added after the notes.
        QTest::newRow("a changed status and payment status are sent")
            << dumped({{"status", "controlled"}, {"payment_status", "partially_paid"}}) << Edit([](QWidget *sheet) {
                   chooseChip(sheet, u"checked"_s);
                   chooseChip(sheet, u"paid"_s);
               })
            << QByteArray(R"({"vehicle_id":1,"vehicle_info":null,"driver_id":1,"driver_info":null,)"
                          R"("loading_date":"2025-03-07","unloading_date":null,"ig":"12","sc":"A/4",)"
                          R"("notes":"Bâche neuve","status":"checked","payment_status":"paid"})");
        // What counts is the difference from the record and not the tap: "arrived" and "pending"
        // are already stored, so the body is the same as for an untouched sheet.
        QTest::newRow("choosing the current status sends none")
            << dumped({}) << Edit([](QWidget *sheet) {
                   chooseChip(sheet, u"arrived"_s);
                   chooseChip(sheet, u"pending"_s);
               })
            << QByteArray(R"({"vehicle_id":1,"vehicle_info":null,"driver_id":1,"driver_info":null,)"
                          R"("loading_date":"2025-03-07","unloading_date":null,"ig":"12","sc":"A/4",)"
                          R"("notes":"Bâche neuve"})");
    }

    // Runs one row from the opening of the sheet to the message. The sheet is held by a QPointer
    // because a successful save destroys it, and that is the first sign waited for.
    void editSendsTheBody()
    {
        QFETCH(QByteArray, stored);
        QFETCH(Edit, edit);
        QFETCH(QByteArray, body);
        Detail detail(Json::parse(stored));
        QPointer<EditShipmentSheet> sheet = detail.openEdit();
        QVERIFY(sheet);
        edit(sheet);
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"saveEditButton"_s), Qt::LeftButton);
        QTRY_VERIFY(!sheet);
        // The change goes out first and the list of shipments is loaded again after it; the detail
        // page gets its new values from that list.
        QTRY_COMPARE(detail.paths(), (QStringList {u"PUT /api/shipments/1"_s, u"GET /api/shipments"_s}));
        // Compared as QString, so that accented letters stay readable in the report of a failure.
        QCOMPARE(QString::fromUtf8(detail.firstBody()), QString::fromUtf8(body));
        QTRY_COMPARE(detail.window.bar(), u"Chargement mis à jour. (#ffffffff on #ff3b6d11)"_s);
    }

    // Opens the sheet on a record that mixes the cases: a vehicle in free text, a driver from the
    // directory, one date with a time and one without, and a status that has no chip.
    void editOpensOnTheRecord()
    {
        Detail detail(storedShipment({{"status", "controlled"}, {"payment_status", "partially_paid"},
            {"loading_date", "2024-03-05T00:00:00.000000Z"}, {"unloading_date", "2024-03-08"}, {"vehicle_id", nullptr},
            {"vehicle_info", "Camion loué"}}));
        auto *sheet = detail.openEdit();
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLineEdit *>(u"vehicleInfoField"_s)->text(), u"Camion loué"_s);
        QVERIFY(sheet->findChild<QLineEdit *>(u"vehicleInfoField"_s)->isVisible());
        QVERIFY(!sheet->findChild<QLineEdit *>(u"driverInfoField"_s)->isVisible());
        // Holds the driver's name, read from the store because the test does not set it: driver 1
        // is one of the records the fake back end already has.
        const QString plate = QString::fromStdString(
            detail.server.backend.store().find(u"drivers"_s, 1).value()["name"].get<std::string>());
        QCOMPARE(shownPlate(sheet, u"driverField"_s), plate);
        // Midnight UTC on 5 March is shown as 5 March, day first, although the test runs in
        // another zone.
        QCOMPARE(sheet->findChild<PickerField *>(u"loadingDateField"_s)->value(), u"05/03/2024"_s);
        QCOMPARE(sheet->findChild<PickerField *>(u"unloadingDateField"_s)->value(), u"08/03/2024"_s);
        // "controlled" is not among the chips: none is chosen until the user taps one.
        QCOMPARE(chosenChips(sheet, u"statusChips"_s), QStringList());
        QCOMPARE(chosenChips(sheet, u"paymentChips"_s), QStringList {u"partially_paid"_s});
        chooseChip(sheet, u"arrived"_s);
        QCOMPARE(chosenChips(sheet, u"statusChips"_s), QStringList {u"arrived"_s});
        QVERIFY(!saveScreenshot(*detail.window.window, u"edit_shipment_sheet"_s).isEmpty());
    }

    // Follows the save button as the missing values arrive one at a time. The driver is there from
    // the start, so the button depends on the vehicle and the loading date.
    void saveNeedsAVehicleADriverAndALoadingDate()
    {
        Detail detail(storedShipment({{"vehicle_id", nullptr}, {"loading_date", nullptr}}));
        auto *sheet = detail.openEdit();
        QVERIFY(sheet);
        auto *save = sheet->findChild<ui::Button *>(u"saveEditButton"_s);
        QCOMPARE(shownPlate(sheet, u"vehicleField"_s), u"<none>"_s);
        QVERIFY(!save->isEnabled());
        toggle(sheet, u"vehicleField"_s);
        // The same field object is read again after two more switches of mode, so the sheet has to
        // hide it and not build a new one.
        auto *text = sheet->findChild<QLineEdit *>(u"vehicleInfoField"_s);
        QTest::keyClicks(text, u"   "_s);
        QVERIFY(!save->isEnabled()); // blanks are no vehicle
        QTest::keyClicks(text, u"X"_s);
        QVERIFY(!save->isEnabled()); // still no loading date
        QTest::mouseClick(sheet->findChild<PickerField *>(u"loadingDateField"_s), Qt::LeftButton);
        settle();
        auto *calendar = detail.window.find<QCalendarWidget>(u"calendar"_s);
        QVERIFY(calendar);
        // The date is set on the calendar widget directly, then confirmed with the button as a
        // user would.
        calendar->setSelectedDate(QDate(2025, 4, 2));
        QTest::mouseClick(detail.window.find<QPushButton>(u"confirmButton"_s), Qt::LeftButton);
        settle();
        QCOMPARE(sheet->findChild<PickerField *>(u"loadingDateField"_s)->value(), u"02/04/2025"_s);
        QVERIFY(save->isEnabled());
        // Back to the directory: the typed text is gone, and no vehicle is chosen.
        toggle(sheet, u"vehicleField"_s);
        // The loading date is still chosen here, so the missing vehicle alone disables the button.
        QVERIFY(!save->isEnabled());
        toggle(sheet, u"vehicleField"_s);
        QCOMPARE(text->text(), QString());
        QVERIFY(!save->isEnabled());
        // openEdit() emptied the log, so this covers the whole test: neither typing, switching nor
        // picking a date sends anything.
        QCOMPARE(detail.server.backend.requests().size(), 0);
    }

    void aRefusedEditKeepsTheSheetAndWorksAgain()
    {
        Detail detail(storedShipment({}));
        QPointer<EditShipmentSheet> sheet = detail.openEdit();
        QVERIFY(sheet);
        // The scripted answer serves one request: the first save gets the refusal, and the second
        // gets the fake back end's normal answer.
        detail.server.backend.script(
            FakeMethod::Put, u"/shipments/1"_s, FakeResponse::message(u"La date est invalide."_s, 400));
        sheet->findChild<QLineEdit *>(u"scField"_s)->setText(u"B/7"_s);
        auto *save = sheet->findChild<ui::Button *>(u"saveEditButton"_s);
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_COMPARE_BAR(detail.window.bar(), u"La date est invalide. (#ffffffff on #ffa32d2d)"_s);
        QVERIFY(sheet);
        QVERIFY(save->isEnabled());
        QCOMPARE(sheet->findChild<QLineEdit *>(u"scField"_s)->text(), u"B/7"_s);
        // Waits until the refused request is counted as answered before the log is read. The log
        // then holds the PUT alone: a refusal does not load the list again.
        QVERIFY(detail.server.backend.waitForAnswered(detail.answeredBefore + 1));
        QCOMPARE(detail.paths(), QStringList {u"PUT /api/shipments/1"_s});
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(!sheet);
        // Three requests in all: the refused PUT, the second PUT, and the reload that follows its
        // success.
        QTRY_COMPARE(detail.paths().size(), 3);
        // Index 1 is the second PUT: it carries the value typed before the refusal, without it
        // being typed again.
        QVERIFY(detail.server.backend.requests()[1].body.contains(R"("sc":"B/7")"));
    }

    // A refusal that comes back once the user has closed the screen is shown on the window, in the screen's own
    // look: said nowhere, it would pass for a save.
    void aRefusalAfterTheScreenClosedIsShownOnTheWindow_data()
    {
        // The edit sheet has its own colours for a refusal, while the two other screens use the
        // bar that failureBar() describes; the expected text therefore comes with the row.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("status"); // one whose message each write's family shows
        QTest::addColumn<QString>("bar");
        QTest::newRow("edit sheet") << u"edit"_s << 400 << u"Refusé. (#ffffffff on #ffa32d2d)"_s;
        QTest::newRow("parcel price sheet") << u"price"_s << 422 << failureBar(u"Refusé."_s);
        QTest::newRow("add-lines page") << u"lines"_s << 422 << failureBar(u"Refusé."_s);
    }
    void aRefusalAfterTheScreenClosedIsShownOnTheWindow()
    {
        QFETCH(QString, screen);
        QFETCH(int, status);
        QFETCH(QString, bar);
        // The 200 ms leave time to close the screen while the request is under way; an immediate
        // answer could arrive with the screen still open and test another path.
        const FakeResponse refusal = FakeResponse::message(u"Refusé."_s, status).delayed(200);
        // One of the two is created, according to the row, and it has to live until the end of the
        // test: shown points to it or into it. Two plain locals would open two windows and two
        // back ends.
        std::optional<Lines> lines;
        std::optional<Detail> detail;
        QPointer<QWidget> closed;
        Detail *shown = nullptr;
        if (screen == u"lines") {
            lines.emplace();
            QVERIFY(lines->page);
            lines->addParcel(u"Sacs"_s, u"2"_s, u"0"_s, u"0"_s, 0);
            // Choosing the owner may have loaded customers; they are dropped from the log so that
            // the count of 1 below is the save's request alone.
            lines->detail.forgetRequests();
            shown = &lines->detail;
            shown->server.backend.script(FakeMethod::Post, u"/shipments/1/lines/addLines"_s, refusal);
            lines->save();
            // Taken before the page is popped, so that its destruction can be seen below.
            closed = lines->page.data();
            QVERIFY(shown->window.stack->pop());
        } else if (screen == u"edit") {
            detail.emplace(storedShipment({}));
            shown = &*detail;
            closed = shown->openEdit();
            QVERIFY(closed);
            shown->server.backend.script(FakeMethod::Put, u"/shipments/1"_s, refusal);
            QTest::mouseClick(closed->findChild<ui::Button *>(u"saveEditButton"_s), Qt::LeftButton);
            QTest::keyClick(closed, Qt::Key_Escape);
        } else {
            detail.emplace(storedShipment({}), Json::array({storedLine(5, "parcel", 3, 3, 0)}));
            shown = &*detail;
            closed = shown->openPrice(0);
            QVERIFY(closed);
            shown->server.backend.script(FakeMethod::Post, u"/shipments/1/parcels/estimate"_s, refusal);
            QTest::keyClicks(closed->findChild<QLineEdit *>(u"estimatedPriceField"_s), u"700"_s);
            QTest::mouseClick(closed->findChild<ui::Button *>(u"validatePriceButton"_s), Qt::LeftButton);
            // The key goes to the field, where the focus is for a user who has just typed the
            // price; the sheet has to close from there too.
            QTest::keyClick(closed->findChild<QLineEdit *>(u"estimatedPriceField"_s), Qt::Key_Escape);
        }
        QTRY_VERIFY(!closed);
        // One request in all: a refusal that comes late does not reload the lists either.
        QTRY_COMPARE(shown->server.backend.requests().size(), 1);
        QTRY_COMPARE_BAR(shown->window.bar(), bar);
    }

    // A shipment without an id cannot be changed: the sheet says so rather than send nothing without a word.
    void editOfAShipmentWithoutAnIdSaysSo()
    {
        // Detail shows the page of shipment 1, so it cannot serve for a record without an id; the
        // sheet is opened here by hand over an empty page.
        Backend server;
        Window window;
        window.stack->replaceAll(new QWidget);
        // Free texts give the vehicle and the driver, so the sheet can be saved without waiting
        // for the two directories.
        Json record = storedShipment(
            {{"vehicle_id", nullptr}, {"driver_id", nullptr}, {"vehicle_info", "AB-12"}, {"driver_info", "Moussa"}});
        record.erase("id");
        auto *sheet = new EditShipmentSheet(Shipment::fromJson(record));
        auto opened = ui::showModalBottomSheet<bool>(window.stack->top(), sheet);
        settle();
        // The button has to be enabled for this test to mean anything: what stops the save is the
        // missing id and not a missing field.
        QVERIFY(sheet->_canSave());
        server.backend.clearRequests();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"saveEditButton"_s), Qt::LeftButton);
        QTRY_COMPARE_BAR(window.bar(),
            u"Chargement introuvable : les modifications ne peuvent pas être enregistrées. (#ffffffff on #ffa32d2d)"_s);
        QVERIFY(window.find<EditShipmentSheet>(u"editShipmentSheet"_s));
        QVERIFY(server.drain());
        // Both addresses that a missing id could lead to are counted: the one without an id, and
        // the one with 0.
        QCOMPARE(server.count("PUT", u"/api/shipments"_s) + server.count("PUT", u"/api/shipments/0"_s), 0);
        for (const FakeRequest &request : server.backend.requests())
            QCOMPARE(request.method, QByteArray("GET")); // the directories the sheet picks from, nothing else
        ui::Overlay::closeAll(window.window.get());
        // The task ends when the sheet is closed; it is awaited here so that it does not outlive
        // the window and the back end it uses.
        QCoro::waitFor(opened);
    }

    void aClosedEditSheetStillReloads()
    {
        Detail detail(storedShipment({}));
        QPointer<EditShipmentSheet> sheet = detail.openEdit();
        QVERIFY(sheet);
        // The answer comes 150 ms later, after the sheet has been closed. The reload that follows
        // a success must not depend on the sheet being alive.
        detail.server.backend.script(
            FakeMethod::Put, u"/shipments/1"_s, FakeResponse::json({{"message", "ok"}}).delayed(150));
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"saveEditButton"_s), Qt::LeftButton);
        // The sheet is closed once the request has reached the back end, so Escape cannot come
        // before the save.
        QTRY_COMPARE(detail.server.backend.requests().size(), 1);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
        QTRY_COMPARE(detail.paths(), (QStringList {u"PUT /api/shipments/1"_s, u"GET /api/shipments"_s}));
    }

    // The total is the price times the arrived quantity, or times the loaded quantity when nothing
    // arrived: 3 × 1500 = 4500 and 2 × 1500.5 = 3001. It is shown in whole francs, so 1.52 appears
    // as 2. In "1.5.2" the second separator is refused while the digit after it is kept, which
    // gives "1.52".
    void parcelPriceTotal_data()
    {
        QTest::addColumn<int>("departure");
        QTest::addColumn<int>("arrival");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("total");
        QTest::newRow("nothing arrived: the loaded parcels")
            << 3 << 0 << u"1500"_s << u"1500"_s << u"Total estimé (3 colis)|4500 FCFA"_s;
        QTest::newRow("the arrived parcels")
            << 3 << 2 << u"1500,5"_s << u"1500,5"_s << u"Total estimé (2 colis)|3001 FCFA"_s;
        QTest::newRow("letters are refused") << 1 << 1 << u"12a5"_s << u"125"_s << u"Total estimé (1 colis)|125 FCFA"_s;
        QTest::newRow("one separator only") << 1 << 1 << u"1.5.2"_s << u"1.52"_s << u"Total estimé (1 colis)|2 FCFA"_s;
        QTest::newRow("no quantity: no total") << 0 << 0 << u"800"_s << u"800"_s << QString();
    }
    void parcelPriceTotal()
    {
        QFETCH(int, departure);
        QFETCH(int, arrival);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, total);
        Detail detail(storedShipment({}), Json::array({storedLine(5, "parcel", departure, arrival, 0)}));
        auto *sheet = detail.openPrice(0);
        QVERIFY(sheet);
        auto *field = sheet->findChild<QLineEdit *>(u"estimatedPriceField"_s);
        // The sheet gives the focus to the price by itself; the keys are typed once it is there.
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), shown);
        auto *box = sheet->findChild<QWidget *>(u"estimatedTotalBox"_s);
        QCOMPARE(box->isVisible(), !total.isEmpty());
        if (!total.isEmpty()) {
            QStringList texts;
            for (auto *label : box->findChildren<QLabel *>())
                texts << label->text();
            // The label and the amount are two texts in the box; joined with "|", they are checked
            // together and in order.
            QCOMPARE(texts.join(u'|'), total);
        }
    }

    void pastedPriceKeepsItsLeadingNumber()
    {
        Detail detail(storedShipment({}), Json::array({storedLine(5, "parcel", 2, 2, 0)}));
        auto *sheet = detail.openPrice(0);
        QVERIFY(sheet);
        auto *field = sheet->findChild<QLineEdit *>(u"estimatedPriceField"_s);
        // insert() brings the whole text at once, as a paste does, where keyClicks() would offer
        // the characters one by one and have the letters refused singly.
        field->insert(u"2500 FCFA"_s);
        QCOMPARE(field->text(), u"2500"_s);
    }

    // Follows a price from the empty field to the reloaded card. The order of the requests
    // matters: the lists are loaded once the price has been accepted, so that they contain it.
    void parcelPriceIsSentThenBothListsReload()
    {
        Detail detail(storedShipment({}), Json::array({storedLine(5, "parcel", 3, 0, 0)}));
        QPointer<ParcelPriceSheet> sheet = detail.openPrice(0);
        QVERIFY(sheet);
        QVERIFY(!saveScreenshot(*detail.window.window, u"parcel_price_sheet"_s).isEmpty());
        auto *validate = sheet->findChild<ui::Button *>(u"validatePriceButton"_s);
        // An empty price is refused before anything is sent.
        QTest::mouseClick(validate, Qt::LeftButton);
        QTRY_COMPARE(detail.window.bar(), u"Veuillez saisir un prix valide. (#ffffffff on #ffa32d2d)"_s);
        QVERIFY(sheet);
        QCOMPARE(detail.server.backend.requests().size(), 0);
        QTest::keyClicks(sheet->findChild<QLineEdit *>(u"estimatedPriceField"_s), u"1500,5"_s);
        QTest::mouseClick(validate, Qt::LeftButton);
        QTRY_VERIFY(!sheet);
        QTRY_COMPARE(detail.paths(),
            (QStringList {
                u"POST /api/shipments/1/parcels/estimate"_s, u"GET /api/shipments"_s, u"GET /api/transactions"_s}));
        // The comma typed by the user goes out as a decimal point in a number, and the parcel is
        // named by the id of its line, 5.
        QCOMPARE(detail.firstBody(), QByteArray(R"({"parcels":[{"line_id":5,"unit_price":1500.5}]})"));
        QTRY_COMPARE_BAR(detail.window.bar(), successBar(u"Prix du colis enregistré."_s));
        // Priced now: the card no longer offers the estimate.
        auto *list = detail.page->findChild<QListView *>(u"lineList"_s);
        // The role is true while the card offers the estimate; it turns false when the reloaded
        // line arrives with its price.
        QTRY_VERIFY(list && !list->model()->index(0, 0).data(Qt::UserRole + 5).toBool());
    }

    void aRefusedPriceKeepsTheSheetAndCanBeSentAgain()
    {
        Detail detail(storedShipment({}), Json::array({storedLine(5, "parcel", 3, 3, 0)}));
        QPointer<ParcelPriceSheet> sheet = detail.openPrice(0);
        QVERIFY(sheet);
        detail.server.backend.script(FakeMethod::Post, u"/shipments/1/parcels/estimate"_s,
            FakeResponse::message(u"Colis introuvable sur ce chargement."_s, 422));
        QTest::keyClicks(sheet->findChild<QLineEdit *>(u"estimatedPriceField"_s), u"700"_s);
        auto *validate = sheet->findChild<ui::Button *>(u"validatePriceButton"_s);
        QTest::mouseClick(validate, Qt::LeftButton);
        QTRY_COMPARE_BAR(detail.window.bar(), failureBar(u"Colis introuvable sur ce chargement."_s));
        QVERIFY(sheet);
        QVERIFY(validate->isEnabled());
        QCOMPARE(sheet->findChild<QLineEdit *>(u"estimatedPriceField"_s)->text(), u"700"_s);
        QTest::mouseClick(validate, Qt::LeftButton);
        QTRY_VERIFY(!sheet);
        // Four requests: the refused POST, the accepted one, and the two lists loaded again after
        // it.
        QTRY_COMPARE(detail.paths().size(), 4);
    }
    void addedLinesSendArticlesThenParcelsAndReload()
    {
        // Lines left by an unsaved new shipment are not this shipment's: the page starts from an empty cart.
        Article left;
        // Puts article 2 in the shared cart before the page is opened; if the page kept it, it
        // would appear with its pencil in the list and be sent with the lines of shipment 1.
        left.id = 2;
        shipmentCartProvider().addOrUpdate(left, 9, 100);
        Lines lines;
        QVERIFY(lines.page);
        QTRY_VERIFY(shipmentCartProvider().state().isEmpty());
        // Stays attached until the end of the test, so that the model is checked through the
        // changes made by the cart as well as at the start.
        QAbstractItemModelTester tester(lines.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(lines.rows(), (QStringList {u"Ciment CPJ"_s, u"Riz parfumé"_s, u"Article sans nom"_s}));
        QCOMPARE(lines.list()->model()->index(1, 0).data(Qt::UserRole + 1).toString(), u"Prix indicatif : 1500.6"_s);
        QCOMPARE(lines.list()->model()->index(0, 0).data(Qt::UserRole + 1).toString(), u"Prix indicatif : 2500.0"_s);

        // A new article opens at 0 and 0 and its catalogue price; in the cart it reopens with the cart's values.
        QWidget *sheet = lines.openArticle(0);
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLineEdit *>(u"qtyDepartureField"_s)->text(), u"0"_s);
        QCOMPARE(sheet->findChild<QLineEdit *>(u"unitPriceField"_s)->text(), u"2500.0"_s);
        // The sheet is closed without being confirmed, so article 1 is not in the cart yet when
        // putInCart() opens it again.
        ui::Overlay::closeAll(lines.detail.window.window.get());
        settle();
        // Blanks around a quantity and inside a price are accepted, and a comma counts as the
        // decimal point: " 5 " is 5 and "1 500,5" is 1500.5, as the reopened sheet shows.
        lines.putInCart(0, u" 5 "_s, u"0"_s, u"1 500,5"_s);
        QCOMPARE(lines.rows().first(), u"Ciment CPJ ✎"_s);
        sheet = lines.openArticle(0);
        QCOMPARE(sheet->findChild<QLineEdit *>(u"qtyDepartureField"_s)->text(), u"5"_s);
        QCOMPARE(sheet->findChild<QLineEdit *>(u"unitPriceField"_s)->text(), u"1500.5"_s);
        ui::Overlay::closeAll(lines.detail.window.window.get());
        settle();
        lines.putInCart(1, u"3"_s, u"2"_s, u"0"_s);
        // Article 1 is added a second time: its quantity of 5 is replaced by 6 and not added to,
        // and it keeps its place before article 2. The cart therefore has two entries and not
        // three.
        lines.putInCart(0, u"6"_s, u"0"_s, u"1500,5"_s);
        QCOMPARE(shipmentCartProvider().state().size(), 2);
        QVERIFY(!saveScreenshot(*lines.detail.window.window, u"add_lines_articles"_s).isEmpty());

        // Removing the first of two parcels leaves the second card with what was typed in it.
        lines.addParcel(u"A effacer"_s, u"1"_s, u"0"_s, u"10"_s, -1);
        lines.addParcel(u"  Cartons vetements  "_s, u"4"_s, u"4"_s, u"2 000,25"_s, 1);
        // Removes the parcel without an owner, which would also have made the save fail.
        QTest::mouseClick(lines.page->findChildren<QToolButton *>(u"removeParcelButton"_s).first(), Qt::LeftButton);
        settle();
        QCOMPARE(lines.fields(u"parcelDescription"_s).size(), 1);
        QCOMPARE(lines.fields(u"parcelDescription"_s).first()->text(), u"  Cartons vetements  "_s);
        QCOMPARE(lines.page->findChild<QPushButton *>(u"parcelOwnerButton"_s)->text(), u"Ibou Fall"_s);
        // Counts lines and not quantities: 6 and 3 units of two articles make "2 article(s)", and
        // a parcel line of 4 makes "1 colis".
        QCOMPARE(lines.page->findChild<QLabel *>(u"linesCount"_s)->text(), u"2 article(s) · 1 colis"_s);
        QVERIFY(!saveScreenshot(*lines.detail.window.window, u"add_lines_parcels"_s).isEmpty());
        lines.detail.forgetRequests();

        lines.save();
        QTRY_VERIFY(!lines.page);
        QTRY_COMPARE(
            lines.detail.paths(), (QStringList {u"POST /api/shipments/1/lines/addLines"_s, u"GET /api/shipments"_s}));
        // The articles come first, in the order of the cart, then the parcels. A key that does not
        // concern the type is sent as null and not left out. The description loses its outer
        // blanks, customer 8 is row 1 of the picker, and a price of 0 is sent as a real price.
        QCOMPARE(QString::fromUtf8(lines.detail.firstBody()),
            uR"({"lines":[{"type":"article","article_id":1,"customer_id":null,"description":null,)"
            uR"("qty_departure":6,"qty_arrival":0,"unit_price":1500.5},{"type":"article","article_id":2,)"
            uR"("customer_id":null,"description":null,"qty_departure":3,"qty_arrival":2,"unit_price":0.0},)"
            uR"({"type":"parcel","article_id":null,"customer_id":8,"description":"Cartons vetements",)"
            uR"("qty_departure":4,"qty_arrival":4,"unit_price":2000.25}]})"_s);
        QTRY_VERIFY(shipmentCartProvider().state().isEmpty());
        QTRY_COMPARE(lines.detail.window.bar(), u"Lignes ajoutées au chargement. (#ff000000 on #ff3b6d11)"_s);
        // The detail shows the new lines from the reloaded list.
        auto *shown = lines.detail.page->findChild<QListView *>(u"lineList"_s);
        // Four rows: the line the shipment had, the two articles and the parcel.
        QTRY_VERIFY(shown && shown->model()->rowCount() == 4);
    }

    // The departure quantity has to be a whole number from 1, while the arrival quantity and the
    // price may be 0. The last row has two wrong fields: both errors are expected at once, in the
    // order of the fields.
    void articleSheetRefusals_data()
    {
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QStringList>("errors");
        const QString quantity = u"Saisissez une quantité entière d'au moins 1."_s;
        QTest::newRow("no departure quantity") << u"0"_s << u"0"_s << u"10"_s << QStringList {quantity};
        QTest::newRow("empty departure quantity") << u""_s << u"0"_s << u"10"_s << QStringList {quantity};
        QTest::newRow("decimal departure quantity") << u"1.5"_s << u"0"_s << u"10"_s << QStringList {quantity};
        QTest::newRow("empty arrival, negative price") << u"2"_s << u""_s << u"-1"_s
                                                       << QStringList {u"Saisissez une quantité entière, 0 ou plus."_s,
                                                              u"Saisissez un prix valide (0 ou plus)."_s};
    }
    void articleSheetRefusals()
    {
        QFETCH(QString, departure);
        QFETCH(QString, arrival);
        QFETCH(QString, price);
        QFETCH(QStringList, errors);
        Lines lines;
        QVERIFY(lines.page);
        lines.putInCart(0, departure, arrival, price);
        // Found again after the press: a refusal leaves the sheet open with its errors, where a
        // success would have closed it.
        QWidget *sheet = lines.detail.window.find<QWidget>(u"lineQuantitySheet"_s);
        QVERIFY(sheet);
        QTRY_COMPARE(lines.detail.window.shownBar(), u"Vérifiez les quantités et le prix."_s);
        QStringList shown;
        for (auto *label : sheet->findChildren<QLabel *>(u"fieldError"_s))
            if (label->isVisible())
                shown << label->text();
        QCOMPARE(shown, errors);
        QVERIFY(shipmentCartProvider().state().isEmpty());
    }

    // Each row has one wrong value among good ones, so the single error expected shows which rule
    // refused it. A customer of -1 means that none is chosen.
    void parcelRefusals_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("customer");
        QTest::addColumn<QString>("error");
        QTest::newRow("no owner") << u"Sacs"_s << u"1"_s << u"0"_s << u"0"_s << -1 << u"Choisissez le client."_s;
        QTest::newRow("a description of blanks")
            << u"   "_s << u"1"_s << u"0"_s << u"0"_s << 0 << u"Décrivez le colis."_s;
        QTest::newRow("a quantity of 0") << u"Sacs"_s << u"0"_s << u"0"_s << u"0"_s << 0
                                         << u"Saisissez une quantité entière d'au moins 1."_s;
        QTest::newRow("a negative quantity")
            << u"Sacs"_s << u"-2"_s << u"0"_s << u"0"_s << 0 << u"Saisissez une quantité entière d'au moins 1."_s;
        QTest::newRow("an empty arrival")
            << u"Sacs"_s << u"1"_s << u""_s << u"0"_s << 0 << u"Saisissez une quantité entière, 0 ou plus."_s;
        QTest::newRow("an unreadable price")
            << u"Sacs"_s << u"1"_s << u"0"_s << u"12x"_s << 0 << u"Saisissez un prix valide (0 ou plus)."_s;
        QTest::newRow("a negative price")
            << u"Sacs"_s << u"1"_s << u"0"_s << u"-5"_s << 0 << u"Saisissez un prix valide (0 ou plus)."_s;
    }
    void parcelRefusals()
    {
        QFETCH(QString, description);
        QFETCH(QString, quantity);
        QFETCH(QString, arrival);
        QFETCH(QString, price);
        QFETCH(int, customer);
        QFETCH(QString, error);
        Lines lines;
        QVERIFY(lines.page);
        lines.addParcel(description, quantity, arrival, price, customer);
        lines.detail.forgetRequests();
        lines.save();
        QTRY_COMPARE(lines.detail.window.shownBar(),
            u"Vérifiez le client, la description, la quantité et le prix de chaque colis."_s);
        // The comparison with a one-item list also checks that the valid fields of the card show
        // no error.
        QCOMPARE(lines.shownErrors(), QStringList {error});
        // A request would leave at once: a few turns of the loop in which none does show that none is sent.
        QTest::qWait(50);
        QCOMPARE(lines.detail.server.backend.requests().size(), 0);
    }

    // With neither an article in the cart nor a parcel card, the page refuses by itself: the
    // message appears and the log stays empty.
    void nothingToSave()
    {
        Lines lines;
        QVERIFY(lines.page);
        lines.save();
        QTRY_COMPARE_BAR(lines.detail.window.bar(), failureBar(u"Ajoutez au moins une ligne."_s));
        QCOMPARE(lines.detail.server.backend.requests().size(), 0);
    }

    // Enter in a parcel's field goes on to the next field; "Enregistrer les lignes" waits for its click, so that
    // lines half entered are not sent.
    void enterInAFieldDoesNotSaveTheLines()
    {
        Lines lines;
        QVERIFY(lines.page);
        lines.addParcel(u"Sacs"_s, u"2"_s, u"0"_s, u"500"_s, 0);
        lines.detail.forgetRequests();
        QLineEdit *description = lines.fields(u"parcelDescription"_s).first();
        description->setFocus();
        QTest::keyClick(description, Qt::Key_Return);
        settle();
        QVERIFY(QApplication::focusWidget() != description);
        // The focus has to stay within the page: leaving the field is not enough if Enter sends
        // the user elsewhere.
        QVERIFY(lines.page->isAncestorOf(QApplication::focusWidget()));
        QLineEdit *price = lines.fields(u"parcelPrice"_s).first();
        price->setFocus();
        QTest::keyClick(price, Qt::Key_Return);
        settle();
        // A request would leave at once: a few turns of the loop in which none does show that none is sent.
        QTest::qWait(100);
        QVERIFY(lines.page);
        QCOMPARE(lines.detail.server.backend.requests().size(), 0);
        // The same lines are then saved by a click. This shows that they were valid, and that
        // Enter sent nothing for another reason than a refused field.
        lines.save();
        QTRY_VERIFY(!lines.page);
    }

    void aRefusalKeepsWhatWasEntered()
    {
        Lines lines;
        QVERIFY(lines.page);
        lines.addParcel(u"Sacs"_s, u"2"_s, u"0"_s, u"0"_s, 0);
        lines.detail.forgetRequests();
        lines.detail.server.backend.script(FakeMethod::Post, u"/shipments/1/lines/addLines"_s,
            FakeResponse::message(u"Ce chargement ne peut plus recevoir de lignes."_s, 422));
        lines.save();
        QTRY_COMPARE_BAR(lines.detail.window.bar(), failureBar(u"Ce chargement ne peut plus recevoir de lignes."_s));
        QVERIFY(lines.page);
        QVERIFY(lines.page->findChild<ui::Button *>(u"saveLinesButton"_s)->isEnabled());
        QCOMPARE(lines.fields(u"parcelDescription"_s).first()->text(), u"Sacs"_s);
        // The refusal was scripted for one request, so pressing again without changing anything is
        // enough to save and close the page.
        lines.save();
        QTRY_VERIFY(!lines.page);
    }

    // The search ignores case and the blanks around what is typed; a text found in no name empties
    // the list.
    void articleSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("capitals") << u"CIMENT"_s << QStringList {u"Ciment CPJ"_s};
        QTest::newRow("blanks around") << u"  riz "_s << QStringList {u"Riz parfumé"_s};
        QTest::newRow("nothing matches") << u"sucre"_s << QStringList();
    }
    void articleSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        Lines lines;
        QVERIFY(lines.page);
        QTest::keyClicks(lines.page->findChild<QLineEdit *>(u"articleSearch"_s), typed);
        QCOMPARE(lines.rows(), rows);
        // The message is visible exactly when no row is left, so an empty list is explained to the
        // user.
        QCOMPARE(lines.page->findChild<QLabel *>(u"noMatchingArticle"_s)->isVisible(), rows.isEmpty());
    }
    void exportSendsOneGetAndSavesTheBytesServed()
    {
        // The arrival date makes the file name known in advance: its digits, 20250308, end the
        // name.
        Export exported(Json {{"arrival_date", "2025-03-08"}});
        QVERIFY(exported.page);
        // Signs in so that the download can be seen to carry the session's token in its header.
        QVERIFY(signedin::signIn(exported.detail.server.backend, u"t0k"_s, storableUser()));
        QVERIFY(!saveScreenshot(*exported.detail.window.window, u"export_stockage_idle"_s).isEmpty());
        exported.detail.forgetRequests();
        // These bytes are not a complete workbook: the page has to save what it is given as it is,
        // without reading it.
        const QByteArray served("PK\x03\x04 a workbook");
        exported.detail.server.backend.script(FakeMethod::Get, u"/export/stockage/1"_s,
            FakeResponse::bytes(served, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
                .delayed(150));
        exported.press();
        // The answer is held back for 150 ms, so the page can be looked at during the download.
        QCOMPARE(exported.page->status(), ExportStatus::downloading);
        QVERIFY(!exported.page->findChild<ui::Button *>(u"exportButton"_s)); // one export at a time
        QVERIFY(exported.page->findChild<QWidget *>(u"exportLoadingCard"_s));
        QVERIFY(!saveScreenshot(*exported.detail.window.window, u"export_stockage_downloading"_s).isEmpty());
        QTRY_COMPARE(exported.page->status(), ExportStatus::done);

        const QList<FakeRequest> requests = exported.detail.server.backend.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].path, u"/api/export/stockage/1"_s);
        QCOMPARE(requests[0].header("Authorization"), QByteArray("Bearer t0k"));
        QCOMPARE(requests[0].header("Accept"),
            QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
        QVERIFY(requests[0].body.isEmpty());

        const QString plate = QString::fromStdString(
            exported.detail.server.backend.store().find(u"vehicles"_s, 1).value()["plate_number"].get<std::string>());
        const QString name = u"fiche_stockage_"_s + plate.trimmed() + u"_20250308.xlsx"_s;
        QCOMPARE(exported.page->filePath(), QDir(files::temporaryFolder()).filePath(name));
        QFile saved(*exported.page->filePath());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Byte for byte: a passage through text could change them.
        QCOMPARE(saved.readAll(), served);
        QCOMPARE(exported.page->findChild<QLabel *>(u"exportFileName"_s)->text(), name);
        QCOMPARE(exported.page->findChild<ui::Button *>(u"exportButton"_s)->text(), u"Exporter à nouveau"_s);
        QVERIFY(!saveScreenshot(*exported.detail.window.window, u"export_stockage_done"_s).isEmpty());

        // Without a script the fake back end answers a real workbook of the shipment's lines.
        exported.run();
        QCOMPARE(exported.page->status(), ExportStatus::done);
        QFile workbook(*exported.page->filePath());
        QVERIFY(workbook.open(QIODevice::ReadOnly));
        // An .xlsx file is a zip archive, and these are the four bytes that open one.
        QVERIFY(workbook.readAll().startsWith("PK\x03\x04"));
    }

    // Five codes have a message of their own. An answer of 200 without content is an error too,
    // since there is nothing to save.
    void exportStatusLadder_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("200, empty body") << 200 << u"Le fichier reçu est vide."_s;
        QTest::newRow("401") << 401 << u"Votre session a expiré. Veuillez vous reconnecter."_s;
        QTest::newRow("403") << 403 << u"Vous n'avez pas l'autorisation d'effectuer cet export."_s;
        QTest::newRow("404") << 404 << u"Le chargement demandé est introuvable."_s;
        QTest::newRow("422") << 422 << u"Les données du chargement sont invalides."_s;
        QTest::newRow("500") << 500 << u"Une erreur est survenue sur le serveur."_s;
        // Neighbours of the named codes, which get the general message with their number. 501
        // shows that the server message is for 500 itself and not for the whole range.
        for (const int code : {402, 405, 421, 423, 499, 501})
            QTest::addRow("%d", code) << code
                                      << u"Impossible de générer l'export. Code erreur : "_s + QString::number(code)
                    + u"."_s;
    }
    void exportStatusLadder()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        Export exported;
        QVERIFY(exported.page);
        exported.detail.server.backend.script(FakeMethod::Get, u"/export/stockage/1"_s,
            FakeResponse::bytes({}, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", status));
        exported.run();
        QCOMPARE(exported.page->status(), ExportStatus::error);
        QTRY_COMPARE(exported.errorText(), message);
        // No path is kept after a failure, and the button keeps its first text, so the page does
        // not offer a file that was not written.
        QCOMPARE(exported.page->filePath(), std::nullopt);
        QCOMPARE(exported.page->findChild<ui::Button *>(u"exportButton"_s)->text(), u"Télécharger en Excel"_s);
        // One picture of the error card is enough for the table, so a single row takes it.
        if (status == 404)
            QVERIFY(!saveScreenshot(*exported.detail.window.window, u"export_stockage_error"_s).isEmpty());
    }

    void exportFaults()
    {
        Export exported;
        QVERIFY(exported.page);
        // No back end listens there: the request fails before any answer.
        api::setApiBaseUrlForTesting(u"http://127.0.0.1:1/api"_s);
        exported.run();
        // Put back before the checks: one that fails leaves the function, and the later requests
        // would still go to the dead address.
        api::setApiBaseUrlForTesting(exported.detail.server.backend.baseUrl());
        QCOMPARE(exported.page->status(), ExportStatus::error);
        // Only the start is compared, as the rest is the text of the network error, which depends
        // on the platform.
        QTRY_VERIFY2(exported.errorText().startsWith(u"Erreur de connexion : "_s), qPrintable(exported.errorText()));

        // A shipment without id sends nothing.
        exported.detail.server.backend.clearRequests();
        auto *page = new ExportStockagePage(Shipment());
        exported.detail.window.stack->pushPage(page);
        settle();
        QTest::mouseClick(page->findChild<ui::Button *>(u"exportButton"_s), Qt::LeftButton);
        // Read right after the click, without a wait: the refusal happens in the page itself,
        // before any request.
        QCOMPARE(page->status(), ExportStatus::error);
        QCOMPARE(page->findChild<QLabel *>(u"errorMessage"_s)->text(), u"Le chargement est invalide."_s);
        // A request would leave at once: a few turns of the loop in which none does show that none is sent.
        QTest::qWait(50);
        QCOMPARE(exported.detail.server.backend.requests().size(), 0);
    }

    // Compares the name of the file written with the name shown before an export. They agree when
    // the arrival date has digits; without a date the saved name takes the time of the export,
    // down to the milliseconds, while the name shown leaves it out.
    void exportFileNames_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<bool>("withVehicle");
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("shown");
        // The digits of the date are kept and the rest is dropped, so a date with a time gives
        // 20250308100000.
        QTest::newRow("plate and arrival date digits")
            << u"AB-12"_s << true << u"2025-03-08T10:00:00Z"_s << u"fiche_stockage_AB-12_20250308100000.xlsx"_s
            << u"fiche_stockage_AB-12_20250308100000.xlsx"_s;
        QTest::newRow("outer blanks trimmed, inner kept")
            << u"  AB 12  "_s << true << u"2025-03-08"_s << u"fiche_stockage_AB 12_20250308.xlsx"_s
            << u"fiche_stockage_AB 12_20250308.xlsx"_s;
        QTest::newRow("no vehicle") << QString() << false << u"2025-03-08"_s
                                    << u"fiche_stockage_shipment_4_20250308.xlsx"_s
                                    << u"fiche_stockage_shipment_4_20250308.xlsx"_s;
        QTest::newRow("a plate of blanks")
            << u"   "_s << true << u"2025-03-08"_s << u"fiche_stockage_shipment_4_20250308.xlsx"_s
            << u"fiche_stockage_shipment_4_20250308.xlsx"_s;
        // The slash, colon, backslash, tab and star each become "_", while the two dots stay.
        // After the dots come three underscores: one for the tab, one for the star, and the one
        // before the date.
        QTest::newRow("forbidden characters") << u"AB/12:C\\..\t*"_s << true << u"2025-03-08"_s
                                              << u"fiche_stockage_AB_12_C_.._*_20250308.xlsx"_s.replace(u'*', u'_')
                                              << u"fiche_stockage_AB_12_C_.._*_20250308.xlsx"_s.replace(u'*', u'_');
        QTest::newRow("no arrival date: the export time")
            << u"AB"_s << true << QString() << u"fiche_stockage_AB_20261215093005123.xlsx"_s
            << u"fiche_stockage_AB.xlsx"_s;
        // A date that is there but holds no digit is not a missing date: the saved name ends with
        // the underscore and nothing after it, and does not take the export time.
        QTest::newRow("an arrival date without digits")
            << u"AB"_s << true << u"bientôt"_s << u"fiche_stockage_AB_.xlsx"_s << u"fiche_stockage_AB.xlsx"_s;
    }
    void exportFileNames()
    {
        QFETCH(QString, plate);
        QFETCH(bool, withVehicle);
        QFETCH(QString, arrival);
        QFETCH(QString, saved);
        QFETCH(QString, shown);
        // A null text in the table means no arrival date at all, which is a different case from a
        // date that cannot be read. The page is made without a window, as nothing but its names is
        // used.
        ExportStockagePage page(
            shipmentFor(plate, arrival.isNull() ? std::nullopt : std::optional(arrival), withVehicle));
        // The time is passed in, so the name made from it can be written in the table:
        // 09:30:05.123 gives 093005123.
        const QDateTime now(QDate(2026, 12, 15), QTime(9, 30, 5, 123));
        QCOMPARE(page.savedFileName(now), saved);
        QCOMPARE(page._fileName(), shown);
    }

    // The plate would name a folder above the temporary one if its slashes reached the path. They
    // become "_", so the two dots remain as plain characters of the file name.
    void aPlateWithASlashStillExports()
    {
        Export exported;
        QVERIFY(exported.page);
        exported.detail.server.backend.store().update(u"vehicles"_s, 1, {{"plate_number", "../AB/12:C"}});
        auto *page = new ExportStockagePage(shipmentFor(u"../AB/12:C"_s, u"2025-03-08"_s));
        exported.detail.window.stack->pushPage(page);
        settle();
        exported.detail.server.backend.script(FakeMethod::Get, u"/export/stockage/4"_s,
            FakeResponse::bytes("PK", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
        QTest::mouseClick(page->findChild<ui::Button *>(u"exportButton"_s), Qt::LeftButton);
        QTRY_COMPARE(page->status(), ExportStatus::done);
        const QFileInfo file(*page->filePath());
        // The file has to be directly in the temporary folder: neither above it nor in a subfolder
        // made from the plate.
        QCOMPARE(file.absolutePath(), QFileInfo(files::temporaryFolder()).absoluteFilePath());
        QCOMPARE(file.fileName(), u"fiche_stockage_.._AB_12_C_20250308.xlsx"_s);
    }

    // Presses the open button in three situations: the opener succeeds, the opener fails, and the
    // file is gone. The file is a real one, written by the export.
    void openingTheSavedFile()
    {
        Export exported(Json {{"arrival_date", "2025-03-09"}});
        QVERIFY(exported.page);
        exported.run();
        QCOMPARE(exported.page->status(), ExportStatus::done);
        const QString path = *exported.page->filePath();
        auto *open = exported.page->findChild<QAbstractButton *>(u"openFileButton"_s);
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(exported.opener.opened, QStringList {path});
        QCOMPARE(exported.detail.window.shownBar(), QString());

        exported.opener.succeed = false;
        QTest::mouseClick(open, Qt::LeftButton);
        // The fixed text alone, without the file's path.
        QTRY_COMPARE(exported.detail.window.bar(), u"Impossible d'ouvrir le fichier. (#ffffffff on #ffa32d2d)"_s);

        // The file is removed between two presses, as a cleaning of the temporary folder could do.
        // The page notices it before it calls the opener, so the count stays at the two earlier
        // attempts.
        QVERIFY(QFile::remove(path));
        QTest::mouseClick(open, Qt::LeftButton);
        QTRY_COMPARE_BAR(exported.detail.window.bar(), u"Le fichier exporté n'existe plus. (#ffffffff on #ffa32d2d)"_s);
        QCOMPARE(exported.opener.opened.size(), 2);
    }
};

// Makes the main() that runs the slots of the class. The class is declared in a .cpp, so the
// output of moc is included after it.
QTEST_MAIN(TestShipmentChanges)
#include "tst_shipment_changes.moc"
