// Screenshots for a person to look at: the splash screen, the sign-in screen with a refusal under a field, the
// drop-downs and the list one opens, and the shell in each form of its navigation with the greeting over it.

#include "app/providers/driver_provider.h"
#include "app/views/auth/login_page.h"
#include "app/views/kit/snack_bars.h"
#include "app/views/kit/widgets/picker_field.h"
#include "app/views/master_app.h"
#include "app/views/routes.h"
#include "app/views/splash_screen.h"
#include "platform/ui/button.h"
#include "platform/ui/kit.h"
#include "platform/ui/overlay.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace screentesting;

// Each test builds its screen in a window, drives it to the state wanted, lets it settle and saves
// a picture, failing if nothing could be saved. The pictures are not compared with anything: the
// checks in between only make sure that the state to be drawn was reached. Theme and test folders
// are set once for the run, while the warning guard and the check for leftover windows surround
// each test and each data row. Every window is a local of its test, so it is gone before that
// check runs.
class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row. The comparison
    // is by function name, so renaming dropDowns without changing the string here would put that
    // test under the warning guard.
    void init()
    {
        // A drop-down's list is a window of its own, which asks the platform for what the offscreen one lacks
        // (a shape, a raise, the keyboard) and says so.
        if (qstrcmp(QTest::currentTestFunction(), "dropDowns") != 0)
            uitesting::failOnAnyWarning();
    }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    // Runs after the test's locals are destroyed, so a window still found here has outlived its
    // test and could affect the next one.
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    void splash()
    {
        Window window(QSize(1280, 720));
        // An hour is far longer than the test can run, so the time given here does not elapse
        // while the picture is awaited.
        auto *splash = new SplashScreen(1h);
        window.stack->replaceAll(splash);
        // The pulse under way: the logo drawn in a frame of its own.
        QTRY_VERIFY(splash->logoScale() > 0.91);
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window.window, QStringLiteral("views_splash")).isEmpty());
    }

    void signIn()
    {
        Window window(QSize(1280, 720));
        auto *page = new LoginPage;
        window.stack->replaceAll(page);
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window.window, QStringLiteral("views_login")).isEmpty());

        // The second picture needs a refused form: a name is typed with a three-character
        // password, then the button is clicked. The fields are filled through key events, as a
        // user would, and the password field is the last to be given the focus.
        auto *user = window.find<QLineEdit>(QStringLiteral("usernameField"));
        user->setFocus();
        QTest::keyClicks(user, QStringLiteral("demo"));
        auto *password = window.find<QLineEdit>(QStringLiteral("passwordField"));
        password->setFocus();
        QTest::keyClicks(password, QStringLiteral("123"));
        QTest::mouseClick(window.find<ui::Button>(QStringLiteral("loginButton")), Qt::LeftButton);
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window.window, QStringLiteral("views_login_refused")).isEmpty());
    }

    void pickerAndNewDriverSheet()
    {
        // Declared before the window, so it is destroyed after it and the screens never outlive
        // the back end they talk to.
        Backend server;
        Window window(QSize(480, 800));
        auto *page = new QWidget;
        window.stack->replaceAll(page);
        uitesting::settle();
        AsyncPickerOptions<Driver> options;
        options.title = QStringLiteral("Choisir un chauffeur");
        options.emptyText = QStringLiteral("Aucun chauffeur enregistré");
        // A driver without a name still gets a row, labelled with a dash.
        options.labelOf = [](const Driver &driver) {
            return driver.name.value_or(QStringLiteral("—"));
        };
        options.subtitleOf = [](const Driver &driver) {
            return driver.phone;
        };
        options.isSelected = [](const Driver &driver) {
            return driver.id == 1;
        };
        options.onAdd = routes::pickerAddAction(routes::PickedRecord::Driver);
        // The sheet's result comes later, so the returned handle is kept and checked at the end.
        // The lambda hands the provider's state over unchanged, because it already is the list to
        // pick from.
        auto picking = showAsyncPicker<Driver>(
            page, driverProvider(), [](const DriverNotifier::State &drivers) { return drivers; }, options);
        // Waits for the drivers to load, otherwise the picture could show the sheet before its
        // rows.
        QTRY_VERIFY(driverProvider().state().hasData());
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window.window, QStringLiteral("views_driver_picker")).isEmpty());

        // The add button leads from the picker to the new driver form. Saving it untouched, with
        // no name typed, gives the picture of the required field.
        QTest::mouseClick(window.find<ui::Button>(QStringLiteral("sheetAddButton")), Qt::LeftButton);
        uitesting::settle();
        QTest::mouseClick(window.find<ui::Button>(QStringLiteral("saveButton")), Qt::LeftButton);
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window.window, QStringLiteral("views_new_driver_required")).isEmpty());

        // Scripted before the second save, and delayed so that the request is still under way when
        // the picture is taken. An immediate answer could end the busy state before it is drawn.
        server.backend.script(FakeBackend::Method::Post, QStringLiteral("/drivers"),
            FakeResponse::json({{"message", "Chauffeur ajouté avec succès."}}).delayed(2000));
        auto *name = window.find<QLineEdit>(QStringLiteral("driverNameField"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Awa Ndiaye"));
        QTest::mouseClick(window.find<ui::Button>(QStringLiteral("saveButton")), Qt::LeftButton);
        QTRY_VERIFY(window.find<ui::Button>(QStringLiteral("saveButton"))->isBusy());
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window.window, QStringLiteral("views_new_driver_saving")).isEmpty());
        // Closing the overlays with nothing picked must still complete the pending pick, which the
        // next line waits for.
        ui::Overlay::closeAll(window.window.get());
        QTRY_VERIFY(picking.isReady());
    }

    void pickerFields()
    {
        auto window = uitesting::shownWindow(QSize(360, 160));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(16, 16, 16, 16);
        // Two fields for comparison: one without a value, one holding a vehicle and with the flag
        // reversed. The layout belongs to the window, which therefore owns both.
        layout->addWidget(
            new PickerField(QStringLiteral("Chauffeur"), std::nullopt, QStringLiteral("person"), false, {}));
        layout->addWidget(new PickerField(QStringLiteral("Véhicule"), QStringLiteral("DK-4521-AB · Mercedes"),
            QStringLiteral("local_shipping"), true, {}));
        // Takes up the height left over, so the fields keep their own height at the top instead of
        // being spread out.
        layout->addStretch();
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window, QStringLiteral("views_picker_fields")).isEmpty());
    }

    // The drop-downs as every screen draws them (the theme's arrow at their end), and the list one opens: white,
    // rounded, rows of a field's height, the current one washed in the accent.
    void dropDowns()
    {
        auto window = uitesting::shownWindow(QSize(360, 200));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(16, 16, 16, 16);
        auto *plain = new QComboBox;
        plain->addItems({QStringLiteral("Carburant"), QStringLiteral("Entretien"), QStringLiteral("Salaire")});
        layout->addWidget(plain);
        auto *filled = new QComboBox;
        ui::setFilledChoice(filled);
        filled->addItems({QStringLiteral("Espèces"), QStringLiteral("Mobile Money"),
            QStringLiteral("Virement bancaire"), QStringLiteral("Chèque")});
        layout->addWidget(filled);
        auto *owner = new QPushButton(QStringLiteral("Choisir un client"));
        ui::setChoiceButtonLook(owner, true);
        layout->addWidget(owner);
        layout->addStretch();
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window, QStringLiteral("views_drop_downs")).isEmpty());
        filled->showPopup();
        uitesting::settle();
        // The view sits inside the popup's own top-level window, so the list has to be captured
        // from there: a picture of the test window would not include it.
        QWidget *list = filled->view()->window();
        QVERIFY(list->isVisible());
        QVERIFY(!saveScreenshot(*list, QStringLiteral("views_drop_down_list")).isEmpty());
        // The popup is closed and given time to go before the test returns, as cleanup accepts no
        // window left behind.
        filled->hidePopup();
        uitesting::settle();
    }

    // Each row's name is also the name of its picture, so names must stay distinct and usable as
    // file names. The column names and types must match the QFETCH lines in shell().
    void shell_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("tab"); // the tab selected, by its place in the navigation
        QTest::newRow("views_shell_bottom_bar") << QSize(480, 800) << 0;
        // The longest label, selected, at the narrowest widths of the bar and of the compact rail.
        QTest::newRow("views_shell_bottom_bar_360") << QSize(360, 800) << 1;
        QTest::newRow("views_shell_rail_720") << QSize(720, 720) << 1;
        QTest::newRow("views_shell_rail") << QSize(760, 720) << 0;
        QTest::newRow("views_shell_extended_rail") << QSize(1280, 720) << 0;
    }
    void shell()
    {
        QFETCH(QSize, size);
        QFETCH(int, tab);
        Window window(size);
        window.stack->replaceAll(new MasterApp);
        uitesting::settle();
        QList<QAbstractButton *> shown;
        // The search also returns hidden destinations, so only the visible ones are kept, in the
        // order found. The tab number indexes that list: 1 clicks the second visible button.
        for (QAbstractButton *destination : window.window->findChildren<QAbstractButton *>(u"navDestination"_s))
            if (destination->isVisible())
                shown << destination;
        // Stops the test here if the count is wrong, which also keeps the index below within range
        // for the tabs 0 and 1 used by the rows.
        QCOMPARE(shown.size(), 5);
        QTest::mouseClick(shown.at(tab), Qt::LeftButton);
        showSnackBar(window.window.get(), simpleSnackBarMethod(QStringLiteral("Welcome demo"), BarKind::Success));
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window.window, QString::fromLatin1(QTest::currentDataTag())).isEmpty());
    }
};

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
