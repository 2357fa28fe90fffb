// The drivers directory against the fake back end: what each row says (second line, pill), the search by name
// or phone and its empty texts, a failed load, and drivers added one after another through the sheet, which
// stays open while the list behind it reloads.

#include "app/providers/driver_provider.h"
#include "app/views/driver/drivers_page.h"
#include "app/views/kit/field_decoration.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/button.h"
#include "platform/ui/overlay.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;

namespace {

using Json = nlohmann::ordered_json;

/** The directory pushed in a window over the back end, its drivers loaded. */
struct Directory : DirectoryScreen<DriversPage>
{
    // With no arguments the tests below find two drivers in the list, and the search and add tests
    // count on that number. Passing a list sets the drivers the rows are checked against, and
    // passing an answer alone is how the failed load is staged.
    explicit Directory(std::optional<Json> drivers = std::nullopt, std::optional<FakeResponse> answer = std::nullopt)
        : DirectoryScreen(QStringLiteral("drivers"), std::move(drivers), std::move(answer))
    { }

    QListView *list() const { return window.find<QListView>(QStringLiteral("driverList")); }
    ui::AsyncValueView *body() const { return window.find<ui::AsyncValueView>(QStringLiteral("driverBody")); }
    ui::SearchField *search() const { return window.find<ui::SearchField>(QStringLiteral("driverSearchField")); }
    /** Each shown row as "title | second line | pill". */
    QStringList rows() const { return rowTexts(list()->model(), {DriversPage::SubtitleRole, DriversPage::StatusRole}); }
    /** The text the empty or error state shows. */
    QString shownText() const { return shownTexts(body(), window.window.get()).value(0); }
};

} // namespace

