// The demo account that README.md gives signs in through the sign-in form against the demo that scripts/run
// serves. The credentials are read from the README itself, so that the two cannot drift apart; guards against a
// demo password that the form refuses (under six characters) or that the demo does not know.

#include "app/views/auth/login_page.h"
#include "app/views/master_app.h"
#include "platform/ui/button.h"
#include "platform/ui/theme.h"
#include "support/demo_data.h"
#include "views/screen_testing.h"

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

using namespace screentesting;
using namespace Qt::StringLiterals;

namespace {

struct Credentials
{
    QString username;
    QString password;
};

/** The demo account as README.md words it: "the user name `…` and the password `…`". */
std::optional<Credentials> readmeCredentials()
{
    QFile readme(qEnvironmentVariable("APP_SOURCE_DIR") + u"/README.md"_s);
    if (!readme.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QRegularExpression account(u"user name `([^`]+)` and the password `([^`]+)`"_s);
    const auto match = account.match(QString::fromUtf8(readme.readAll()));
    if (!match.hasMatch())
        return std::nullopt;
    return Credentials {match.captured(1), match.captured(2)};
}

} // namespace

class TestDemoSignIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    void theReadmeAccountSignsInToTheDemo()
    {
        const auto credentials = readmeCredentials();
        QVERIFY2(credentials, "README.md names no demo account");

        Backend server {Session::SignedOut};
        demo::fill(server.backend.store(), QDate::currentDate());
        Window window;
        auto *page = new LoginPage;
        window.stack->replaceAll(page);
        uitesting::settle();

        auto *user = window.find<QLineEdit>(u"usernameField"_s);
        auto *secret = window.find<QLineEdit>(u"passwordField"_s);
        user->setFocus();
        QTest::keyClicks(user, credentials->username);
        secret->setFocus();
        QTest::keyClicks(secret, credentials->password);
        QTest::mouseClick(window.find<ui::Button>(u"loginButton"_s), Qt::LeftButton);

        QTRY_VERIFY(qobject_cast<MasterApp *>(window.stack->top()));
        QCOMPARE(server.count("POST", u"/api/auth/login"_s), 1);
        QCOMPARE(window.shownBar(), u"Welcome "_s + credentials->username);
        // The home screens load on their own after the sign-in.
        QVERIFY(server.drain());
    }
};

QTEST_MAIN(TestDemoSignIn)
#include "tst_demo_sign_in.moc"
