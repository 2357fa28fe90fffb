// Sign-in: the form body sent, the four keys stored, the greeting over the shell that replaced the page, every
// refusal shown as the server or the client worded it, the checks made on what is sent, and one request per
// sign-in however often the user presses. Guards against a greeting lost with the page, a sign-in that opens the
// shell before the store is written, a refusal that leaves the form busy, and two sign-ins from one press.

#include "app/providers/user_provider.h"
#include "app/views/auth/login_page.h"
#include "app/views/master_app.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"
#include "views/screen_testing.h"

#include <QAction>
#include <QLineEdit>

using namespace screentesting;

namespace {

const QString loginPath = QStringLiteral("/api/auth/login");

struct SignIn
{
    SignIn()
    {
        // The demo user's password, long enough for the form.
        server.backend.store().update(QStringLiteral("users"), 1, {{"password", "secret1"}});
        page = new LoginPage;
        window.stack->replaceAll(page);
        uitesting::settle();
    }

    void type(const QString &username, const QString &password)
    {
        QLineEdit *user = window.find<QLineEdit>(QStringLiteral("usernameField"));
        QLineEdit *secret = window.find<QLineEdit>(QStringLiteral("passwordField"));
        user->setFocus();
        QTest::keyClicks(user, username);
        secret->setFocus();
        QTest::keyClicks(secret, password);
    }
    void press() { QTest::mouseClick(button(), Qt::LeftButton); }
    ui::Button *button() const { return window.find<ui::Button>(QStringLiteral("loginButton")); }
    QString error(const char *name) const
    {
        auto *label = window.find<QLabel>(QString::fromLatin1(name));
        return label->isVisible() ? label->text() : QString();
    }

    Backend server {Session::SignedOut};
    Window window;
    QPointer<LoginPage> page;
};

} // namespace

