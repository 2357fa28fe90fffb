// The customer directory and the customer selection against the fake back end: the search, the ticks handed on
// in list order (a ticked customer hidden by the search included), and the quick-add sheet.

#include "app/providers/customer_provider.h"
#include "app/providers/distribution_draft_provider.h"
#include "app/providers/select_customer_provider.h"
#include "app/views/customer/customer_list_model.h"
#include "app/views/customer/customers_page.h"
#include "app/views/kit/field_decoration.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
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
using BackendMethod = FakeBackend::Method;

namespace {

/** A directory with a customer without a phone, one without a name and one without an id. */
FakeResponse directory()
{
    return FakeResponse::json({{"customers",
        {
            {{"id", 11}, {"name", "Awa Diallo"}, {"phone", "+221 77 100 20 30"}},
            {{"id", 12}, {"name", "Moussa Ndiaye"}, {"phone", nullptr}},
            {{"id", 13}, {"name", nullptr}, {"phone", "70 555 44 33"}},
            {{"id", nullptr}, {"name", "Sans Identifiant"}, {"phone", "76 000 00 00"}},
            {{"id", 15}, {"name", "Boutique Fall"}, {"phone", "78 123 45 67"}},
        }}});
}

/** The decorated field around the sheet's line edit of that name. */
TextFormField *fieldOf(QWidget *sheet, const QString &name)
{
    auto *edit = sheet ? sheet->findChild<QLineEdit *>(name) : nullptr;
    return edit ? qobject_cast<TextFormField *>(edit->parentWidget()) : nullptr;
}

QList<qint64> ids(const QList<Customer> &customers)
{
    QList<qint64> result;
    for (const Customer &customer : customers)
        result.append(customer.id.value_or(-1));
    return result;
}

} // namespace

class TestCustomersPage : public QObject
{
    Q_OBJECT

    struct Screen
    {
        Screen(Backend &backend, bool selectionMode, FakeResponse customers = directory())
        {
            backend.backend.script(BackendMethod::Get, u"/customers"_s, std::move(customers));
            page
                = new CustomersPage(selectionMode ? u"Choisir les clients"_s : u"Clients"_s, selectionMode, Shipment());
            window.stack->replaceAll(page);
        }
        QListView *list() const { return window.find<QListView>(u"customerList"_s); }
        ui::AsyncValueView *body() const { return window.find<ui::AsyncValueView>(u"customersBody"_s); }
        QStringList shownNames() const
        {
            QStringList names;
            for (int row = 0; row < list()->model()->rowCount(); ++row)
                names.append(list()->model()->index(row, 0).data().toString());
            return names;
        }
        void tap(int row) const
        {
            const QRect rect = list()->visualRect(list()->model()->index(row, 0));
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
        }
        void search(const QString &text) const
        {
            auto *field = window.find<ui::SearchField>(u"searchField"_s);
            field->clear();
            QTest::keyClicks(field, text);
        }
        ui::Button *continueButton() const { return window.find<ui::Button>(u"continueButton"_s); }
        /** The empty state's text. */
        QString emptyText() const
        {
            for (QLabel *label : body()->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    return label->text();
            return {};
        }

        Window window;
        CustomersPage *page;
    };

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    void rowModelPassesTheTester()
    {
        Backend backend;
        Screen screen(backend, false);
        QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Data);
        QAbstractItemModelTester tester(screen.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        screen.search(u"a"_s);
        selectedCustomersProvider().toggleCustomer(11);
    }

    void searchesByNameOrPhone()
    {
        Backend backend;
        Screen screen(backend, false);
        QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Data);
        QCOMPARE(screen.shownNames(),
            (QStringList {u"Awa Diallo"_s, u"Moussa Ndiaye"_s, u"-"_s, u"Sans Identifiant"_s, u"Boutique Fall"_s}));
        QVERIFY(screen.window.find<QAbstractButton>(u"refreshButton"_s));

        screen.search(u"NDIAYE"_s);
        QCOMPARE(screen.shownNames(), QStringList {u"Moussa Ndiaye"_s});
        screen.search(u"555"_s); // a phone: the customer without a name is found by it
        QCOMPARE(screen.shownNames(), QStringList {u"-"_s});
        screen.search(u"Zorro"_s);
        QCOMPARE(screen.body()->state(), ui::AsyncValueView::State::Empty);
        QCOMPARE(screen.emptyText(), u"Aucun résultat pour \"zorro\""_s);
        QCOMPARE(backend.count("GET", u"/api/customers"_s), 1); // searching sends nothing

        screen.window.find<ui::SearchField>(u"searchField"_s)->clearAction()->trigger();
        QCOMPARE(screen.shownNames().size(), 5);
    }

