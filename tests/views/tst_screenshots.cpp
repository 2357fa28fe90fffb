// Screenshots for a person to look at: the splash screen, the sign-in screen with a refusal under a field, and
// the shell in each form of its navigation with the greeting over it.

#include "app/views/auth/login_page.h"
#include "app/views/constants/snack_bars.h"
#include "app/views/master_app.h"
#include "app/views/splash_screen.h"
#include "platform/ui/button.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QLineEdit>

using namespace std::chrono_literals;
using namespace screentesting;

class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    void splash()
    {
        Window window(QSize(1280, 720));
        window.stack->replaceAll(new SplashScreen(1h));
        QTest::qWait(300);
        QVERIFY(!saveScreenshot(*window.window, QStringLiteral("views_splash")).isEmpty());
    }

    void signIn()
    {
        Window window(QSize(1280, 720));
        auto *page = new LoginPage;
        window.stack->replaceAll(page);
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window.window, QStringLiteral("views_login")).isEmpty());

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

    void shell_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("views_shell_bottom_bar") << QSize(480, 800);
        QTest::newRow("views_shell_rail") << QSize(760, 720);
        QTest::newRow("views_shell_extended_rail") << QSize(1280, 720);
    }
    void shell()
    {
        QFETCH(QSize, size);
        Window window(size);
        window.stack->replaceAll(new MasterApp);
        showSnackBar(window.window.get(),
            simpleSnackBarMethod(QStringLiteral("Welcome demo"), ui::color::green, ui::color::black));
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window.window, QString::fromLatin1(QTest::currentDataTag())).isEmpty());
    }
};

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
