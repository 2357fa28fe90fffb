// The vehicles directory against the fake back end: what each row says (second line, pill), an empty directory
// that shows nothing, a failed load, and vehicles added one after another through the sheet, which stays open
// while the list behind it reloads.

#include "app/providers/vehicle_provider.h"
#include "app/views/vehicle/vehicles_page.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/button.h"
#include "platform/ui/overlay.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

using namespace screentesting;
using namespace uitesting;

namespace {

using Json = nlohmann::ordered_json;

// Directory joins a fake back end, a window and the vehicles page, and reduces the page to a list,
// a body state and plain texts that the tests compare. Given vehicles replace the default content,
// a given answer replaces the reply, and with neither the page starts with two rows. Loading is
// asynchronous, so each test first waits for a body state or a row count before it reads anything
// else. The tests then check both ends: what the page shows and, for additions, what was posted.
struct Directory : DirectoryScreen<VehiculesPage>
{
    explicit Directory(std::optional<Json> vehicles = std::nullopt, std::optional<FakeResponse> answer = std::nullopt)
        : DirectoryScreen(QStringLiteral("vehicles"), std::move(vehicles), std::move(answer))
    { }

    QListView *list() const { return window.find<QListView>(QStringLiteral("vehiculeList")); }
    ui::AsyncValueView *body() const { return window.find<ui::AsyncValueView>(QStringLiteral("vehiculeBody")); }
    /** Each shown row as "plate | brand and type | pill". */
    QStringList rows() const
    {
        // An empty part keeps its separators, so a vehicle with neither brand nor type reads "LG-1
        // |  | Inactif", with two spaces in the middle.
        return rowTexts(list()->model(), {VehiculesPage::SubtitleRole, VehiculesPage::StatusRole});
    }
    QStringList shownTexts() const { return screentesting::shownTexts(body(), window.window.get()); }
};

} // namespace

class TestVehiclesPage : public QObject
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

    void rowsShowBrandAndTypeAndOnlyActiveOneAsActif()
    {
        // The four records cover the edge cases: only is_active 1 gives "Actif", while 0, 2 and
        // null all give "Inactif". A null plate becomes a dash. Null and empty brand or type count
        // alike as absent, and the dot appears only when both are present.
        Directory directory(Json::parse(R"([
            {"id": 1, "plate_number": "DK-2045-AB", "brand": "Renault", "type": "camion", "is_active": 1},
            {"id": 2, "plate_number": "TH-7781-C", "brand": "Mercedes", "type": null, "is_active": 0},
            {"id": 3, "plate_number": null, "brand": "", "type": "benne", "is_active": 2},
            {"id": 4, "plate_number": "LG-1", "brand": null, "type": "", "is_active": null}
        ])"));
        QTRY_COMPARE(directory.body()->state(), ui::AsyncValueView::State::Data);
        // Checks the model's consistency and reports any breach as a failure of this test. It is
        // attached once the rows are loaded, so it examines a filled model.
        QAbstractItemModelTester tester(
            directory.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(directory.rows(),
            (QStringList {QStringLiteral("DK-2045-AB | Renault · camion | Actif"),
                QStringLiteral("TH-7781-C | Mercedes | Inactif"), QStringLiteral("— | benne | Inactif"),
                QStringLiteral("LG-1 |  | Inactif")}));
        QVERIFY(directory.list()->uniformItemSizes());
        QVERIFY(!saveScreenshot(*directory.window.window, QStringLiteral("views_vehicles_page")).isEmpty());
    }

    void emptyDirectoryShowsNothingAndFailedLoadShowsTheError()
    {
        {
            // The inner blocks end the first directory, with its window and back end, before the
            // second one is made.
            Directory directory(Json::array());
            QTRY_COMPARE(directory.body()->state(), ui::AsyncValueView::State::Empty);
            QCOMPARE(directory.shownTexts(), QStringList());
        }
        {
            Directory directory(std::nullopt, FakeResponse::message(QStringLiteral("Base indisponible"), 500));
            QTRY_COMPARE(directory.body()->state(), ui::AsyncValueView::State::Error);
            QVERIFY(showsLoadError(directory.body()));
        }
    }

    void twoVehiclesAddedInARowStayInTheOpenSheetAndReloadTheList()
    {
        Directory directory;
        // The default two rows must be in place first, since the later counts of 3 and 4 build on
        // them.
        QTRY_COMPARE(directory.rows().size(), 2);
        QTest::mouseClick(directory.window.find<ui::Button>(QStringLiteral("addVehiculeButton")), Qt::LeftButton);
        settle();
        auto *sheet = directory.window.find<AddVehiculeSheet>(QStringLiteral("addVehiculeSheet"));
        QVERIFY(sheet);
        // The order of the search result matters: the first field is the plate, the second the
        // brand. The same pointers are used for both additions, which relies on the sheet keeping
        // its fields after a save.
        QList<QLineEdit *> fields = sheet->findChildren<QLineEdit *>();
        QCOMPARE(fields.size(), 2);
        auto *save = sheet->findChild<ui::Button *>(QStringLiteral("saveButton"));

        // A plate in small letters goes as typed; no brand goes as an empty text.
        QTest::keyClicks(fields[0], QStringLiteral(" dk-1 "));
        // The spaces around the plate are dropped and its case is kept, so " dk-1 " is posted as
        // "dk-1".
        QTest::mouseClick(save, Qt::LeftButton);
        // The third row shows that the save and the reload are both done. Only then can the sheet
        // be checked for still being open with its plate field cleared for the next vehicle.
        QTRY_COMPARE(directory.rows().size(), 3);
        QVERIFY(directory.window.find<AddVehiculeSheet>(QStringLiteral("addVehiculeSheet")));
        QCOMPARE(fields[0]->text(), QString());

        QTest::keyClicks(fields[0], QStringLiteral("TH-2"));
        QTest::keyClicks(fields[1], QStringLiteral("Volvo "));
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_COMPARE(directory.rows().size(), 4);
        QCOMPARE(fields[0]->text(), QString());
        QCOMPARE(fields[1]->text(), QString());
        // New vehicles follow the two existing ones, at indexes 2 and 3. Only the leading parts
        // are compared: the plate alone here, then plate and brand on the next line.
        QCOMPARE(directory.rows().at(2).section(QStringLiteral(" | "), 0, 0), QStringLiteral("dk-1"));
        QCOMPARE(directory.rows().at(3).section(QStringLiteral(" | "), 0, 1), QStringLiteral("TH-2 | Volvo"));
        QList<QByteArray> bodies;
        // The back end also records requests other than the additions, so only the POST bodies are
        // kept. They are compared as raw text in the order sent, which fixes the key order as well
        // as the values.
        for (const FakeRequest &request : directory.server.backend.requests())
            if (request.method == "POST")
                bodies << request.body;
        QCOMPARE(bodies,
            (QList<QByteArray> {
                R"({"plate_number":"dk-1","brand":""})", R"({"plate_number":"TH-2","brand":"Volvo"})"}));
        // The sheet stays open after each save, so the test has to close it itself before the
        // window goes.
        ui::Overlay::closeAll(directory.window.window.get());
        settle();
    }
};

QTEST_MAIN(TestVehiclesPage)
#include "tst_vehicles_page.moc"
