// The account screen and the password change against the fake back end: what the account shows, the checks of the
// form on the texts as sent, and the sign-out that follows — accepted (or answered 401: the token is no longer
// valid) it clears the store and shows the sign-in screen; refused it leaves everything as it was.

#include "app/providers/user_provider.h"
#include "app/views/account/account_page.h"
#include "app/views/account/change_password_page.h"
#include "app/views/auth/login_page.h"
#include "platform/ui/button.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractButton>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace screentesting;
using BackendMethod = FakeBackend::Method;

namespace {

QString storedToken()
{
    return uitesting::awaitFor(getToken());
}

User userFrom(const char *json)
{
    return User::fromJson(nlohmann::ordered_json::parse(json));
}

QString labelText(const Window &window, const QString &name)
{
    auto *label = window.find<QLabel>(name);
    return label ? label->text() : u"<none>"_s;
}

} // namespace

class TestAccountScreens : public QObject
{
    Q_OBJECT

    struct PasswordScreen
    {
        explicit PasswordScreen(Backend &backend)
        {
            QVERIFY(uitesting::awaitFor(saveSignIn(u"demo-token-1"_s, storableUser())));
            backend.backend.clearRequests();
            window.stack->replaceAll(new QWidget);
            window.stack->pushPage(page = new ChangePasswordPage);
        }
        QLineEdit *field(const QString &name) const { return window.find<QLineEdit>(name); }
        void fill(const QString &current, const QString &next, const QString &confirmation) const
        {
            QTest::keyClicks(field(u"currentPassword"_s), current);
            QTest::keyClicks(field(u"newPassword"_s), next);
            QTest::keyClicks(field(u"confirmPassword"_s), confirmation);
        }
        void submit() const { QTest::mouseClick(window.find<ui::Button>(u"submitButton"_s), Qt::LeftButton); }
        QString error(const QString &name) const
        {
            auto *label = window.find<QLabel>(name + u"Error"_s);
            return label->isHidden() ? QString() : label->text();
        }
        void answer(const QString &button) const
        {
            QTRY_VERIFY(window.find<ui::Button>(button));
            QTest::mouseClick(window.find<ui::Button>(button), Qt::LeftButton);
        }

