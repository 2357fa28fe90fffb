// The shop's customer picker against the fake back end: the search on name or phone, the states of the body
// (the two "no customer" texts and the failure text), the customer handed back to the sale that pushed the page,
// and the "Ajouter un client" sheet, which creates the customer before handing it back — a sale needs its id.

#include "app/providers/customer_provider.h"
#include "app/views/customer/shop_customers_page.h"
#include "app/views/kit/field_decoration.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/overlay.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;
using BackendMethod = FakeBackend::Method;
using Json = nlohmann::ordered_json;

namespace {

/** Three customers, one of them without an id (it cannot be sold to). */
FakeResponse customers()
{
    // The names and phones are picked for the searches: "awa diallo" is in small letters to be
    // found by "AWA", and "07" occurs in "407" and in "070". The customer without an id must stay
    // at row 2, which tappedCustomerGoesBackToTheSale taps.
    return FakeResponse::json({{"customers",
        {
            {{"id", 21}, {"name", "awa diallo"}, {"phone", "+221 77 407 00 01"}},
            {{"id", 22}, {"name", "Moussa Ndiaye"}, {"phone", nullptr}},
            {{"id", nullptr}, {"name", "Sans Identifiant"}, {"phone", "76 070 00 00"}},
        }}});
}

} // namespace

// Each test opens its own Backend and Picker, drives the page through clicks and keys, and checks
// both what is shown and which requests arrived. The customer holder is reached through
// customerProvider(), outside the Picker.
class TestShopCustomersPage : public QObject
{
    Q_OBJECT

    /** A sale's page under the picker, which it pushed through chooseShopCustomer. */
    struct Picker
    {
        // With nullopt nothing is scripted and the back end answers from its own store, so a
        // customer created during the test appears in the next load.
        explicit Picker(Backend &backend, std::optional<FakeResponse> list = customers())
        {
            // Scripted before the page is pushed, because opening the picker starts the load that
            // consumes this answer.
            if (list)
                backend.backend.script(BackendMethod::Get, u"/customers"_s, std::move(*list));
            // The plain widget stands in for the sale. Its pointer is kept so that tests can check
            // that the stack is back on it once the picker has gone.
            window.stack->replaceAll(sale = new QWidget);
            // The coroutine runs until it has to wait for the user. Its task is kept in choosing,
            // so a test can check that it is still pending or await its result.
            choosing = chooseShopCustomer(sale);
            settle();
        }
        // Some tests end with the sheet still open. The destructor body runs before the members
        // are destroyed, so the window still exists here, and cleanup() then finds nothing left
        // over.
        ~Picker() { ui::Overlay::closeAll(window.window.get()); }

