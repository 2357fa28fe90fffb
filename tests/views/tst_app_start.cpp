// Start-up: the root opens the splash screen, and after its delay the stored token alone decides between the
// main navigation and the sign-in screen, which then is the only page. Guards against a start that asks the
// server first, an empty stored token taken for a sign-in, and a splash that navigates twice.

#include "app/main.h"
#include "app/views/auth/login_page.h"
#include "app/views/master_app.h"
#include "app/views/splash_screen.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/theme.h"
#include "views/screen_testing.h"

using namespace std::chrono_literals;
using namespace screentesting;

class TestAppStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    void entryPointGivesTheRootOnTheSplashScreen()
    {
        std::unique_ptr<QWidget> root(appMain());
        auto *mainApp = qobject_cast<MainApp *>(root.get());
        QVERIFY(mainApp);
        QCOMPARE(mainApp->navigationStack()->depth(), 1);
        QVERIFY(qobject_cast<SplashScreen *>(mainApp->navigationStack()->top()));
    }

    void storedTokenDecidesTheFirstScreen_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("shell");
        QTest::newRow("nothing stored: sign-in") << false << QString() << false;
        QTest::newRow("empty token: sign-in") << true << QString() << false;
        QTest::newRow("any token, even a stale one: shell") << true << QStringLiteral("expired-token") << true;
    }
    void storedTokenDecidesTheFirstScreen()
    {
        QFETCH(bool, stored);
        QFETCH(QString, token);
        QFETCH(bool, shell);
        Backend server;
        if (stored)
            QVERIFY(uitesting::awaitFor(saveSignIn(token, storableUser())));

        Window window(QSize(900, 720));
        auto *root = new MainApp(300ms);
        window.stack->replaceAll(root);
        ui::NavigationStack *stack = root->navigationStack();
        QVERIFY(qobject_cast<SplashScreen *>(stack->top()));
        QTest::qWait(100);
        QVERIFY2(qobject_cast<SplashScreen *>(stack->top()), "nothing happens before the delay");

        QTRY_VERIFY(!qobject_cast<SplashScreen *>(stack->top()));
        QWidget *first = stack->top();
        QCOMPARE(stack->depth(), 1);
        QCOMPARE(qobject_cast<MasterApp *>(first) != nullptr, shell);
        QCOMPARE(qobject_cast<LoginPage *>(first) != nullptr, !shell);
        QVERIFY(first->isVisible());

        // Once only, and without asking the server whether the token still holds.
        QTest::qWait(400);
        QCOMPARE(stack->top(), first);
        QCOMPARE(stack->depth(), 1);
        // The tabs load their lists; nothing asks after the user or the token.
        for (const FakeRequest &request : server.backend.requests())
            QVERIFY2(request.method == "GET" && !request.path.startsWith(u"/api/user")
                    && !request.path.startsWith(u"/api/auth"),
                qPrintable(request.path));
    }

    // The logo grows from 0.9 to 1.1 in the first half of a pulse, and never beyond.
    void logoPulses()
    {
        Window window(QSize(900, 720));
        auto *splash = new SplashScreen(1h);
        window.stack->replaceAll(splash);
        uitesting::settle();
        qreal smallest = 2;
        qreal largest = 0;
        for (int i = 0; i < 25; ++i) {
            QTest::qWait(100);
            smallest = std::min(smallest, splash->logoScale());
            largest = std::max(largest, splash->logoScale());
        }
        QVERIFY(smallest >= 0.9 && smallest < 0.95);
        QVERIFY(largest > 1.05 && largest <= 1.1);
    }
};

QTEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