// Each test builds its own Directory, so a search or an added driver in one cannot show up in the
// next.
class TestDriversPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so the rule on warnings is
    // set anew every time.
    void init() { uitesting::failOnAnyWarning(); }
    // Runs once, ahead of the first init(), so the folders and the theme are in place before a
    // window is built.
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    // Runs after each test, when its local Directory has already been destroyed, so a window still
    // open here has outlived its owner and fails the test.
    void cleanup() { QVERIFY(noWindowLeft()); }

    void rowsShowThePhoneAndLicenceAndOnlyActiveOneAsActif()
    {
        // The four drivers cover the gaps a row can have. Only is_active 1 reads as Actif: 0, 2
        // and null all give Inactif. A null name becomes a dash, and the separator dot appears
        // only when phone and licence are both filled, so driver 3 shows just "P-9".
        Directory directory(Json::parse(R"([
            {"id": 1, "name": "Moussa Ba", "phone": "+221 76 100 00 01", "numero_permis": "SN-4512-B", "is_active": 1},
            {"id": 2, "name": "Awa Diop", "phone": "77 200", "numero_permis": "", "is_active": 0},
            {"id": 3, "name": null, "phone": null, "numero_permis": "P-9", "is_active": 2},
            {"id": 4, "name": "Fatou", "phone": "", "numero_permis": null, "is_active": null}
        ])"));
        // The load is asynchronous; the macro keeps the event loop running until the state matches
        // or its timeout passes.
        QTRY_COMPARE(directory.body()->state(), ui::AsyncValueView::State::Data);
        // Checks the model's consistency and reports a breach as a test failure. Declared after
        // the directory, it is destroyed before the model it watches.
        QAbstractItemModelTester tester(
            directory.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Fatou has neither phone nor licence, so her second line is empty and two blanks stand
        // between the bars.
        QCOMPARE(directory.rows(),
            (QStringList {u"Moussa Ba | +221 76 100 00 01 · SN-4512-B | Actif"_s, u"Awa Diop | 77 200 | Inactif"_s,
                u"— | P-9 | Inactif"_s, u"Fatou |  | Inactif"_s}));
        // With this property set the view takes all items to have the same size, so a row with an
        // empty second line must be as tall as the others.
        QVERIFY(directory.list()->uniformItemSizes());
        QVERIFY(!saveScreenshot(*directory.window.window, QStringLiteral("views_drivers_page")).isEmpty());
    }

    // The emptyText column is compared only when names is empty, so rows that match something
    // leave it blank.
    void searchMatchesNameOrPhoneInAnyCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("inside the name, capitals") << "SSA" << QStringList {u"Moussa Ba"_s} << QString();
        QTest::newRow("inside the phone") << "76 100" << QStringList {u"Moussa Ba"_s} << QString();
        QTest::newRow("several") << "a" << QStringList {u"Moussa Ba"_s, u"Ibrahima Cissé"_s} << QString();
        // The empty text quotes the search in lower case, not as it was typed.
        QTest::newRow("a licence number is not searched")
            << "SN-4512" << QStringList {} << QStringLiteral("Aucun résultat pour \"sn-4512\"");
        // Trimming the text would turn it into "ba" and match Moussa Ba; the blank at the end is
        // what leaves no result.
        QTest::newRow("blanks are kept") << "ba " << QStringList {} << QStringLiteral("Aucun résultat pour \"ba \"");
    }
    void searchMatchesNameOrPhoneInAnyCase()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QFETCH(QString, emptyText);
        Directory directory;
        QTRY_COMPARE(directory.body()->state(), ui::AsyncValueView::State::Data);
        // The rows are read right after the keys with no waiting, so the filter has to act as the
        // text changes. A delayed search would fail here.
        QTest::keyClicks(directory.search(), typed);
        QStringList shown;
        for (const QString &row : directory.rows())
            shown << row.section(QStringLiteral(" | "), 0, 0);
        QCOMPARE(shown, names);
        if (names.isEmpty()) {
            QCOMPARE(directory.body()->state(), ui::AsyncValueView::State::Empty);
            QCOMPARE(directory.shownText(), emptyText);
        }
        // Clearing brings every driver back.
        directory.search()->clearAction()->trigger();
        // Both the rows and the state must come back, because a search without result had switched
        // the body to Empty.
        QCOMPARE(directory.rows().size(), 2);
        QCOMPARE(directory.body()->state(), ui::AsyncValueView::State::Data);
    }

    void emptyDirectoryAndFailedLoad()
    {
        {
            // An empty list is a successful load: it ends in Empty, with a text of its own that
            // differs from the one for a search without result.
            Directory directory(Json::array());
            QTRY_COMPARE(directory.body()->state(), ui::AsyncValueView::State::Empty);
            QCOMPARE(directory.shownText(), QStringLiteral("Aucun chauffeur enregistré"));
        }
        {
            Directory directory(std::nullopt, FakeResponse::message(QStringLiteral("Base indisponible"), 500));
            QTRY_COMPARE(directory.body()->state(), ui::AsyncValueView::State::Error);
            QVERIFY(showsLoadError(directory.body()));
        }
    }

    // Name field and save button are looked up once and used for both drivers, so the sheet must
    // keep the same widgets after a save.
    void twoDriversAddedInARowStayInTheOpenSheetAndReloadTheList()
    {
        Directory directory;
        QTRY_COMPARE(directory.rows().size(), 2);
        QTest::mouseClick(directory.window.find<ui::Button>(QStringLiteral("addDriverButton")), Qt::LeftButton);
        settle();
        auto *sheet = directory.window.find<AddDriverSheet>(QStringLiteral("addDriverSheet"));
        QVERIFY(sheet);
        auto *name = directory.window.find<QLineEdit>(QStringLiteral("driverNameField"));
        auto *save = sheet->findChild<ui::Button *>(QStringLiteral("saveButton"));

        // A blank name sends nothing.
        QTest::keyClicks(name, QStringLiteral("   "));
        QTest::mouseClick(save, Qt::LeftButton);
        settle();
        // Checked after settle(), so that a request started by the click would have had its turn
        // to be counted.
        QCOMPARE(directory.server.count("POST", QStringLiteral("/api/drivers")), 0);

        name->clear();
        // The blanks around the name must be gone from the request body compared below.
        QTest::keyClicks(name, QStringLiteral(" Awa Ndiaye "));
        QTest::mouseClick(save, Qt::LeftButton);
        // The third row appears only after the save and the reload behind it, hence the wait.
        QTRY_COMPARE(directory.rows().size(), 3);
        // The last request being a GET shows that the new row came from a fresh load, not from an
        // insertion on the page.
        QCOMPARE(directory.server.backend.requests().last().method, QByteArray("GET"));
        // Runs before the second driver is added, so Awa Ndiaye is the only name expected. The
        // body is compared byte for byte: fields left blank must not be sent, not even as empty
        // strings.
        for (const FakeRequest &request : directory.server.backend.requests())
            if (request.method == "POST")
                QCOMPARE(request.body, QByteArray(R"({"name":"Awa Ndiaye"})"));
        QVERIFY(directory.window.find<AddDriverSheet>(QStringLiteral("addDriverSheet")));
        // The field must be empty again, or the next keys would be added to the old name and give
        // "Awa NdiayeOmar Sy".
        QCOMPARE(name->text(), QString());
        QVERIFY(!save->isBusy());

        QTest::keyClicks(name, QStringLiteral("Omar Sy"));
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_COMPARE(directory.rows().size(), 4);
        // New drivers come after the two first ones, in the order they were added.
        QCOMPARE(directory.rows().at(2).section(QStringLiteral(" | "), 0, 0), QStringLiteral("Awa Ndiaye"));
        QCOMPARE(directory.rows().at(3).section(QStringLiteral(" | "), 0, 0), QStringLiteral("Omar Sy"));
        // Two saves, two requests: the blank attempt is not among them.
        QCOMPARE(directory.server.count("POST", QStringLiteral("/api/drivers")), 2);
        QVERIFY(!saveScreenshot(*directory.window.window, QStringLiteral("views_drivers_page_sheet")).isEmpty());
        // The sheet is closed while its window still exists, ahead of the directory's destruction
        // at the end of the test.
        ui::Overlay::closeAll(directory.window.window.get());
        settle();
    }
};

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDriversPage)
#include "tst_drivers_page.moc"