        ShopCustomersPage *page() const { return window.find<ShopCustomersPage>(u"shopCustomersPage"_s); }
        QListView *list() const { return window.find<QListView>(u"customerList"_s); }
        ui::AsyncValueView *body() const { return window.find<ui::AsyncValueView>(u"customersBody"_s); }
        // Reads the rows from the model behind the list, so it gives the names that pass the
        // current search, in display order.
        QStringList names() const
        {
            QStringList shown;
            for (int row = 0; row < list()->model()->rowCount(); ++row)
                shown << list()->model()->index(row, 0).data().toString();
            return shown;
        }
        void search(const QString &text) const
        {
            // Typing adds to what the field already holds, so it is cleared first. An empty text
            // therefore just clears the search.
            auto *field = window.find<ui::SearchField>(u"searchField"_s);
            field->clear();
            QTest::keyClicks(field, text);
        }
        void tap(int row) const
        {
            // The row counts among those currently shown, not in the whole directory. visualRect
            // is in viewport coordinates, which is why the click goes to the viewport and not to
            // the list itself.
            const QRect rect = list()->visualRect(list()->model()->index(row, 0));
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
            settle();
        }
        /** The text the body shows in place of rows (the empty or the error state), empty with rows. */
        QString shownText() const
        {
            // isVisible is false when any ancestor is hidden, so labels belonging to a state that
            // is not on show are skipped.
            for (QLabel *label : body()->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    return label->text();
            return {};
        }
        QWidget *openSheet() const
        {
            QTest::mouseClick(window.find<QAbstractButton>(u"addButton"_s), Qt::LeftButton);
            return findOrFail(window.window.get(), u"addShopCustomerSheet"_s);
        }
        QLineEdit *sheetField(const QString &name) const { return window.find<QLineEdit>(name); }
        /** What the picker handed back, once the page is gone. */
        std::optional<Customer> chosen() { return awaitFor(std::move(choosing)); }

        Window window;
        QWidget *sale = nullptr;
        // chosen() moves this task out, so call it at most once per Picker and do not look at
        // choosing afterwards. Declared after window, it is destroyed before it.
        QCoro::Task<std::optional<Customer>> choosing;
    };

private Q_SLOTS:
    void init() { failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    // Runs after the test function has returned, when its Picker and window have already been
    // destroyed.
    void cleanup() { QVERIFY(noWindowLeft()); }

    void searchOnNameOrPhone_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing typed: everyone")
            << u""_s << QStringList {u"awa diallo"_s, u"Moussa Ndiaye"_s, u"Sans Identifiant"_s};
        QTest::newRow("capitals find a name in small letters") << u"AWA"_s << QStringList {u"awa diallo"_s};
        // "07" is inside "407" and "070". Moussa has no phone and must be passed over without
        // trouble.
        QTest::newRow("digits of phones") << u"07"_s << QStringList {u"awa diallo"_s, u"Sans Identifiant"_s};
        QTest::newRow("a customer without a phone is found by name") << u"ndiaye"_s << QStringList {u"Moussa Ndiaye"_s};
        QTest::newRow("nobody: no row and no message") << u"zorro"_s << QStringList {};
    }
    void searchOnNameOrPhone()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        Backend backend;
        Picker picker(backend);
        QTRY_COMPARE(picker.body()->state(), ui::AsyncValueView::State::Data);
        // Watches the live model while the search removes rows and brings them back.
        QAbstractItemModelTester tester(picker.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        picker.search(typed);
        QCOMPARE(picker.names(), shown);
        // The state follows the loaded directory and not the rows left by the search: "zorro"
        // leaves no row, yet the body stays in Data and shows no message.
        QCOMPARE(picker.body()->state(), ui::AsyncValueView::State::Data);
        QCOMPARE(picker.shownText(), QString());
        // Clearing the search shows every customer again; searching sends nothing.
        picker.search(QString());
        QCOMPARE(picker.names().size(), 3);
        // The one request is the load made when the page opened.
        QCOMPARE(backend.count("GET", u"/api/customers"_s), 1);
    }

    void bodyFollowsTheList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure"); // a failed load's text, put in the holder as its state; or none
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refreshOffered");
        // An empty list that loaded normally and a failure whose text says the list is empty give
        // different messages, and the refresh button comes with the latter. Other failures show
        // their text behind a prefix, without the button.
        QTest::newRow("no customer yet") << 200 << QString() << u"Aucun client déjà enregistré."_s << false;
        QTest::newRow("a failure that says the list is empty")
            << 200 << u"Empty customer list"_s << u"Aucun client trouvé."_s << true;
        QTest::newRow("a failure that says there are no customers")
            << 200 << u"No customers found"_s << u"Aucun client trouvé."_s << true;
        QTest::newRow("the server fails")
            << 500 << QString() << u"Une erreur est survenue : "_s + ApiTexts::generic << false;
    }
    void bodyFollowsTheList()
    {
        QFETCH(int, status);
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        QFETCH(bool, refreshOffered);
        Backend backend;
        // A 200 stands for a successful load of an empty list; any other status is sent as a
        // failure with a message.
        Picker picker(backend,
            status == 200 ? FakeResponse::json({{"customers", Json::array()}})
                          : FakeResponse::message(u"Panne"_s, status));
        // The load must be over before the state is replaced below, otherwise its late answer
        // could overwrite the failure put there.
        QTRY_VERIFY(picker.body()->state() != ui::AsyncValueView::State::Loading);
        if (!failure.isEmpty())
            customerProvider().setState(CustomerNotifier::State::error(failure));
        QCOMPARE(picker.shownText(), shown);
        picker.search(u"a"_s); // whatever the search text
        QCOMPARE(picker.shownText(), shown);
        auto *refresh = picker.window.find<ui::Button>(u"refreshEmptyButton"_s);
        // The button may be absent or merely hidden; both count as not offered.
        QCOMPARE(refresh && refresh->isVisible(), refreshOffered);
        if (refreshOffered) {
            // The scripted empty list was used up by the first load, so this one is answered from
            // the store. The "a" typed above is still in the field, and both expected names
            // contain it.
            QTest::mouseClick(refresh, Qt::LeftButton);
            QTRY_COMPARE(picker.body()->state(), ui::AsyncValueView::State::Data);
            // The back end's own list, through the search.
            QCOMPARE(picker.names(), (QStringList {u"Boutique Ndiaye"_s, u"Alimentation Fall"_s}));
        }
    }