        Window window;
        ChangePasswordPage *page;
    };

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
        // A bar queued behind another shows after a second rather than the 4 s a user reads it for.
        ui::MessageBar::setDisplayTime(std::chrono::seconds(1));
    }
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    // The checks run on what is sent: five letters and a blank are five letters; blanks only are nothing.
    void formChecksTheSentTexts()
    {
        Backend backend;
        PasswordScreen screen(backend);
        screen.fill(u"   "_s, u"abcde "_s, u"abcdf"_s);
        screen.submit();
        QCOMPARE(screen.error(u"currentPassword"_s), u"Champ requis"_s);
        QCOMPARE(screen.error(u"newPassword"_s), u"Au moins 6 caractères requis"_s);
        QCOMPARE(screen.error(u"confirmPassword"_s), u"Les mots de passe ne correspondent pas"_s);
        QVERIFY(!screen.window.find<QWidget>(u"logoutWarning"_s));
        // A request would leave at once: a few turns of the loop in which none does show that none is sent.
        QTest::qWait(50);
        QVERIFY(backend.backend.requests().isEmpty());
    }

    void eyeFlipsOneFieldOnly()
    {
        Backend backend;
        PasswordScreen screen(backend);
        screen.window.find<QAction>(u"newPasswordEye"_s)->trigger();
        QCOMPARE(screen.field(u"newPassword"_s)->echoMode(), QLineEdit::Normal);
        QCOMPARE(screen.field(u"currentPassword"_s)->echoMode(), QLineEdit::Password);
        QCOMPARE(screen.field(u"confirmPassword"_s)->echoMode(), QLineEdit::Password);
    }

    void answeringNoSendsNothing()
    {
        Backend backend;
        PasswordScreen screen(backend);
        screen.fill(u"demo"_s, u"secret1"_s, u"secret1"_s);
        screen.submit();
        screen.answer(u"noButton"_s);
        QTRY_VERIFY(!screen.window.find<QWidget>(u"logoutWarning"_s));
        // A request would leave at once: a few turns of the loop in which none does show that none is sent.
        QTest::qWait(50);
        QVERIFY(backend.backend.requests().isEmpty());
        QCOMPARE(screen.field(u"newPassword"_s)->text(), u"secret1"_s);
    }

    // The change sends the trimmed texts; the sign-out that follows, accepted, clears the store and leaves the
    // sign-in screen as the only page.
    void changeThenSignOut()
    {
        Backend backend;
        PasswordScreen screen(backend);
        screen.fill(u" demo "_s, u"secret1 "_s, u"secret1"_s);
        screen.submit();
        screen.answer(u"yesButton"_s);
        QTRY_VERIFY(qobject_cast<LoginPage *>(screen.window.stack->top()));
        QCOMPARE(screen.window.stack->depth(), 1);
        // The change, then the server sign-out (the user holder may read the user meanwhile).
        QStringList posts;
        QByteArray changeBody;
        for (const FakeRequest &request : backend.backend.requests()) {
            if (request.method != "POST")
                continue;
            posts.append(request.path);
            if (request.path == u"/api/user/change-password"_s)
                changeBody = request.body;
        }
        QCOMPARE(posts, (QStringList {u"/api/user/change-password"_s, u"/api/auth/logout"_s}));
        QCOMPARE(
            changeBody, QByteArray("current_password=demo&new_password=secret1&new_password+confirmation=secret1"));
        QTRY_COMPARE(storedToken(), QString());
        QVERIFY(userProvider().state().hasData() && !userProvider().state().value());
    }

    void refusedChangeKeepsTheTexts()
    {
        Backend backend;
        PasswordScreen screen(backend);
        screen.fill(u"wrong1"_s, u"secret1"_s, u"secret1"_s);
        screen.submit();
        screen.answer(u"yesButton"_s);
        QTRY_COMPARE_BAR(screen.window.bar(), failureBar(u"Le mot de passe actuel est incorrect."_s));
        QVERIFY(!screen.page->isLoading());
        QVERIFY(screen.window.find<ui::Button>(u"submitButton"_s)->isEnabled());
        QCOMPARE(screen.field(u"currentPassword"_s)->text(), u"wrong1"_s);
        QCOMPARE(backend.count("POST", u"/api/auth/logout"_s), 0);
    }

    // A refused sign-out after the change: the screen stays, empty, with the refusal; the token stays stored.
    // A 401 means the token no longer holds on the server: signed out all the same.
    void signOutAfterTheChange_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused 500")
            << 500 << false << u"Une erreur s'est produite, assurez-vous des informations saisies et réessayez!"_s;
        QTest::newRow("refused 422") << 422 << false << u"Jeton refusé."_s;
        QTest::newRow("401: token no longer valid") << 401 << true << QString();
    }
    void signOutAfterTheChange()
    {
        QFETCH(int, status);
        QFETCH(bool, signedOut);
        QFETCH(QString, shown);
        Backend backend;
        PasswordScreen screen(backend);
        backend.backend.script(BackendMethod::Post, u"/auth/logout"_s,
            FakeResponse::json({{"message", "Refus"}, {"errors", {{"token", {"Jeton refusé."}}}}}, status));
        screen.fill(u"demo"_s, u"secret1"_s, u"secret1"_s);
        screen.submit();
        screen.answer(u"yesButton"_s);
        QTRY_COMPARE(backend.count("POST", u"/api/auth/logout"_s), 1);
        if (signedOut) {
            QTRY_VERIFY(qobject_cast<LoginPage *>(screen.window.stack->top()));
            QTRY_COMPARE(storedToken(), QString());
            return;
        }
        QTRY_COMPARE_BAR(screen.window.bar(), failureBar(shown));
        QCOMPARE(screen.window.stack->top(), screen.page);
        QCOMPARE(storedToken(), u"demo-token-1"_s);
        QCOMPARE(screen.field(u"newPassword"_s)->text(), QString());
    }

    void accountShowsTheUser()
    {
        Backend backend;
        Window window;
        userProvider().setUser(userFrom(R"({"id": null, "name": "   ", "username": "gestion", "email": "  ",
            "role": "admin", "is_active": false})"));
        window.stack->replaceAll(new AccountPage);
        QCOMPARE(labelText(window, u"displayName"_s), u"gestion"_s);
        QCOMPARE(labelText(window, u"initials"_s), u"G"_s);
        QCOMPARE(labelText(window, u"headerEmail"_s), u"Non renseigné"_s);
        QCOMPARE(labelText(window, u"info:Email"_s), u"Non renseigné"_s);
        QCOMPARE(labelText(window, u"roleBadge"_s), u"admin"_s);
        QCOMPARE(labelText(window, u"statusBadge"_s), u"● Inactif"_s);
        QVERIFY(window.find<QWidget>(u"noCompany"_s));
        QVERIFY(!window.find<QWidget>(u"companyStatus"_s));
        QCOMPARE(labelText(window, u"accountNumber"_s), u"Compte #—"_s);

        userProvider().setUser(userFrom(R"({"id": 7, "name": "alpha beta gamma", "username": "x",
            "company": {"id": 1, "name": "Tramelo", "is_activated": false}})"));
        QTRY_COMPARE(labelText(window, u"initials"_s), u"AG"_s);
        QCOMPARE(labelText(window, u"companyActivation"_s), u"En attente d'activation"_s);
        QCOMPARE(labelText(window, u"info:Raison sociale"_s), u"Non renseigné"_s);
        QCOMPARE(labelText(window, u"accountNumber"_s), u"Compte #7"_s);

        User blank = userFrom(R"({"name": " ", "first_name": "", "username": "  "})");
        QCOMPARE(AccountPage::displayName(blank), u"Utilisateur"_s);
        QCOMPARE(AccountPage::initials(blank), u"U"_s);
    }

    void accountRefreshShowsTheServersCopyOrTheError()
    {
        Backend backend;
        Window window;
        userProvider().setUser(storableUser());
        window.stack->replaceAll(new AccountPage);
        QTest::mouseClick(window.find<QAbstractButton>(u"refreshButton"_s), Qt::LeftButton);
        QTRY_COMPARE(labelText(window, u"info:Raison sociale"_s), u"Tramelo SARL"_s); // only the server sends it
        backend.backend.script(BackendMethod::Get, u"/user"_s, FakeResponse::message(u"non"_s, 401));
        QTest::mouseClick(window.find<QAbstractButton>(u"refreshButton"_s), Qt::LeftButton);
        QTRY_COMPARE(labelText(window, u"errorText"_s), u"Autorisation requière"_s);
        QCOMPARE(labelText(window, u"emptyStateTitle"_s), u"Impossible de charger le compte"_s);
        QTest::mouseClick(window.find<ui::Button>(u"retryButton"_s), Qt::LeftButton);
        QTRY_COMPARE(labelText(window, u"displayName"_s), u"Awa Diallo"_s);
    }

    void accountSignOut()
    {
        Backend backend;
        QVERIFY(uitesting::awaitFor(saveSignIn(u"demo-token-1"_s, storableUser())));
        Window window;
        userProvider().setUser(storableUser());
        window.stack->replaceAll(new QWidget);
        window.stack->pushPage(new AccountPage);
        backend.backend.clearRequests();

        // Cancelled: nothing is sent.
        QTest::mouseClick(window.find<QWidget>(u"logoutButton"_s), Qt::LeftButton);
        QTRY_VERIFY(window.find<QAbstractButton>(u"cancelButton"_s));
        QTest::mouseClick(window.find<QAbstractButton>(u"cancelButton"_s), Qt::LeftButton);
        // A request would leave at once: a few turns of the loop in which none does show that none is sent.
        QTest::qWait(50);
        QCOMPARE(backend.count("POST", u"/api/auth/logout"_s), 0);

        // Refused: the account stays, and so does the token.
        backend.backend.script(BackendMethod::Post, u"/auth/logout"_s, FakeResponse::message(u"Panne"_s, 500));
        QTRY_VERIFY(!window.find<QAbstractButton>(u"cancelButton"_s));
        QTest::mouseClick(window.find<QWidget>(u"logoutButton"_s), Qt::LeftButton);
        QTRY_VERIFY(window.find<QAbstractButton>(u"confirmButton"_s));
        QTest::mouseClick(window.find<QAbstractButton>(u"confirmButton"_s), Qt::LeftButton);
        QTRY_COMPARE(backend.count("POST", u"/api/auth/logout"_s), 1);
        QTRY_COMPARE_BAR(window.bar(),
            failureBar(u"Une erreur s'est produite, assurez-vous des informations saisies et réessayez!"_s));
        QVERIFY(qobject_cast<AccountPage *>(window.stack->top()));
        QCOMPARE(storedToken(), u"demo-token-1"_s);

        // Accepted: the sign-in screen alone, the store empty, the server's message in black on green.
        QTRY_VERIFY(!window.find<QAbstractButton>(u"confirmButton"_s));
        QTest::mouseClick(window.find<QWidget>(u"logoutButton"_s), Qt::LeftButton);
        QTRY_VERIFY(window.find<QAbstractButton>(u"confirmButton"_s));
        QTest::mouseClick(window.find<QAbstractButton>(u"confirmButton"_s), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<LoginPage *>(window.stack->top()));
        QCOMPARE(window.stack->depth(), 1);
        QTRY_COMPARE(storedToken(), QString());
    }

    void screenshots()
    {
        Backend backend;
        Window window;
        userProvider().setUser(User::fromJson(backend.signInAnswer()["user"]));
        window.stack->replaceAll(new AccountPage);
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window.window, u"views_account"_s).isEmpty());
        window.stack->replaceAll(new ChangePasswordPage);
        uitesting::settle();
        QVERIFY(!saveScreenshot(*window.window, u"views_change_password"_s).isEmpty());
    }
};

QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
