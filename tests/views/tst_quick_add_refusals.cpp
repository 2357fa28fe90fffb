// The quick-add sheets of the directories, refused by the server: each must say why in the failure colours
// (red on black) with the server's own words, and do nothing else: no reload of the list behind it, no other
// page, the sheet still open with what was typed, ready for another try. A refusal shown as a success, or a
// sheet that closes and loses the typing, fails here.

#include "app/models/shipment.h"
#include "app/views/article/articles_page.h"
#include "app/views/customer/customers_page.h"
#include "app/views/driver/drivers_page.h"
#include "app/views/vehicle/vehicles_page.h"
#include "platform/ui/button.h"
#include "platform/ui/overlay.h"
#include "views/screen_testing.h"

#include <QLineEdit>

#include <functional>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;

namespace {

using PageFactory = std::function<QWidget *()>;
/** Object names of the sheet's fields with the text typed in each, in order. */
using Typed = QList<std::pair<QString, QString>>;

/** The field's own line edit: the field may be the line edit itself or a decorated field around one. */
QLineEdit *lineEditOf(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit;
    return field ? field->findChild<QLineEdit *>() : nullptr;
}

} // namespace

Q_DECLARE_METATYPE(PageFactory)
Q_DECLARE_METATYPE(Typed)

class TestQuickAddRefusals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useTestFolders(); }
    void init() { failOnAnyWarning(); }
    void cleanup() { QVERIFY(noWindowLeft()); }

    void refusalSaysWhyAndChangesNothing_data()
    {
        QTest::addColumn<PageFactory>("page");
        QTest::addColumn<QString>("addButton");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QString>("savePath"); // under "/api"
        QTest::addColumn<QString>("refusal");

        QTest::newRow("customers") << PageFactory([] { return new CustomersPage(u"Clients"_s, false, Shipment()); })
                                   << u"addButton"_s << u"addCustomerSheet"_s
                                   << Typed {{u"nameField"_s, u"Fatou"_s}, {u"phoneField"_s, u"77 000"_s}}
                                   << u"/customers"_s << u"Ce client existe déjà."_s;
        QTest::newRow("drivers") << PageFactory([] { return new DriversPage; }) << u"addDriverButton"_s
                                 << u"addDriverSheet"_s << Typed {{u"driverNameField"_s, u"Awa"_s}} << u"/drivers"_s
                                 << u"Ce chauffeur existe déjà."_s;
        QTest::newRow("vehicles") << PageFactory([] { return new VehiculesPage; }) << u"addVehiculeButton"_s
                                  << u"addVehiculeSheet"_s
                                  << Typed {{u"plateField"_s, u"DK-1"_s}, {u"brandField"_s, u"Renault"_s}}
                                  << u"/vehicles"_s << u"Cette immatriculation existe déjà."_s;
        QTest::newRow("articles") << PageFactory([] { return new ArticlesPage; }) << u"addArticleButton"_s
                                  << u"addArticleSheet"_s
                                  << Typed {{u"articleNameField"_s, u"Sel"_s}, {u"articlePriceField"_s, u"250"_s}}
                                  << u"/articles"_s << u"Cet article existe déjà."_s;
    }

    void refusalSaysWhyAndChangesNothing()
    {
        QFETCH(PageFactory, page);
        QFETCH(QString, addButton);
        QFETCH(QString, sheet);
        QFETCH(Typed, typed);
        QFETCH(QString, savePath);
        QFETCH(QString, refusal);

        Backend server;
        Window window;
        window.stack->replaceAll(page());
        settle();
        // The list is in before the sheet opens, so that any later request is the save's doing.
        QTRY_COMPARE(server.backend.answered(), 1);
        auto *add = findOrFail<QAbstractButton>(window.window.get(), addButton);
        QVERIFY(add);
        QTest::mouseClick(add, Qt::LeftButton);
        QWidget *opened = findOrFail(window.window.get(), sheet);
        QVERIFY(opened);
        for (const auto &[name, text] : typed) {
            QLineEdit *edit = lineEditOf(findOrFail(opened, name));
            QVERIFY2(edit, qPrintable(name));
            QTest::keyClicks(edit, text);
        }
        server.backend.script(FakeBackend::Method::Post, savePath, FakeResponse::message(refusal, 400));
        server.backend.clearRequests();
        auto *save = findOrFail<ui::Button>(opened, u"saveButton"_s);
        QVERIFY(save);
        const QList<QWidget *> pages = window.stack->pages();

        QTest::mouseClick(save, Qt::LeftButton);

        QTRY_COMPARE_BAR(window.bar(), failureBar(refusal));
        QVERIFY(server.backend.waitForAnswered(2)); // the list's load and the refusal
        QCOMPARE(server.backend.requests().size(), 1); // the save alone: no reload follows a refusal
        QCOMPARE(server.backend.requests().first().path, u"/api"_s + savePath);
        QCOMPARE(window.stack->pages(), pages);

        QVERIFY(window.find<QWidget>(sheet));
        for (const auto &[name, text] : typed)
            QCOMPARE(lineEditOf(opened->findChild<QWidget *>(name))->text(), text);
        QVERIFY(save->isEnabled() && !save->isBusy());
        ui::Overlay::closeAll(window.window.get());
        settle();
    }
};

QTEST_MAIN(TestQuickAddRefusals)
#include "tst_quick_add_refusals.moc"
