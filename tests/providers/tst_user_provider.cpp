// The signed-in user holder: its start-up from the sign-in store (a stored user, none, or a corrupt one),
// a sign-in published while the start-up still waits for the server, the refresh, and the local sign-out,
// which must leave nothing of the account behind for the next one.

#include "app/providers/distribution_draft_provider.h"
#include "app/providers/select_customer_provider.h"
#include "app/providers/shipment_cart_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/store/product_order_cart_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/providers/user_provider.h"
#include "app/services/bases/base_service.h"
#include "app/services/bases/request.h"
#include "platform/state/watch.h"
#include "platform/store/key_value_store.h"
#include "support/fake_backend.h"

#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Verb = FakeBackend::Method;

namespace {

const QString connectionText = u"Erreur de connexion/communication avec server"_s;

Json userJson(qint64 id, const char *name)
{
    return Json {{"id", id}, {"username", "u" + std::to_string(id)}, {"name", name}, {"role", "admin"},
        {"company", {{"id", 1}, {"name", "Tramelo"}}}};
}

FakeResponse userAnswer(qint64 id, const char *name)
{
    return FakeResponse::json(Json {{"user", userJson(id, name)}});
}

User user(qint64 id, const QString &name)
{
    User made;
    made.id = id;
    made.name = name;
    return made;
}

/** "loading", "error:<text>", "none" or the user's name. */
QString describe(const UserNotifier::Value &value)
{
    if (value.isLoading())
        return u"loading"_s;
    if (value.hasError())
        return u"error:"_s + value.errorText();
    return value.value() ? value.value()->name.value_or(u"?"_s) : u"none"_s;
}

store::KeyValueStore &signInStore()
{
    return store::KeyValueStore::instance();
}

} // namespace

Q_DECLARE_METATYPE(FakeResponse)

