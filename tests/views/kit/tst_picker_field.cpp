// The record picker and the quick-add sheets its "Ajouter" opens: a driver added through "Ajouter" shows in the
// picker that stays open beneath, the row pressed is the value given back, a failed load offers "Réessayer", and
// the sheets' saves: what is sent, one request however often the button is pressed, the list reloaded even when
// the sheet was closed during the save, and a refused save that keeps the sheet open with what was typed.

#include "app/providers/driver_provider.h"
#include "app/providers/vehicle_provider.h"
#include "app/views/driver/drivers_page.h"
#include "app/views/kit/field_decoration.h"
#include "app/views/kit/widgets/picker_field.h"
#include "app/views/routes.h"
#include "app/views/vehicle/vehicles_page.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/button.h"
#include "platform/ui/overlay.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"
#include "views/screen_testing.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>

using namespace screentesting;
using namespace uitesting;

Q_DECLARE_METATYPE(routes::PickedRecord)

namespace {

const QString driversPath = QStringLiteral("/api/drivers");

/** What the picker gave back, once it did. Shared with the coroutine, which may outlive a failed test. */
struct Picked
{
    bool done = false;
    std::optional<Driver> driver;
};

QCoro::Task<> pickDriver(
    QWidget *context, QString title, routes::PickedRecord records, std::shared_ptr<Picked> picked)
{
    AsyncPickerOptions<Driver> options;
    options.title = std::move(title);
    options.emptyText = QStringLiteral("Aucun chauffeur enregistré");
    options.labelOf = [](const Driver &driver) {
        return driver.name.value_or(QStringLiteral("—"));
    };
    options.subtitleOf = [](const Driver &driver) {
        return driver.phone;
    };
    options.isSelected = [](const Driver &driver) {
        return driver.id == 2;
    };
    options.onRetry = [] {
        driverProvider().getAllDrivers();
    };
    options.onAdd = routes::pickerAddAction(records);
    picked->driver = co_await showAsyncPicker<Driver>(
        context, driverProvider(), [](const DriverNotifier::State &drivers) { return drivers; }, options);
    picked->done = true;
}

/** A page in a window, the back end behind it, and the driver picker opened over it. */
struct Picker
{
    explicit Picker(bool noDrivers = false, QString title = QStringLiteral("Choisir un chauffeur"),
        routes::PickedRecord records = routes::PickedRecord::Driver)
    {
        if (noDrivers)
            server.backend.store().set(QStringLiteral("drivers"), nlohmann::ordered_json::array());
        page = new QWidget;
        window.stack->replaceAll(page);
        settle();
        pickDriver(page, std::move(title), records, picked);
        settle();
    }
    ~Picker()
    {
        ui::Overlay::closeAll(window.window.get());
        QTRY_VERIFY(picked->done);
    }

    PickerSheet *sheet() const { return window.find<PickerSheet>(QStringLiteral("pickerSheet")); }
    QListView *list() const { return window.find<QListView>(QStringLiteral("pickerList")); }
    QStringList rows() const
    {
        QStringList titles;
        if (list()->isVisible())
            for (int row = 0; row < list()->model()->rowCount(); ++row)
                titles << list()->model()->index(row, 0).data().toString();
        return titles;
    }
    ui::AsyncValueView::State bodyState() const { return window.find<ui::AsyncValueView>(QString())->state(); }
    void pressRow(int row)
    {
        const QModelIndex index = list()->model()->index(row, 0);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
    }
    void pressAjouter()
    {
        QTest::mouseClick(window.find<ui::Button>(QStringLiteral("sheetAddButton")), Qt::LeftButton);
        settle();
    }
    AddDriverSheet *addSheet() const { return window.find<AddDriverSheet>(QStringLiteral("addDriverSheet")); }
    void typeName(const QString &name)
    {
        auto *field = window.find<QLineEdit>(QStringLiteral("driverNameField"));
        field->setFocus();
        QTest::keyClicks(field, name);
    }
    ui::Button *saveButton() const { return addSheet()->findChild<ui::Button *>(QStringLiteral("saveButton")); }
    void save() { QTest::mouseClick(saveButton(), Qt::LeftButton); }

    Backend server;
    Window window;
    QWidget *page;
    std::shared_ptr<Picked> picked = std::make_shared<Picked>();
};

FakeResponse savedDriver(const QString &name, int delayMs = 0)
{
    return FakeResponse::json({{"message", "Chauffeur ajouté avec succès."},
                                  {"driver", {{"id", 9}, {"name", name.toStdString()}, {"is_active", 1}}}})
        .delayed(delayMs);
}

} // namespace

