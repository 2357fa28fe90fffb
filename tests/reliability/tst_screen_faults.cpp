// Faults on the wire as the screens meet them: every broken answer ends in the list's error text, and an answer
// that never comes leaves the screen usable and safe to leave. The client has no time-outs, so a screen waiting
// for ever must never be the one thing the user cannot get away from.

#include "app/providers/shipment_provider.h"
#include "app/services/bases/base_service.h"
#include "app/views/auth/login_page.h"
#include "app/views/shipment/shipments_page.h"
#include "platform/ui/async_value_view.h"
#include "views/screen_testing.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace screentesting;
using BackendMethod = FakeBackend::Method;

namespace {

QString shownError(const QWidget *area)
{
    for (const QLabel *label : area->findChildren<QLabel *>())
        if (label->isVisible() && label->text().startsWith(u"Erreur : "))
            return label->text();
    return {};
}

} // namespace

class TestScreenFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useTestFolders(); }
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    void brokenAnswersEndInTheListsErrorText_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        const QString connection = u"Erreur : Erreur de connexion/communication avec server"_s;
        QTest::newRow("dropped") << FakeResponse::dropped() << connection;
        QTest::newRow("500 with an HTML page")
            << FakeResponse::bytes("<html><body>Bad Gateway</body></html>", "text/html", 500) << connection;
        QTest::newRow("not UTF-8") << FakeResponse::bytes(
            "{\"shipments\":[{\"id\":1,\"ig\":\"\xff\xfe\"}]}", "application/json; charset=utf-8")
                                   << connection;
        QTest::newRow("unknown charset") << FakeResponse::bytes(
            R"({"shipments":[]})", "application/json; charset=x-unheard-of")
                                         << connection;
        QTest::newRow("wrong type in a record") << FakeResponse::json({{"shipments", {{{"id", "7"}}}}}) << connection;
        QTest::newRow("401") << FakeResponse::json(nlohmann::ordered_json::object(), 401)
                             << u"Erreur : Autorisation requière"_s;
        QTest::newRow("redirect") << FakeResponse::redirect(302, "http://127.0.0.1:1/elsewhere") << connection;
    }
    void brokenAnswersEndInTheListsErrorText()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        Backend backend;
        backend.backend.script(BackendMethod::Get, u"/shipments"_s, answer);
        Window window;
        auto *page = new ShipmentsPage;
        window.stack->replaceAll(page);
        auto *area = page->findChild<ui::AsyncValueView *>(u"shipmentListArea"_s);
        QVERIFY(area);
        QTRY_COMPARE(area->state(), ui::AsyncValueView::State::Error);
        QCOMPARE(shownError(area), text);
    }

    // The list never answers: the page shows its loading state, can be left, and a later load still works.
    void aListThatNeverAnswersCanBeLeft()
    {
        Backend backend;
        backend.backend.script(BackendMethod::Get, u"/shipments"_s, FakeResponse::noAnswer());
        Window window;
        auto *base = new QWidget;
        window.stack->replaceAll(base);
        QPointer<ShipmentsPage> page = new ShipmentsPage;
        window.stack->pushPage(page);
        QTRY_COMPARE(backend.count("GET", u"/api/shipments"_s), 1);
        QVERIFY(shipmentProvider().state().isLoading());
        QVERIFY(window.stack->pop());
        QTRY_VERIFY(!page);

        QCoro::waitFor(shipmentProvider().getAllShipments());
        QVERIFY(shipmentProvider().state().hasData());
    }

    // The sign-in never answers: the form waits; closing the window meanwhile is safe and stores nothing.
    void aSignInThatNeverAnswersCanBeLeft()
    {
        {
            Backend backend {Session::SignedOut};
            backend.backend.script(BackendMethod::Post, u"/auth/login"_s, FakeResponse::noAnswer());
            {
                Window window;
                auto *page = new LoginPage;
                window.stack->replaceAll(page);
                QTest::keyClicks(page->findChild<QLineEdit *>(u"usernameField"_s), u"demo"_s);
                QTest::keyClicks(page->findChild<QLineEdit *>(u"passwordField"_s), u"demo-password"_s);
                QTest::mouseClick(page->findChild<QAbstractButton *>(u"loginButton"_s), Qt::LeftButton);
                QTRY_COMPARE(backend.count("POST", u"/api/auth/login"_s), 1);
                QCOMPARE(page->findChild<QLineEdit *>(u"usernameField"_s)->text(), u"demo"_s);
            }
        }
        // The back end is gone and its connection closed: the abandoned sign-in ends (rather than being
        // left suspended when the program exits) and resumes into nothing. Nothing tells when it has; what is
        // shown is that within this time it stores nothing.
        QTest::qWait(200);
        uitesting::settle();
        QCOMPARE(QCoro::waitFor(getToken()), QString());
    }
};

QTEST_MAIN(TestScreenFaults)
#include "tst_screen_faults.moc"