    void tappedCustomerGoesBackToTheSale()
    {
        Backend backend;
        Picker picker(backend);
        QTRY_COMPARE(picker.body()->state(), ui::AsyncValueView::State::Data);
        // The page still being there shows that the tap was ignored, as an accepted tap closes it.
        picker.tap(2); // no id: a sale cannot be recorded against it
        QVERIFY(picker.page());
        picker.search(u"diallo"_s);
        // After the search "awa diallo" is the single match, so row 0 is that customer.
        picker.tap(0);
        const std::optional<Customer> chosen = picker.chosen();
        QVERIFY(chosen);
        QCOMPARE(chosen->id, std::optional<qint64>(21));
        QCOMPARE(chosen->name, std::optional<QString>(u"awa diallo"_s));
        QCOMPARE(chosen->phone, std::optional<QString>(u"+221 77 407 00 01"_s));
        QCOMPARE(picker.window.stack->top(), picker.sale);
    }

    void backGivesNothing()
    {
        Backend backend;
        Picker picker(backend);
        QTRY_COMPARE(picker.body()->state(), ui::AsyncValueView::State::Data);
        // Leaving without a choice must still finish the task, with nullopt, or the sale would
        // wait forever.
        QVERIFY(ui::goBack(picker.page()));
        QCOMPARE(picker.chosen(), std::nullopt);
        QCOMPARE(picker.window.stack->top(), picker.sale);
    }

    // The sheet creates the customer, the list reloads with it, and the sale receives the new customer's id.
    void newCustomerIsCreatedAndHandedBack()
    {
        Backend backend;
        Picker picker(backend, std::nullopt); // the back end's own directory, which the creation changes
        QTRY_COMPARE(picker.body()->state(), ui::AsyncValueView::State::Data);
        QWidget *sheet = picker.openSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>(u"sheetHeading"_s)->text(), u"Ajouter un client"_s);

        // A name of blanks only is refused, and nothing is sent.
        QTest::keyClicks(picker.sheetField(u"clientNameField"_s), u"   "_s);
        auto *save = findOrFail<ui::Button>(sheet, u"saveButton"_s);
        QTest::mouseClick(save, Qt::LeftButton);
        settle();
        // The error text belongs to the decorated field, which is the parent of the line edit.
        auto *nameBox = qobject_cast<TextFormField *>(picker.sheetField(u"clientNameField"_s)->parentWidget());
        QCOMPARE(nameBox->errorText(), u"Saisissez le nom du client"_s);
        QCOMPARE(backend.count("POST", u"/api/customers"_s), 0);

        // setText replaces the three blanks typed before, where more key presses would add to
        // them. The blanks around the name must be gone in both the request and the customer
        // handed back.
        picker.sheetField(u"clientNameField"_s)->setText(u" Fatou Sow "_s);
        QTest::keyClicks(picker.sheetField(u"clientPhoneField"_s), u"77 999 00 11"_s);
        // Forgets the opening load, so that the first recorded request below is the creation and
        // the GET counted later is the reload.
        backend.backend.clearRequests();
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(save, Qt::LeftButton); // a second press while it saves sends nothing more
        const std::optional<Customer> chosen = picker.chosen();
        QVERIFY(chosen);
        QCOMPARE(chosen->name, std::optional<QString>(u"Fatou Sow"_s));
        QCOMPARE(chosen->phone, std::optional<QString>(u"77 999 00 11"_s));
        // The new customer is the last in the store. Comparing ids shows that the sale receives
        // the one given by the back end.
        const Json stored = backend.backend.store().list(u"customers"_s).back();
        QCOMPARE(chosen->id, std::optional<qint64>(stored["id"].get<qint64>()));
        QCOMPARE(QString::fromStdString(stored["name"].get<std::string>()), u"Fatou Sow"_s);

