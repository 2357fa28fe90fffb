// The record picker of the kit: the records of a list holder in the picker sheet, the chosen one checked, the one
// pressed (or opened from the keyboard) given back, none when the sheet is dismissed.

#include "app/providers/driver_provider.h"
#include "app/views/kit/kit.h"
#include "views/screen_testing.h"

#include <QListView>

using namespace screentesting;
using namespace uitesting;

namespace {

/** What the picker gave back, once it did; shared with the coroutine, which may outlive a failed test. */
struct Picked
{
    bool done = false;
    std::optional<Driver> driver;
};

// Taking the shared pointer by value puts a copy in the coroutine's frame, so the result can still
// be written after the fixture has gone. The driver is stored before done is set, so a test that
// waits for done can read the driver at once.
QCoro::Task<> pickDriver(QWidget *context, std::shared_ptr<Picked> picked)
{
    RecordPickerOptions<Driver> options;
    options.title = QStringLiteral("Choisir un chauffeur");
    options.emptyText = QStringLiteral("Aucun chauffeur enregistré");
    options.labelOf = [](const Driver &driver) {
        return driver.name.value_or(QStringLiteral("—"));
    };
    // A driver without a phone gives an empty subtitle: Awa Diop's row is expected to read "Awa
    // Diop | ".
    options.subtitleOf = [](const Driver &driver) {
        return driver.phone;
    };
    // An id, not a row: 2 is Awa Diop, who stands in row 1, hence the expected checks false, true,
    // false.
    options.selectedId = 2;
    picked->driver = co_await pickRecord<Driver>(context, driverProvider(), std::move(options));
    picked->done = true;
}

struct Fixture
{
    Fixture()
    {
        // The store is filled before the holder loads, so the load finds these three. Omar Sy is
        // inactive and still expected in the list.
        server.backend.store().set(QStringLiteral("drivers"), nlohmann::ordered_json::parse(R"([
            {"id": 1, "name": "Moussa Ba", "phone": "77 100", "is_active": 1},
            {"id": 2, "name": "Awa Diop", "phone": null, "is_active": 1},
            {"id": 3, "name": "Omar Sy", "phone": "76 300", "is_active": 0}])"));
        auto *page = new QWidget;
        window.stack->replaceAll(page);
        settle();
        driverProvider().getAllDrivers();
        // Not awaited: the coroutine runs until the picker suspends it, and the constructor goes
        // on to wait for the rows.
        pickDriver(page, picked);
        QTRY_VERIFY(list() && list()->isVisible() && list()->model()->rowCount() == 3);
    }
    // Closing the sheet ends a pick still pending, as in the test that only reads the rows. The
    // wait lets the coroutine finish while the window and the back end still exist, since members
    // are destroyed after this body.
    ~Fixture()
    {
        ui::Overlay::closeAll(window.window.get());
        QTRY_VERIFY(picked->done);
    }

    QListView *list() const { return window.find<QListView>(QStringLiteral("pickerList")); }

    // Declared before the window, so the back end is up first and goes last.
    Backend server;
    Window window;
    std::shared_ptr<Picked> picked = std::make_shared<Picked>();
};

} // namespace

class TestRecordPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(noWindowLeft()); }

    void showsTheHoldersRecordsWithTheChosenOneChecked()
    {
        Fixture f;
        QStringList rows;
        QList<bool> checked;
        const QAbstractItemModel *model = f.list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            rows << model->index(row, 0).data().toString() + QStringLiteral(" | ")
                    + model->index(row, 0).data(Qt::UserRole + 1).toString();
            checked << model->index(row, 0).data(Qt::UserRole + 2).toBool();
        }
        QCOMPARE(rows,
            (QStringList {QStringLiteral("Moussa Ba | 77 100"), QStringLiteral("Awa Diop | "),
                QStringLiteral("Omar Sy | 76 300")}));
        QCOMPARE(checked, (QList<bool> {false, true, false}));
    }

    void givesThePressedRecord()
    {
        Fixture f;
        // Row 2 holds id 3, which differs from the preselected 2, so giving back the old choice
        // would fail.
        const QModelIndex third = f.list()->model()->index(2, 0);
        // visualRect() is in the viewport's coordinates, so the click goes to the viewport.
        QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, f.list()->visualRect(third).center());
        QTRY_VERIFY(f.picked->done);
        QVERIFY(f.picked->driver);
        QCOMPARE(f.picked->driver->id, std::optional<qint64>(3));
    }

    void theKeyboardOpensTheCurrentRowOrDismisses_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<std::optional<qint64>>("chosen");
        QTest::newRow("Enter") << int(Qt::Key_Return) << std::optional<qint64>(2);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << std::optional<qint64>();
    }
    void theKeyboardOpensTheCurrentRowOrDismisses()
    {
        QFETCH(int, key);
        QFETCH(std::optional<qint64>, chosen);
        Fixture f;
        f.list()->setFocus(Qt::TabFocusReason);
        f.list()->setCurrentIndex(f.list()->model()->index(1, 0));
        QTest::keyClick(f.list(), Qt::Key(key));
        QTRY_VERIFY(f.picked->done);
        // A dismissed sheet leaves no driver, which becomes nullopt here and matches the Escape
        // row's empty optional.
        QCOMPARE(f.picked->driver ? f.picked->driver->id : std::nullopt, chosen);
    }
};

QTEST_MAIN(TestRecordPicker)
#include "tst_record_picker.moc"