class TestPickerField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(noWindowLeft()); }

    void driverAddedThroughAjouterShowsInThePicker()
    {
        Picker picker(true);
        QTRY_COMPARE(picker.bodyState(), ui::AsyncValueView::State::Empty);
        QVERIFY(picker.list());
        // The rows change under it as the list reloads after the save.
        QAbstractItemModelTester tester(picker.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(picker.window.find<QLabel>(QStringLiteral("sheetTitleText"))->text() == u"Choisir un chauffeur");
        picker.pressAjouter();
        QVERIFY(picker.addSheet());
        picker.typeName(QStringLiteral("  Awa Ndiaye "));
        picker.save();

        QTRY_VERIFY(!picker.addSheet());
        QTRY_COMPARE(picker.rows(), QStringList {QStringLiteral("Awa Ndiaye")});
        QCOMPARE(picker.window.bar(), successBar(QStringLiteral("Chauffeur ajouté avec succès.")));
        QCOMPARE(picker.server.count("POST", driversPath), 1);
        const FakeRequest *post = nullptr;
        for (const FakeRequest &request : picker.server.backend.requests())
            if (request.method == "POST")
                post = &request;
        QCOMPARE(post->body, QByteArray(R"({"name":"Awa Ndiaye"})"));

        // The picker was open beneath all along; the new driver is chosen there.
        QVERIFY(!picker.picked->done);
        picker.pressRow(0);
        QTRY_VERIFY(picker.picked->done);
        QVERIFY(picker.picked->driver);
        QCOMPARE(picker.picked->driver->name, std::optional<QString>(QStringLiteral("Awa Ndiaye")));
        QVERIFY(!picker.sheet());
    }

    // A failed load: the error and "Réessayer", which loads again; then the rows, the selected one included.
    void failedLoadOffersRetryThenTheRows()
    {
        Picker picker(false);
        // The first load was started with the picker; the next one fails.
        QTRY_VERIFY(!picker.rows().isEmpty());
        picker.server.backend.script(
            FakeBackend::Method::Get, QStringLiteral("/drivers"), FakeResponse::message(QStringLiteral("x"), 500));
        driverProvider().getAllDrivers();
        QTRY_COMPARE(picker.bodyState(), ui::AsyncValueView::State::Error);
        QVERIFY(picker.sheet()->isVisible());
        auto *retry = picker.window.find<ui::Button>(QString());
        for (auto *button : picker.sheet()->findChildren<ui::Button *>())
            if (button->text() == u"Réessayer")
                retry = button;
        QVERIFY(retry && retry->isVisible());
        bool errorShown = false;
        for (auto *label : picker.sheet()->findChildren<QLabel *>())
            errorShown |= label->isVisible() && label->text().startsWith(u"Erreur : Une erreur s'est produite");
        QVERIFY(errorShown);

        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(picker.rows(), (QStringList {QStringLiteral("Moussa Ba"), QStringLiteral("Ibrahima Cissé")}));
        // The selected driver keeps its row and gives itself back when pressed.
        picker.pressRow(1);
        QTRY_VERIFY(picker.picked->done);
        QCOMPARE(picker.picked->driver->id, std::optional<qint64>(2));
    }

    void dismissedPickerGivesNothing()
    {
        Picker picker(false);
        QTRY_VERIFY(!picker.rows().isEmpty());
        QTest::keyClick(picker.sheet(), Qt::Key_Escape);
        QTRY_VERIFY(picker.picked->done);
        QVERIFY(!picker.picked->driver);
    }

    // The form follows the records the picker offers, whatever its title says: a reworded title once opened the
    // driver form over a vehicle picker.
    void ajouterOpensTheFormOfTheRecordsOffered_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<routes::PickedRecord>("records");
        QTest::addColumn<QString>("form");
        QTest::newRow("drivers") << QStringLiteral("Choisir un chauffeur") << routes::PickedRecord::Driver
                                 << QStringLiteral("addDriverSheet");
        QTest::newRow("vehicles") << QStringLiteral("Choisir un véhicule") << routes::PickedRecord::Vehicle
                                  << QStringLiteral("addVehiculeSheet");
        QTest::newRow("parcel owners") << QStringLiteral("Choisir le propriétaire du colis")
                                       << routes::PickedRecord::Customer << QStringLiteral("addCustomerSheet");
        QTest::newRow("customers") << QStringLiteral("Ajouter un client") << routes::PickedRecord::Customer
                                   << QStringLiteral("addCustomerSheet");
        QTest::newRow("a title of another record") << QStringLiteral("Choisir un véhicule")
                                                   << routes::PickedRecord::Driver << QStringLiteral("addDriverSheet");
        QTest::newRow("a title of no record") << QStringLiteral("Chauffeur") << routes::PickedRecord::Vehicle
                                              << QStringLiteral("addVehiculeSheet");
    }
    void ajouterOpensTheFormOfTheRecordsOffered()
    {
        QFETCH(QString, title);
        QFETCH(routes::PickedRecord, records);
        QFETCH(QString, form);
        Picker picker(false, title, records);
        picker.pressAjouter();
        QWidget *opened = picker.window.find<QWidget>(form);
        QVERIFY(opened);
        QVERIFY(opened->isVisible());
        // Over the picker, which stays open.
        QCOMPARE(ui::Overlay::openOn(picker.window.window.get()).size(), 2);
    }

    // Fault mended: while the save runs, further presses (and Enter) send nothing more.
    void pressesWhileSavingAreIgnored()
    {
        Picker picker(true);
        picker.server.backend.script(
            FakeBackend::Method::Post, QStringLiteral("/drivers"), savedDriver(QStringLiteral("Awa"), 300));
        picker.pressAjouter();
        picker.typeName(QStringLiteral("Awa"));
        picker.save();
        QVERIFY(picker.addSheet()->isSaving());
        QVERIFY(picker.saveButton()->isBusy());
        picker.save();
        picker.save();
        QTest::keyClick(picker.window.find<QLineEdit>(QStringLiteral("driverNameField")), Qt::Key_Return);
        QTRY_VERIFY(!picker.addSheet());
        QCOMPARE(picker.server.count("POST", driversPath), 1);
    }

    // Fault mended: the sheet closed while its save runs still has the list reloaded once the server saved the
    // driver; only the sheet's own message is skipped.
    void listReloadsEvenWhenTheSheetClosedDuringTheSave()
    {
        Picker picker(true);
        QTRY_COMPARE(picker.bodyState(), ui::AsyncValueView::State::Empty);
        picker.server.backend.script(
            FakeBackend::Method::Post, QStringLiteral("/drivers"), savedDriver(QStringLiteral("Awa"), 200));
        picker.server.backend.store().set(
            QStringLiteral("drivers"), nlohmann::ordered_json::parse(R"([{"id": 9, "name": "Awa", "is_active": 1}])"));
        picker.pressAjouter();
        picker.typeName(QStringLiteral("Awa"));
        picker.save();
        const int loadsBefore = picker.server.count("GET", driversPath);
        ui::closeSheet(picker.addSheet());
        QTRY_VERIFY(!picker.addSheet());
        QTRY_COMPARE(picker.server.count("GET", driversPath), loadsBefore + 1);
        QTRY_COMPARE(picker.rows(), QStringList {QStringLiteral("Awa")});
        QCOMPARE(picker.window.shownBar(), QString());
    }

    // Fault mended: a refused save keeps the sheet open with what was typed, and says why.
    void refusedSaveKeepsTheSheetOpen()
    {
        Picker picker(true);
        QTRY_COMPARE(picker.bodyState(), ui::AsyncValueView::State::Empty);
        picker.server.backend.script(FakeBackend::Method::Post, QStringLiteral("/drivers"),
            FakeResponse::message(QStringLiteral("Ce chauffeur existe déjà."), 400));
        picker.pressAjouter();
        picker.typeName(QStringLiteral("Awa"));
        const int loadsBefore = picker.server.count("GET", driversPath);
        picker.save();
        QTRY_COMPARE_BAR(picker.window.bar(), failureBar(QStringLiteral("Ce chauffeur existe déjà.")));
        QVERIFY(picker.addSheet() && picker.addSheet()->isVisible());
        QVERIFY(!picker.addSheet()->isSaving());
        QCOMPARE(picker.window.find<QLineEdit>(QStringLiteral("driverNameField"))->text(), QStringLiteral("Awa"));
        QCOMPARE(picker.server.count("GET", driversPath), loadsBefore);

        // The user tries again from the same sheet.
        picker.server.backend.store().set(QStringLiteral("drivers"), nlohmann::ordered_json::array());
        picker.save();
        QTRY_VERIFY(!picker.addSheet());
        QTRY_COMPARE(picker.rows(), QStringList {QStringLiteral("Awa")});
    }

    // The name is checked, trimmed, when the button is pressed, and nothing is sent without one.
    void nameIsRequired_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
    }
    void nameIsRequired()
    {
        QFETCH(QString, typed);
        Picker picker(true);
        picker.pressAjouter();
        picker.typeName(typed);
        auto *field = picker.addSheet()->findChild<TextFormField *>();
        QCOMPARE(field->errorText(), QString());
        picker.save();
        QCOMPARE(field->errorText(), QStringLiteral("Le nom est requis"));
        // A request would leave at once: a few turns of the loop in which none does show that none is sent.
        QTest::qWait(50);
        QCOMPARE(picker.server.count("POST", driversPath), 0);
        QVERIFY(picker.addSheet());
    }

    // The vehicle sheet: the plate is required; it is sent as typed (small letters kept), trimmed, and an empty
    // brand goes as an empty text.
    void vehicleSheetSendsThePlateAsTyped()
    {
        Backend server;
        Window window;
        auto *page = new QWidget;
        window.stack->replaceAll(page);
        openAddVehiculeSheet(page, AddVehiculeSheet::AfterSave::Close);
        settle();
        auto *sheet = window.find<AddVehiculeSheet>(QStringLiteral("addVehiculeSheet"));
        auto *save = sheet->findChild<ui::Button *>(QStringLiteral("saveButton"));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(sheet->findChildren<TextFormField *>().first()->errorText(),
            QStringLiteral("L'immatriculation est requise"));
        QCOMPARE(server.count("POST", QStringLiteral("/api/vehicles")), 0);

        auto *plate = window.find<QLineEdit>(QStringLiteral("plateField"));
        plate->setFocus();
        QTest::keyClicks(plate, QStringLiteral(" dk-4521-ab "));
        auto *brand = window.find<QLineEdit>(QStringLiteral("brandField"));
        brand->setFocus();
        QTest::keyClicks(brand, QStringLiteral("  "));
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(!window.find<AddVehiculeSheet>(QStringLiteral("addVehiculeSheet")));
        QCOMPARE(server.count("POST", QStringLiteral("/api/vehicles")), 1);
        for (const FakeRequest &request : server.backend.requests())
            if (request.method == "POST")
                QCOMPARE(request.body, QByteArray(R"({"plate_number":"dk-4521-ab","brand":""})"));
        QCOMPARE(window.shownBar(), QStringLiteral("Véhicule ajouté avec succès."));
        QTRY_VERIFY(vehicleProvider().state().hasData());
        QCOMPARE(vehicleProvider().state().value().last().plateNumber, std::optional<QString>(u"dk-4521-ab"_qs));
    }

    void pickerFieldShowsItsChoice()
    {
        auto window = shownWindow(QSize(320, 200));
        auto *layout = new QVBoxLayout(window.get());
        int taps = 0;
        auto *empty = new PickerField(
            QStringLiteral("Chauffeur"), std::nullopt, QStringLiteral("person"), false, [&taps] { ++taps; });
        auto *chosen = new PickerField(QStringLiteral("Chauffeur"), QStringLiteral("Moussa Ba"),
            QStringLiteral("person"), true, [&taps] { ++taps; });
        layout->addWidget(empty);
        layout->addWidget(chosen);
        settle();
        // The border: brown while nothing is chosen, light grey once a value is shown.
        const QColor emptyBorder = empty->grab().toImage().pixelColor(empty->width() / 2, 0);
        const QColor chosenBorder = chosen->grab().toImage().pixelColor(chosen->width() / 2, 0);
        QVERIFY2(emptyBorder.red() > emptyBorder.blue() + 30, qPrintable(emptyBorder.name()));
        QVERIFY2(qAbs(chosenBorder.red() - chosenBorder.blue()) < 12, qPrintable(chosenBorder.name()));
        QVERIFY(!empty->findChild<ui::Spinner *>()->isVisible());
        QVERIFY(chosen->findChild<ui::Spinner *>()->isVisible());
        // Loading or not, a press runs the action.
        QTest::mouseClick(chosen, Qt::LeftButton);
        QTest::mouseClick(empty, Qt::LeftButton);
        QCOMPARE(taps, 2);
    }
};

QTEST_MAIN(TestPickerField)
#include "tst_picker_field.moc"