        QCOMPARE(backend.count("POST", u"/api/customers"_s), 1);
        QCOMPARE(backend.backend.requests().first().body, QByteArray(R"({"name":"Fatou Sow","phone":"77 999 00 11"})"));
        QTRY_COMPARE_BAR(picker.window.bar(), successBar(u"Client ajouté avec succès."_s));
        // The directory of every other screen holds the new customer.
        QTRY_COMPARE(backend.count("GET", u"/api/customers"_s), 1);
        // The reload may still be running when the request has been counted, so its data is
        // awaited before the customers are counted.
        QTRY_VERIFY(customerProvider().state().hasData());
        QCOMPARE(customerProvider().state().value().size(), 4);
        QCOMPARE(picker.window.stack->top(), picker.sale);
    }

    void refusedCreationKeepsTheSheetAndThePage()
    {
        Backend backend;
        Picker picker(backend);
        QTRY_COMPARE(picker.body()->state(), ui::AsyncValueView::State::Data);
        QWidget *sheet = picker.openSheet();
        QVERIFY(sheet);
        QTest::keyClicks(picker.sheetField(u"clientNameField"_s), u"Fatou"_s);
        QTest::keyClicks(picker.sheetField(u"clientPhoneField"_s), u"77 000"_s);
        backend.backend.script(
            BackendMethod::Post, u"/customers"_s, FakeResponse::message(u"Ce client existe déjà."_s, 400));
        backend.backend.clearRequests();
        // Taken before the press, so that waiting for one more answer means the answer to this
        // creation.
        const int answered = backend.backend.answered();
        QTest::mouseClick(findOrFail<ui::Button>(sheet, u"saveButton"_s), Qt::LeftButton);
        QTRY_COMPARE_BAR(picker.window.bar(), failureBar(u"Ce client existe déjà."_s));
        QVERIFY(backend.backend.waitForAnswered(answered + 1));
        // Gives a reload wrongly started by the refusal time to show up before the requests are
        // counted.
        settle();
        QCOMPARE(backend.backend.requests().size(), 1); // the refused creation alone: no reload
        QVERIFY(picker.window.find<QWidget>(u"addShopCustomerSheet"_s));
        QCOMPARE(picker.sheetField(u"clientNameField"_s)->text(), u"Fatou"_s);
        QCOMPARE(picker.sheetField(u"clientPhoneField"_s)->text(), u"77 000"_s);
        QVERIFY(picker.page());
        // The refusal must not finish the choice: the sale is still waiting, and the user can
        // correct the fields and save again.
        QVERIFY(!picker.choosing.isReady());
    }

    // Closed without saving, the sheet gives back what was typed when it opens again; the page stays.
    void sheetKeepsWhatWasTypedWhileThePageLives()
    {
        Backend backend;
        Picker picker(backend);
        QTRY_COMPARE(picker.body()->state(), ui::AsyncValueView::State::Data);
        QWidget *sheet = picker.openSheet();
        QVERIFY(sheet);
        QTest::keyClicks(picker.sheetField(u"clientNameField"_s), u"Ibou"_s);
        ui::closeSheet(sheet);
        // The closed sheet has to be gone first, otherwise the lookups by name below could find
        // its fields instead of those of the new sheet.
        QTRY_VERIFY(!picker.window.find<QWidget>(u"addShopCustomerSheet"_s));
        settle();
        QVERIFY(picker.page());
        QVERIFY(picker.openSheet());
        QCOMPARE(picker.sheetField(u"clientNameField"_s)->text(), u"Ibou"_s);
        // The phone was never typed, so it comes back empty.
        QCOMPARE(picker.sheetField(u"clientPhoneField"_s)->text(), QString());
        QCOMPARE(backend.count("POST", u"/api/customers"_s), 0);
    }

    void screenshots()
    {
        Backend backend;
        Picker picker(backend);
        QTRY_COMPARE(picker.body()->state(), ui::AsyncValueView::State::Data);
        settle();
        QVERIFY(!saveScreenshot(*picker.window.window, u"views_shop_customers"_s).isEmpty());
        QVERIFY(picker.openSheet());
        // The picture of the sheet is taken after it is reported as shown.
        QVERIFY(overlayShown(picker.window.window.get(), u"addShopCustomerSheet"_s));
        QVERIFY(!saveScreenshot(*picker.window.window, u"views_shop_customers_add_sheet"_s).isEmpty());
    }
};

// These tests click real widgets, so they need the full QApplication that QTEST_MAIN creates here.
QTEST_MAIN(TestShopCustomersPage)
#include "tst_shop_customers_page.moc"