class TestUserProvider : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeBackend> _backend;
    std::optional<state::ScopeOverride> _scope;
    QStringList _seen;

    /** Makes the holder (its first use) and records every state it publishes from then on. */
    UserNotifier &startWatching()
    {
        auto &holder = userProvider();
        _seen << describe(holder.state());
        state::watch(holder, this, [this](const UserNotifier::Value &value) { _seen << describe(value); });
        return holder;
    }

    int userReads() const
    {
        int count = 0;
        for (const FakeRequest &request : _backend->requests())
            count += request.path == u"/api/user"_s ? 1 : 0;
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        UserNotifier::setRetryDelaysForTesting({1ms, 4ms, 3});
    }

    void init()
    {
        _backend = std::make_unique<FakeBackend>();
        QVERIFY(_backend->start());
        api::setApiBaseUrlForTesting(_backend->baseUrl());
        // Emptied as the sign-out does: clear() also answers false once a secret went to the owner-only file.
        QVERIFY(QCoro::waitFor(logout()));
        // The token alone: what else the store holds is each test's own.
        QVERIFY(QCoro::waitFor(signInStore().setSecret(u"token"_s, _backend->issueToken(1))));
        _seen.clear();
        _scope.emplace();
    }

    void cleanup()
    {
        // A holder's own load (the user's details) may still be on its way: let it in before the back end stops,
        // or its call stays suspended when the test ends.
        if (QTest::qWaitFor([this] { return _backend->answered() == int(_backend->requests().size()); }, 2000))
            (void)_backend->waitForAnswered(_backend->answered(), 500);
        _scope.reset();
        _backend.reset();
    }

    void startUp_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QStringList>("expected");
        const QString stored = QString::fromStdString(userJson(1, "Awa (stored)").dump());
        // The first use shows the stored user at once, before any request.
        QTest::newRow("nothing stored, server answers")
            << std::optional<QString>() << userAnswer(1, "Awa") << QStringList {u"loading"_s, u"Awa"_s};
        QTest::newRow("stored user, server answers")
            << std::optional(stored) << userAnswer(1, "Awa") << QStringList {u"Awa (stored)"_s, u"Awa"_s};
        // A refused read ends with no user, even after a stored one.
        QTest::newRow("stored user, server refuses")
            << std::optional(stored) << FakeResponse::message(u"Unauthenticated."_s, 401)
            << QStringList {u"Awa (stored)"_s, u"error:Autorisation requière"_s, u"none"_s};
        QTest::newRow("nothing stored, server unreachable")
            << std::optional<QString>() << FakeResponse::dropped()
            << QStringList {u"loading"_s, u"error:"_s + connectionText, u"none"_s};
    }

    void startUp()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(FakeResponse, answer);
        QFETCH(QStringList, expected);
        if (stored)
            QVERIFY(QCoro::waitFor(signInStore().setText(u"user"_s, *stored)));
        _backend->script(Verb::Get, u"/user"_s, answer.delayed(20));

        startWatching();
        QTRY_COMPARE(_seen, expected);
        QCOMPARE(userReads(), 1);
        QCOMPARE(signInStore().text(u"user"_s), stored); // the server's copy is never stored
    }

    void corruptStoredUser_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("attempts"); // each shows loading
        QTest::addColumn<QString>("fault"); // a part of the error text
        // Not JSON at all: tried again (3 retries in this test), then the fault.
        QTest::newRow("not JSON") << u"{\"id\": 1, \"name\":"_s << 4 << u"parse error"_s;
        // JSON of the wrong shape: trying again cannot help, the fault comes at once.
        QTest::newRow("not an object") << u"[1]"_s << 0 << u"object"_s;
        QTest::newRow("a key of the wrong type") << u"{\"id\": \"one\"}"_s << 0 << u"id"_s;
    }

    // A stored user that cannot be read back fails the start-up before any request is sent.
    void corruptStoredUser()
    {
        QFETCH(QString, stored);
        QFETCH(int, attempts);
        QFETCH(QString, fault);
        QVERIFY(QCoro::waitFor(signInStore().setText(u"user"_s, stored)));

        auto &holder = startWatching();
        QTRY_VERIFY(holder.state().hasError());
        QVERIFY2(holder.state().errorText().contains(fault), qPrintable(holder.state().errorText()));
        QStringList expected(attempts, u"loading"_s);
        expected << u"error:"_s + holder.state().errorText();
        QCOMPARE(_seen, expected);
        // No read of the user follows: a while in which none leaves shows it.
        QTest::qWait(20);
        QCOMPARE(userReads(), 0);
    }

    // A sign-in publishes its user while the start-up still waits for the server (the sign-in screen's
    // setUser is the first use): the later answer of the start-up must not replace it, not even by "none".
    void signInDuringStartUpStands_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("start-up answered with a user") << userAnswer(1, "Ancien");
        QTest::newRow("start-up refused") << FakeResponse::message(u"Unauthenticated."_s, 401);
    }

    void signInDuringStartUpStands()
    {
        QFETCH(FakeResponse, answer);
        _backend->script(Verb::Get, u"/user"_s, answer.delayed(50));
        userProvider().setUser(user(2, u"Nouveau"_s));
        QTRY_COMPARE(userReads(), 1);
        QVERIFY(_backend->waitForAnswered(1)); // the start-up's answer is in
        QCOMPARE(describe(userProvider().state()), u"Nouveau"_s);
    }

    // A sign-in during the waits before a retry of a corrupt stored user ends the retries.
    void signInStopsTheRetries()
    {
        UserNotifier::setRetryDelaysForTesting({30ms, 30ms, 3});
        QVERIFY(QCoro::waitFor(signInStore().setText(u"user"_s, u"not json"_s)));
        userProvider().setUser(user(2, u"Nouveau"_s));
        // Longer than the retries would take: none of them publishes over the sign-in.
        QTest::qWait(200);
        UserNotifier::setRetryDelaysForTesting({1ms, 4ms, 3});
        QCOMPARE(describe(userProvider().state()), u"Nouveau"_s);
        QCOMPARE(userReads(), 0);
    }

    void fetchUser_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("answered") << userAnswer(3, "Frais") << u"Frais"_s;
        QTest::newRow("unreachable") << FakeResponse::dropped() << u"error:"_s + connectionText;
        QTest::newRow("refused") << FakeResponse::message(u"x"_s, 401) << u"error:Autorisation requière"_s;
    }

    void fetchUser()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, expected);
        _backend->script(Verb::Get, u"/user"_s, userAnswer(1, "Awa"));
        auto &holder = userProvider();
        QTRY_COMPARE(describe(holder.state()), u"Awa"_s);

        _backend->script(Verb::Get, u"/user"_s, answer.delayed(10));
        const std::optional<User> fetched = QCoro::waitFor(holder.fetchUser());
        QCOMPARE(describe(holder.state()), expected);
        QCOMPARE(fetched.has_value(), !expected.startsWith(u"error:"_s));
        if (fetched)
            QCOMPARE(fetched->name, expected);
    }

    void setUserStoresNothing()
    {
        _backend->script(Verb::Get, u"/user"_s, FakeResponse::message(u"x"_s, 401));
        QVERIFY(QCoro::waitFor(signInStore().setText(u"user"_s, QString::fromStdString(userJson(1, "A").dump()))));
        const auto stored = signInStore().text(u"user"_s);
        userProvider().setUser(user(2, u"B"_s));
        QCOMPARE(describe(userProvider().state()), u"B"_s);
        QCOMPARE(signInStore().text(u"user"_s), stored);
    }

    // A second account signing in during the same run must not see the first one's records, carts,
    // draft or selection; the lists load afresh only when next used.
    void signOutResetsEverything()
    {
        QVERIFY(QCoro::waitFor(signInStore().setText(u"user"_s, QString::fromStdString(userJson(1, "Awa").dump()))));
        QVERIFY(QCoro::waitFor(signInStore().setInteger(u"companyId"_s, 1)));
        _backend->script(Verb::Get, u"/user"_s, userAnswer(1, "Awa"));
        _backend->script(Verb::Get, u"/shipments"_s,
            FakeResponse::json(Json {{"shipments", Json::array({{{"id", 1}, {"sheet_number", "F-1"}}})}}));
        auto &user = userProvider();
        auto &shipments = shipmentProvider();
        auto &detail = singleShipmentProvider(1);
        QTRY_VERIFY(shipments.state().hasData());
        QTRY_COMPARE(describe(user.state()), u"Awa"_s);
        Article rice;
        rice.id = 10;
        shipmentCartProvider().addOrUpdate(rice, 5, 100);
        Product bag;
        bag.id = 3;
        productOrderCartProvider().addOrUpdate(bag, 1, 1, 1, 1);
        distributionDraftProvider().setCustomers({Customer {7, u"C"_s, std::nullopt}});
        distributionDraftProvider().addLine(7, DistributionLineDraft {0, 7, rice, 2, 100});
        selectedCustomersProvider().toggleCustomer(7);
        // A reload still on its way when the account signs out must not bring its list back.
        _backend->script(Verb::Get, u"/shipments"_s,
            FakeResponse::json(Json {{"shipments", Json::array({{{"id", 1}, {"sheet_number", "old account"}}})}})
                .delayed(50));
        shipments.getAllShipments();
        QTRY_COMPARE(_backend->requests().size(), 3); // the user, the list and its reload
        const int answeredBeforeSignOut = _backend->answered();
        _backend->clearRequests();
        // A screen that still watches the list redraws from it when the sign-out resets it.
        QObject screen;
        state::watch(shipments, &screen, [] { shipmentProvider().state(); });

        QCoro::waitFor(user.logoutUser());

        QCOMPARE(describe(user.state()), u"none"_s);
        QVERIFY(!signInStore().text(u"user"_s));
        QVERIFY(!signInStore().integer(u"companyId"_s));
        QVERIFY(shipmentCartProvider().state().isEmpty());
        QVERIFY(productOrderCartProvider().state().isEmpty());
        QVERIFY(distributionDraftProvider().state().customers.isEmpty());
        QVERIFY(distributionDraftProvider().state().linesByCustomer.isEmpty());
        QVERIFY(selectedCustomersProvider().state().isEmpty());
        QVERIFY(shipments.state().isLoading());
        QVERIFY(detail.state().isLoading());

        QVERIFY(_backend->waitForAnswered(answeredBeforeSignOut + 1)); // the reload's answer is in, and dropped
        QVERIFY(shipments.state().isLoading());
        QVERIFY(detail.state().isLoading());
        QVERIFY(_backend->requests().isEmpty()); // nothing loads by itself, and the user is not read again

        // Signed out, nothing goes to the server without a token: not the screen above, not a first use, not a
        // reload asked for.
        QCOMPARE(&shipmentProvider(), &shipments);
        shipments.getAllShipments();
        QCoro::waitFor(transactionProvider().getAllTransactions()); // made while signed out
        // A request would leave at once: a few turns of the loop in which none does show that none is sent.
        QTest::qWait(50);
        QVERIFY(_backend->requests().isEmpty());
        QVERIFY(shipments.state().isLoading());

        // The next sign-in lets them go: the next use loads afresh, with the token it stored.
        QVERIFY(QCoro::waitFor(signInStore().setSecret(u"token"_s, _backend->issueToken(2))));
        user.setUser(User::fromJson(userJson(2, "Binta")));
        _backend->script(Verb::Get, u"/shipments"_s,
            FakeResponse::json(Json {{"shipments", Json::array({{{"id", 2}, {"sheet_number", "F-2"}}})}}));
        QCOMPARE(&shipmentProvider(), &shipments);
        QTRY_VERIFY(shipments.state().hasData());
        QCOMPARE(shipments.state().value().at(0).sheetNumber, u"F-2"_s);
        QCOMPARE(_backend->requests().size(), 1);
        QCOMPARE(describe(userProvider().state()), u"Binta"_s);
    }

    void signOutWithAnEmptyStore()
    {
        _backend->script(Verb::Get, u"/user"_s, FakeResponse::message(u"x"_s, 401));
        auto &holder = userProvider();
        QCoro::waitFor(holder.logoutUser());
        QCOMPARE(describe(holder.state()), u"none"_s);
        QVERIFY(_backend->waitForAnswered(1)); // the start-up's answer is dropped
        QCOMPARE(describe(holder.state()), u"none"_s);
    }
};

QTEST_GUILESS_MAIN(TestUserProvider)
#include "tst_user_provider.moc"