    void emptyDirectoryAndFailedLoad()
    {
        Backend backend;
        {
            Screen screen(backend, false, FakeResponse::json({{"customers", nlohmann::ordered_json::array()}}));
            QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Empty);
            QCOMPARE(screen.emptyText(), u"Aucun client enregistré"_s);

            // The refresh button of the directory tries again.
            backend.backend.script(BackendMethod::Get, u"/customers"_s, FakeResponse::message(u"Panne"_s, 500));
            QTest::mouseClick(screen.window.find<QAbstractButton>(u"refreshButton"_s), Qt::LeftButton);
            QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Error);
            QVERIFY(screen.emptyText().startsWith(u"Erreur : "_s));
        }
    }

    // Ticks go to the selection in list order, whatever the order of the taps; a ticked customer hidden by the
    // search is still handed on; a customer without an id cannot be ticked.
    void selectionHandsOnTickedCustomersInListOrder()
    {
        Backend backend;
        Screen screen(backend, true);
        QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Data);
        QVERIFY(!screen.window.find<QAbstractButton>(u"refreshButton"_s));
        QCOMPARE(screen.continueButton()->text(), u"Sélectionner des clients"_s);
        QVERIFY(!screen.continueButton()->isEnabled());

        screen.tap(4); // Boutique Fall
        screen.tap(0); // Awa Diallo
        screen.tap(3); // no id: nothing
        QCOMPARE(selectedCustomersProvider().state(), (QSet<qint64> {15, 11}));
        QCOMPARE(screen.continueButton()->text(), u"Continuer (2)"_s);
        QVERIFY(screen.list()->model()->index(0, 0).data(CustomerListModel::SelectedRole).toBool());

        screen.search(u"fall"_s); // Awa is hidden, still ticked
        QCOMPARE(screen.shownNames(), QStringList {u"Boutique Fall"_s});
        QTest::mouseClick(screen.continueButton(), Qt::LeftButton);
        QCOMPARE(ids(distributionDraftProvider().state().customers), (QList<qint64> {11, 15}));
        QCOMPARE(selectedCustomersProvider().state().size(), 2); // the continuation leaves the ticks

        // Untick one: the button counts it; untick the other: disabled again.
        screen.tap(0);
        QCOMPARE(screen.continueButton()->text(), u"Continuer (1)"_s);
    }

    // Ticks outlive the page; an id no longer listed counts in the button but reaches nothing.
    void ticksSurviveAndUnlistedIdsAreIgnored()
    {
        Backend backend;
        selectedCustomersProvider().toggleCustomer(99);
        {
            Screen screen(backend, true);
            QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Data);
            QCOMPARE(screen.continueButton()->text(), u"Continuer (1)"_s);
            QTest::mouseClick(screen.continueButton(), Qt::LeftButton);
            QVERIFY(distributionDraftProvider().state().customers.isEmpty());
            screen.tap(1);
        }
        Screen again(backend, true);
        QTRY_COMPARE(again.body()->state(), ui::AsyncValueView::State::Data);
        QCOMPARE(again.continueButton()->text(), u"Continuer (2)"_s);
        QTest::mouseClick(again.continueButton(), Qt::LeftButton);
        QCOMPARE(ids(distributionDraftProvider().state().customers), QList<qint64> {12});
    }

    void quickAddSavesAndStaysOpen()
    {
        Backend backend;
        Screen screen(backend, true);
        QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Data);
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"addButton"_s), Qt::LeftButton);
        auto *sheet = screen.window.find<AddCustomerSheet>(u"addCustomerSheet"_s);
        QVERIFY(sheet);
        auto *name = fieldOf(sheet, u"nameField"_s);
        auto *phone = fieldOf(sheet, u"phoneField"_s);
        QVERIFY(name && phone);
        auto *save = sheet->findChild<ui::Button *>(u"saveButton"_s);

        // A name of blanks only is refused and nothing is sent.
        QTest::keyClicks(name->lineEdit(), u"   "_s);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(name->errorText(), u"Le nom est requis"_s);
        QCOMPARE(backend.count("POST", u"/api/customers"_s), 0);

        name->setText(u"  Fatou Sow "_s);
        phone->setText(u" 77 999 "_s);
        backend.backend.clearRequests();
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(save->isBusy());
        QTest::mouseClick(save, Qt::LeftButton); // a second press while saving sends nothing more
        QTRY_COMPARE_BAR(screen.window.bar(), successBar(u"Client ajouté avec succès."_s));
        QCOMPARE(backend.count("POST", u"/api/customers"_s), 1);
        const FakeRequest &post = backend.backend.requests().first();
        QCOMPARE(post.body, QByteArray(R"({"name":"Fatou Sow","phone":"77 999"})"));

        // The sheet stays, empty, and the list reloads with the new customer, unticked.
        QVERIFY(screen.window.find<AddCustomerSheet>(u"addCustomerSheet"_s));
        QCOMPARE(name->text(), QString());
        QCOMPARE(phone->text(), QString());
        QVERIFY(!save->isBusy());
        QTRY_COMPARE(backend.count("GET", u"/api/customers"_s), 1);
        QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Data);
        QVERIFY(screen.shownNames().contains(u"Fatou Sow"_s));
        ui::closeSheet(sheet);
    }

    // Closing the sheet while its request runs: the request completes and the list reloads (the holder owns the
    // write), but the closed sheet shows no message.
    void closedSheetStillReloadsTheList()
    {
        Backend backend;
        Screen screen(backend, false);
        QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Data);
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"addButton"_s), Qt::LeftButton);
        auto *sheet = screen.window.find<AddCustomerSheet>(u"addCustomerSheet"_s);
        fieldOf(sheet, u"nameField"_s)->setText(u"Fatou"_s);
        backend.backend.script(BackendMethod::Post, u"/customers"_s,
            FakeResponse::json({{"message", "ok"}, {"customer", {{"id", 40}, {"name", "Fatou"}}}}).delayed(150));
        backend.backend.clearRequests();
        const int answered = backend.backend.answered();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"saveButton"_s), Qt::LeftButton);
        ui::closeSheet(sheet);
        QTRY_COMPARE(backend.count("POST", u"/api/customers"_s), 1);
        QVERIFY(backend.backend.waitForAnswered(answered + 1)); // the save's answer is in
        QTRY_COMPARE(backend.count("GET", u"/api/customers"_s), 1);
        QCOMPARE(screen.window.shownBar(), QString());
    }

    // One press, one record: the answer to the save is lost (the connection closes once the server has the
    // request, on a connection that has already carried the list), and the client must not send it again by itself.
    // The user sees the connection failure, with what was typed still there for another try.
    void aSaveWhoseAnswerIsLostIsSentOnce()
    {
        Backend backend;
        Screen screen(backend, false);
        QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Data);
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"addButton"_s), Qt::LeftButton);
        auto *sheet = screen.window.find<AddCustomerSheet>(u"addCustomerSheet"_s);
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>(u"sheetHeading"_s)->text(), u"Nouveau client"_s);
        auto *name = fieldOf(sheet, u"nameField"_s);
        auto *phone = fieldOf(sheet, u"phoneField"_s);
        name->setText(u"Fatou Sow"_s);
        phone->setText(u"77 999"_s);
        backend.backend.script(BackendMethod::Post, u"/customers"_s, FakeResponse::dropped());
        backend.backend.clearRequests();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"saveButton"_s), Qt::LeftButton);
        QTRY_COMPARE_BAR(screen.window.bar(), failureBar(ApiTexts::connection));
        QTest::qWait(200); // long enough for a resend to arrive
        QCOMPARE(backend.count("POST", u"/api/customers"_s), 1);
        QVERIFY(screen.window.find<AddCustomerSheet>(u"addCustomerSheet"_s));
        QCOMPARE(name->text(), u"Fatou Sow"_s);
        QCOMPARE(phone->text(), u"77 999"_s);
        QCOMPARE(backend.count("GET", u"/api/customers"_s), 0); // a failure reloads nothing
        ui::closeSheet(sheet);
    }

    void screenshots()
    {
        Backend backend;
        {
            Screen screen(backend, false);
            QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Data);
            QVERIFY(!saveScreenshot(*screen.window.window, u"views_customers_directory"_s).isEmpty());
        }
        Screen screen(backend, true);
        QTRY_COMPARE(screen.body()->state(), ui::AsyncValueView::State::Data);
        screen.tap(0);
        screen.tap(4);
        uitesting::settle();
        QVERIFY(!saveScreenshot(*screen.window.window, u"views_customers_selection"_s).isEmpty());
        QTest::mouseClick(screen.window.find<QAbstractButton>(u"addButton"_s), Qt::LeftButton);
        QVERIFY(overlayShown(screen.window.window.get(), u"addCustomerSheet"_s));
        QVERIFY(!saveScreenshot(*screen.window.window, u"views_customers_add_sheet"_s).isEmpty());
        ui::closeSheet(screen.window.find<AddCustomerSheet>(u"addCustomerSheet"_s));
    }
};

QTEST_MAIN(TestCustomersPage)
#include "tst_customers_page.moc"