class TestLoginPage : public QObject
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

    void signInStoresTheUserAndGreetsOverTheShell()
    {
        SignIn signIn;
        signIn.type(QStringLiteral("  demo "), QStringLiteral(" secret1  "));
        signIn.press();

        QTRY_VERIFY(qobject_cast<MasterApp *>(signIn.window.stack->top()));
        QCOMPARE(signIn.window.stack->depth(), 1);
        QVERIFY(!signIn.page);
        // The greeting, handed over on the sign-in page, is shown over the shell.
        QCOMPARE(signIn.window.bar(), successBar(QStringLiteral("Welcome demo")));

        // The user holder knows the user.
        const UserNotifier::Value &published = userProvider().state();
        QVERIFY(published.hasData() && published.value());
        QCOMPARE(published.value()->username, QStringLiteral("demo"));

        QCOMPARE(signIn.server.count("POST", loginPath), 1);
        const FakeRequest &request = signIn.server.backend.requests().constFirst();
        QCOMPARE(request.body, QByteArray("username=demo&password=secret1"));
        QVERIFY(request.header("content-type").startsWith("application/x-www-form-urlencoded"));
        QVERIFY(!request.hasHeader("authorization"));

        auto &store = store::KeyValueStore::instance();
        QCOMPARE(uitesting::awaitFor(getToken()), QStringLiteral("demo-token-1"));
        QCOMPARE(store.integer(QStringLiteral("userId")), std::optional<qint64>(1));
        QCOMPARE(store.integer(QStringLiteral("companyId")), std::optional<qint64>(1));
        const auto user
            = User::fromJson(nlohmann::ordered_json::parse(store.text(QStringLiteral("user"))->toStdString()));
        QCOMPARE(user.username, QStringLiteral("demo"));
        QCOMPARE(user.company->id, std::optional<qint64>(1));
        // The password is never kept.
        QVERIFY(!store.text(QStringLiteral("user"))->contains(u"secret1"));
    }

    // The sign-in is the user holder's first use, and the holder reads the user from the server: with the token
    // the sign-in gave, which only the store written after it holds. Sent before, the read goes without it, the
    // server refuses it, and its refusal could leave the holder without a user.
    void userReadAfterTheSignInCarriesItsToken()
    {
        SignIn signIn;
        signIn.type(QStringLiteral("demo"), QStringLiteral("secret1"));
        signIn.press();
        QTRY_VERIFY(qobject_cast<MasterApp *>(signIn.window.stack->top()));
        QTRY_COMPARE(signIn.server.count("GET", QStringLiteral("/api/user")), 1);
        QVERIFY(signIn.server.drain());

        for (const FakeRequest &request : signIn.server.backend.requests())
            if (request.path == QStringLiteral("/api/user"))
                QCOMPARE(request.header("authorization"), QByteArray("Bearer demo-token-1"));
        const UserNotifier::Value &published = userProvider().state();
        QVERIFY(published.hasData() && published.value());
        QCOMPARE(published.value()->username, QStringLiteral("demo"));
    }

    void refusalIsShownAndTheFormStaysFilled_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("401: the server's error") << FakeResponse::json({{"error", "Identifiants incorrects."}}, 401)
                                                 << QStringLiteral("Identifiants incorrects.");
        QTest::newRow("403: the server's error")
            << FakeResponse::json({{"error", "Compte désactivé."}}, 403) << QStringLiteral("Compte désactivé.");
        QTest::newRow("422: the first of the errors") << FakeResponse::json(
            {{"errors", {{"username", {"Utilisateur inconnu.", "autre"}}, {"password", {"Trop court."}}}}}, 422)
                                                      << QStringLiteral("Utilisateur inconnu.");
        QTest::newRow("500: the generic text") << FakeResponse::message(QStringLiteral("boom"), 500)
                                               << QStringLiteral("Une erreur s'est produite, assurez-vous des "
                                                                 "informations saisies et réessayez!");
        QTest::newRow("401 without a text: the generic text") << FakeResponse::json(nlohmann::ordered_json::object(),
            401) << QStringLiteral("Une erreur s'est produite, assurez-vous des informations saisies et réessayez!");
        QTest::newRow("no answer: the connection text")
            << FakeResponse::dropped() << QStringLiteral("Erreur de connexion/communication avec server");
        QTest::newRow("200 without a user: the connection text") << FakeResponse::json(
            {{"token", "abc"}}) << QStringLiteral("Erreur de connexion/communication avec server");
    }
    void refusalIsShownAndTheFormStaysFilled()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, shown);
        SignIn signIn;
        signIn.server.backend.script(FakeBackend::Method::Post, QStringLiteral("/auth/login"), answer);
        signIn.type(QStringLiteral("demo"), QStringLiteral("secret1"));
        signIn.press();

        QTRY_COMPARE_BAR(signIn.window.bar(), failureBar(shown));
        QCOMPARE(signIn.window.stack->top(), signIn.page.data());
        QVERIFY(!signIn.page->isLoading());
        QVERIFY(signIn.button()->isVisible());
        QCOMPARE(signIn.window.find<QLineEdit>(QStringLiteral("usernameField"))->text(), QStringLiteral("demo"));
        QCOMPARE(signIn.window.find<QLineEdit>(QStringLiteral("passwordField"))->text(), QStringLiteral("secret1"));
        QCOMPARE(uitesting::awaitFor(getToken()), QString());

        // And the user may try again.
        signIn.press();
        QTRY_VERIFY(qobject_cast<MasterApp *>(signIn.window.stack->top()));
    }

    // The checks apply to the trimmed texts, which are what is sent.
    void formChecksWhatIsSent_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("usernameError");
        QTest::addColumn<QString>("passwordError");
        const QString invalidName = QStringLiteral("Nom d'utilisateur invalide");
        const QString tooShort = QStringLiteral("Au moins 6 caractères exigé");
        QTest::newRow("empty name") << QString() << QStringLiteral("secret1") << invalidName << QString();
        QTest::newRow("name of blanks") << QStringLiteral("   ") << QStringLiteral("secret1") << invalidName
                                        << QString();
        QTest::newRow("five signs") << QStringLiteral("demo") << QStringLiteral("12345") << QString() << tooShort;
        QTest::newRow("six blanks") << QStringLiteral("demo") << QStringLiteral("      ") << QString() << tooShort;
        QTest::newRow("five signs between blanks")
            << QStringLiteral("demo") << QStringLiteral(" 12345 ") << QString() << tooShort;
        QTest::newRow("both") << QString() << QString() << invalidName << tooShort;
        QTest::newRow("six signs: sent") << QStringLiteral("demo") << QStringLiteral("123456") << QString()
                                         << QString();
    }
    void formChecksWhatIsSent()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, usernameError);
        QFETCH(QString, passwordError);
        SignIn signIn;
        signIn.type(username, password);
        QCOMPARE(signIn.error("usernameError"), QString());
        QCOMPARE(signIn.error("passwordError"), QString());
        signIn.press();
        QCOMPARE(signIn.error("usernameError"), usernameError);
        QCOMPARE(signIn.error("passwordError"), passwordError);
        const bool sent = usernameError.isEmpty() && passwordError.isEmpty();
        if (sent) {
            QTRY_COMPARE(signIn.server.count("POST", loginPath), 1);
            // The server refuses the wrong password.
            QTRY_COMPARE_BAR(signIn.window.bar(), failureBar(QStringLiteral("Identifiants incorrects.")));
        } else {
            // A request would leave at once: a few turns of the loop in which none does show that none is sent.
            QTest::qWait(50);
            QCOMPARE(signIn.server.count("POST", loginPath), 0);
        }
    }

    // While the answer is awaited a spinner stands in place of the button, and Enter does not send again.
    void oneSignInAtATime()
    {
        SignIn signIn;
        signIn.server.backend.script(FakeBackend::Method::Post, QStringLiteral("/auth/login"),
            FakeResponse::json(signIn.server.signInAnswer()).delayed(300));
        signIn.type(QStringLiteral("demo"), QStringLiteral("secret1"));
        signIn.press();
        QVERIFY(signIn.page->isLoading());
        QVERIFY(!signIn.button()->isVisible());
        QVERIFY(signIn.window.find<ui::Spinner>(QStringLiteral("loginSpinner"))->isVisible());
        QTest::keyClick(signIn.window.find<QLineEdit>(QStringLiteral("passwordField")), Qt::Key_Return);
        QTest::keyClick(signIn.window.find<QLineEdit>(QStringLiteral("usernameField")), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<MasterApp *>(signIn.window.stack->top()));
        QCOMPARE(signIn.server.count("POST", loginPath), 1);
    }

    void eyeShowsAndHidesThePassword()
    {
        SignIn signIn;
        auto *password = signIn.window.find<QLineEdit>(QStringLiteral("passwordField"));
        auto *eye = password->findChild<QAction *>(QStringLiteral("showPasswordButton"));
        QVERIFY(eye);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }
};

QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
