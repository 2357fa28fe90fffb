// The distribution sheet's export: opened from a saved distribution's detail, what its preview says of the
// distribution, the request and the file saved from the answer, the server's refusals, and the file's names.

#include "app/models/distribution.h"
#include "app/services/bases/base_service.h"
#include "app/services/shipment/distribution_service.h"
#include "app/views/distribution/distribution_detail_page.h"
#include "app/views/distribution/export_distribution_page.h"
#include "app/views/kit/value_texts.h"
#include "platform/files/files.h"
#include "platform/ui/button.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;
using Json = nlohmann::ordered_json;
using FakeMethod = FakeBackend::Method;

namespace {

/** Opens nothing: it keeps the paths it was asked to open. */
struct RecordingOpener : files::FileOpener
{
    // Answers true, so that the page takes the file as opened.
    bool open(const QString &path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

/** A distribution saved on the checked shipment 1, rice to customer 1 and oil to customers 1 and 2, then its
    export page pushed by the detail's "Télécharger en Excel". */
struct Exported
{
    // Each early return leaves page null, so a test must check page before it calls press(), run()
    // or value(). The steps depend on one another: the shipment is checked, the distribution
    // saved, its detail shown, and the export page opened by a real click.
    Exported()
    {
        server.backend.store().update(u"shipments"_s, 1, {{"status", "checked"}});
        // Two customers over three lines, so that a count of lines and a count of customers give
        // different results.
        const Json body = {{"shipment_id", 1}, {"distribution_date", "2025-03-09"}, {"notes", ""},
            {"lines",
                {{{"customer_id", 1}, {"article_id", 1}, {"qty", 2}, {"unit_price", 1500.0}},
                    {{"customer_id", 1}, {"article_id", 2}, {"qty", 1}, {"unit_price", 2500.0}},
                    {{"customer_id", 2}, {"article_id", 2}, {"qty", 3}, {"unit_price", 2500.0}}}}};
        const ApiResponse<Distribution> saved = awaitFor(addDistribution(body));
        if (!saved.data || !saved.data->id)
            return;
        window.stack->replaceAll(new DistributionDetailPage(*saved.data->id));
        auto *button = findOrFail<ui::Button>(window.window.get(), u"exportDistributionButton"_s);
        if (!button)
            return;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        // Looked up after settle(), once the click has been handled and the new page is on the
        // stack.
        page = window.find<ExportDistributionPage>(u"exportDistributionPage"_s);
    }
    // The button is searched for at each press because the page takes it away during a download.
    // The export may still be running when this returns.
    void press()
    {
        QTest::mouseClick(page->findChild<ui::Button *>(u"exportButton"_s), Qt::LeftButton);
        settle();
    }
    /** Presses the button and waits for the export to end. */
    void run()
    {
        // The press has to come first: before it the status is not downloading, and the wait below
        // would end at once.
        press();
        // QTRY_VERIFY returns from the function it stands in when it fails. Inside the lambda that
        // ends the wait alone, so the callers compare the status themselves afterwards.
        [this] {
            QTRY_VERIFY(page->status() != ExportStatus::downloading);
        }();
    }
    // A row is found by its label after "value:"; a missing one gives a text that makes the
    // comparison fail readably.
    QString value(const QString &label) const
    {
        auto *shown = page->findChild<QLabel *>(u"value:"_s + label);
        return shown ? shown->text() : u"(no row)"_s;
    }
    // Read from the fake's store rather than written out, so the tests follow the demo data when
    // its plate changes.
    QString plate()
    {
        return QString::fromStdString(
            server.backend.store().find(u"vehicles"_s, 1).value()["plate_number"].get<std::string>());
    }

    // Members are destroyed in reverse order, so the window and its pages go before the server
    // they talk to.
    Backend server;
    Window window {{480, 860}};
    // Becomes null by itself if the page is deleted, and stays null when the constructor gave up
    // early.
    QPointer<ExportDistributionPage> page;
    RecordingOpener opener;
    // Built from opener, so it must be declared after it; it is then also destroyed before it.
    files::ScopedFileOpener openerInPlace {opener};
};

// Goes through the same fromJson() as any distribution, so a row of test data can leave out fields
// and show how the page copes. Malformed text throws.
Distribution distributionFrom(const char *json)
{
    return Distribution::fromJson(Json::parse(json));
}

} // namespace

// Two kinds of test: those on Exported go through the detail page and the fake back end, while
// fileNames() and preview() build a page straight from JSON, without window or server.
class DistributionExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp); // the application's one style sheet, as the program sets it: the screenshots
    }
    void init() { failOnAnyWarning(); }
    void cleanup() { QVERIFY(noWindowLeft()); }

    // The detail hands over the distribution it shows; one GET with the token and the spreadsheet type, the
    // bytes saved under the plate and the distribution's date, then opened on "Ouvrir".
    void exportFromTheDetail()
    {
        Exported exported;
        QVERIFY(exported.page);
        // Signing in after the page was built shows that the token is read when the request is
        // made, not when the page opens.
        QVERIFY(signedin::signIn(exported.server.backend, u"t0k"_s, storableUser()));
        QCOMPARE(exported.page->findChild<QLabel *>(u"pageTitle"_s)->text(), u"Export répartition"_s);
        QCOMPARE(exported.page->findChild<QLabel *>(u"docTitle"_s)->text(), u"Fiche de Répartition"_s);
        QCOMPARE(exported.value(u"Camion"_s), exported.plate());
        QCOMPARE(exported.value(u"Clients"_s), u"2 clients"_s);
        // The server's line totals: 3000 + 2500 + 7500.
        QCOMPARE(exported.value(u"Total réparti"_s), formatAmount(13000) + u" XOF"_s);
        QCOMPARE(exported.value(u"Statut"_s), u"En cours"_s);
        auto *chips = exported.page->findChild<ClientChips *>(u"clientChips"_s);
        QVERIFY(chips);
        // One chip for each customer, in the order the lines first name them; customer 1 has two
        // lines and one chip.
        QCOMPARE(chips->names(), (QStringList {u"Boutique Ndiaye"_s, u"Alimentation Fall"_s}));
        QVERIFY(!saveScreenshot(*exported.window.window, u"export_distribution_idle"_s).isEmpty());

        // Setting up has sent requests of its own; they are dropped so that the single export
        // request can be counted.
        exported.server.backend.clearRequests();
        // Not a real workbook, just recognisable bytes: the test wants them on disk unchanged,
        // whatever they hold.
        const QByteArray served("PK\x03\x04 a workbook");
        // The delay of 150 ms keeps the download open long enough to check its status, the missing
        // button and the loading card.
        exported.server.backend.script(FakeMethod::Get, u"/export/repartition/1"_s,
            FakeResponse::bytes(served, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
                .delayed(150));
        exported.press();
        QCOMPARE(exported.page->status(), ExportStatus::downloading);
        QVERIFY(!exported.page->findChild<ui::Button *>(u"exportButton"_s)); // one export at a time
        QVERIFY(exported.page->findChild<QWidget *>(u"exportLoadingCard"_s));
        QVERIFY(!saveScreenshot(*exported.window.window, u"export_distribution_downloading"_s).isEmpty());
        QTRY_COMPARE(exported.page->status(), ExportStatus::done);

        const QList<FakeRequest> requests = exported.server.backend.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].path, u"/api/export/repartition/1"_s);
        QCOMPARE(requests[0].header("Authorization"), QByteArray("Bearer t0k"));
        QCOMPARE(requests[0].header("Accept"),
            QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
        QVERIFY(requests[0].body.isEmpty());

        // The stamp is the distribution's date without its dashes: 2025-03-09 gives 20250309.
        const QString name = u"fiche_repartition_"_s + exported.plate().trimmed() + u"_20250309.xlsx"_s;
        QCOMPARE(exported.page->filePath(), QDir(files::temporaryFolder()).filePath(name));
        // Read back from disk, so that the file itself is compared and not what the page says of
        // it.
        QFile saved(*exported.page->filePath());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), served);
        QCOMPARE(exported.page->findChild<QLabel *>(u"exportFileName"_s)->text(), name);
        QCOMPARE(exported.page->findChild<ui::Button *>(u"exportButton"_s)->text(), u"Exporter à nouveau"_s);
        QVERIFY(!saveScreenshot(*exported.window.window, u"export_distribution_done"_s).isEmpty());
        QTest::mouseClick(exported.page->findChild<QAbstractButton *>(u"openFileButton"_s), Qt::LeftButton);
        // Exactly one path, the one of the saved file: the page has not opened anything before the
        // click.
        QCOMPARE(exported.opener.opened, QStringList {*exported.page->filePath()});

        // Without a script the fake back end answers a real workbook of the distribution's lines.
        exported.run();
        QCOMPARE(exported.page->status(), ExportStatus::done);
        QFile workbook(*exported.page->filePath());
        QVERIFY(workbook.open(QIODevice::ReadOnly));
        // An xlsx workbook is a ZIP archive, and these four bytes begin one.
        QVERIFY(workbook.readAll().startsWith("PK\x03\x04"));
    }

    // 404 and 422 speak of the distribution; the rest of the ladder is the storage sheet's.
    void refusals_data()
    {
        // 421 stands for the statuses without a sentence of their own, whose message carries the
        // number. The last row is a success by its status and still an error, because there is
        // nothing to save.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << 404 << u"La répartition demandée est introuvable."_s;
        QTest::newRow("422") << 422 << u"Les données de la répartition sont invalides."_s;
        QTest::newRow("401") << 401 << u"Votre session a expiré. Veuillez vous reconnecter."_s;
        QTest::newRow("500") << 500 << u"Une erreur est survenue sur le serveur."_s;
        QTest::newRow("421") << 421 << u"Impossible de générer l'export. Code erreur : 421."_s;
        QTest::newRow("200, empty body") << 200 << u"Le fichier reçu est vide."_s;
    }
    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        Exported exported;
        QVERIFY(exported.page);
        // The body is empty in each row, so the messages for the refused statuses can come from
        // the status alone.
        exported.server.backend.script(FakeMethod::Get, u"/export/repartition/1"_s,
            FakeResponse::bytes({}, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", status));
        exported.run();
        QCOMPARE(exported.page->status(), ExportStatus::error);
        QCOMPARE(exported.page->findChild<QLabel *>(u"errorMessage"_s)->text(), message);
        // A failed export leaves no path, and the button keeps its first text instead of offering
        // to export again.
        QCOMPARE(exported.page->filePath(), std::nullopt);
        QCOMPARE(exported.page->findChild<ui::Button *>(u"exportButton"_s)->text(), u"Télécharger en Excel"_s);
        // The error card is drawn once, for one row, as each further row would write the same
        // picture again.
        if (status == 404)
            QVERIFY(!saveScreenshot(*exported.window.window, u"export_distribution_error"_s).isEmpty());
    }

    void aDistributionWithoutIdSendsNothing()
    {
        Backend server;
        Window window;
        // A default Distribution has no id, so no address could be made for the export.
        auto *page = new ExportDistributionPage(Distribution());
        window.stack->replaceAll(page);
        // Whatever opening the page sends is let through first and then cleared, so the count
        // below belongs to the click.
        settle();
        server.backend.clearRequests();
        QTest::mouseClick(page->findChild<ui::Button *>(u"exportButton"_s), Qt::LeftButton);
        // Checked right after the click without waiting: the refusal is decided in the page
        // itself.
        QCOMPARE(page->status(), ExportStatus::error);
        QCOMPARE(page->findChild<QLabel *>(u"errorMessage"_s)->text(), u"La répartition est invalide."_s);
        // A request would leave at once: a few turns of the loop in which none does show that none is sent.
        QTest::qWait(50);
        QCOMPARE(server.backend.requests().size(), 0);
    }

    // The key is the plate of the vehicle registered on the distribution's shipment, else the distribution's id;
    // the stamp the digits of the distribution's date, else of the export time (the shown name then has none).
    void fileNames_data()
    {
        // The name on disk and the name shown are separate columns because they differ when the
        // date gives no digits.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("shown");
        // The plate loses its outer blanks and keeps the inner one; the time's digits join the
        // stamp, so 2025-03-09T10:00:00Z gives 20250309100000.
        QTest::newRow("plate and date") << uR"({"id": 7, "distribution_date": "2025-03-09T10:00:00Z",
            "shipment": {"vehicle": {"plate_number": "  AB 12  "}}})"_s
                                        << u"fiche_repartition_AB 12_20250309100000.xlsx"_s
                                        << u"fiche_repartition_AB 12_20250309100000.xlsx"_s;
        // The free text is no registered plate, so the key falls back to the id.
        QTest::newRow("only a free-text vehicle")
            << uR"({"id": 7, "distribution_date": "2025-03-09", "shipment": {"vehicle_info": "Camion bleu"}})"_s
            << u"fiche_repartition_distribution_7_20250309.xlsx"_s
            << u"fiche_repartition_distribution_7_20250309.xlsx"_s;
        // Blanks are trimmed before the plate is judged, so this one counts as absent.
        QTest::newRow("a plate of blanks") << uR"({"id": 7, "distribution_date": "2025-03-09",
            "shipment": {"vehicle": {"plate_number": "   "}}})"_s
                                           << u"fiche_repartition_distribution_7_20250309.xlsx"_s
                                           << u"fiche_repartition_distribution_7_20250309.xlsx"_s;
        // A slash would split the name into a folder and a file; it becomes an underscore.
        QTest::newRow("a plate with a slash")
            << uR"({"id": 7, "distribution_date": "2025-03-09",
            "shipment": {"vehicle": {"plate_number": "AB/12"}}})"_s
            << u"fiche_repartition_AB_12_20250309.xlsx"_s << u"fiche_repartition_AB_12_20250309.xlsx"_s;
        // The export time passed by fileNames(), 15 December 2026 at 09:30:05.123, gives
        // 20261215093005123, down to the milliseconds.
        QTest::newRow("no date: the export time")
            << uR"({"id": 7})"_s << u"fiche_repartition_distribution_7_20261215093005123.xlsx"_s
            << u"fiche_repartition_distribution_7.xlsx"_s;
        // A date is present, so the export time is not used; its stamp is empty and the saved name
        // keeps the underscore before it, while the shown name drops it.
        QTest::newRow("a date without digits")
            << uR"({"id": 7, "distribution_date": "bientôt"})"_s << u"fiche_repartition_distribution_7_.xlsx"_s
            << u"fiche_repartition_distribution_7.xlsx"_s;
    }
    void fileNames()
    {
        QFETCH(QString, json);
        QFETCH(QString, saved);
        QFETCH(QString, shown);
        const ExportDistributionPage page(distributionFrom(json.toUtf8().constData()));
        // The export time is an argument, which keeps the expected name fixed whenever the test
        // runs.
        QCOMPARE(page.savedFileName(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5, 123))), saved);
        QCOMPARE(page._fileName(), shown);
    }

    // What the preview counts: customers by id (the lines without one as one more), the server's line totals,
    // the names once each; and the status in two words only.
    void preview_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("clients");
        QTest::addColumn<double>("total");
        QTest::addColumn<QStringList>("names"); // empty: no chips at all
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("statusTone");
        // The first total is 25 where quantity times price gives 20, so 35 shows that the server's
        // totals are added up and nothing is recalculated.
        QTest::newRow("two lines of one customer, completed")
            << uR"({"id": 1, "status": "completed", "distribution_lines": [
                {"customer_id": 4, "customer": {"id": 4, "name": "Awa"}, "qty": 2, "unit_price": 10, "total": 25},
                {"customer_id": 4, "customer": {"id": 4, "name": "Awa"}, "qty": 1, "unit_price": 10, "total": 10}]})"_s
            << u"1 client"_s << 35.0 << QStringList {u"Awa"_s} << u"Complète"_s << ui::toneName(ui::Tone::Green);
        // The two lines without an id count together as one customer and customer 3 as another: 2
        // clients. The names go by text instead: "Awa" appears once though two different lines
        // bear it, and the null customer becomes a dash.
        QTest::newRow("two lines without customer id, one without name")
            << uR"({"id": 1, "status": "in_progress", "distribution_lines": [
                {"customer": {"name": "Awa"}, "qty": 1, "total": 100},
                {"customer": null, "qty": 1, "total": 50},
                {"customer_id": 3, "customer": {"id": 3, "name": "Awa"}, "qty": 1, "total": 1}]})"_s
            << u"2 clients"_s << 151.0 << QStringList {u"Awa"_s, u"—"_s} << u"En cours"_s
            << ui::toneName(ui::Tone::Amber);
        // Missing lines behave like the empty list of the next row: no clients, a total of zero
        // and no chips.
        QTest::newRow("no lines, no status") << uR"({"id": 1})"_s << u"0 client"_s << 0.0 << QStringList {}
                                             << u"En cours"_s << ui::toneName(ui::Tone::Amber);
        // A status other than "completed" reads as in progress, even one that sounds finished.
        QTest::newRow("another status") << uR"({"id": 1, "status": "done", "distribution_lines": []})"_s
                                        << u"0 client"_s << 0.0 << QStringList {} << u"En cours"_s
                                        << ui::toneName(ui::Tone::Amber);
    }
    void preview()
    {
        QFETCH(QString, json);
        QFETCH(QString, clients);
        QFETCH(double, total);
        QFETCH(QStringList, names);
        QFETCH(QString, status);
        QFETCH(QString, statusTone);
        const ExportDistributionPage page(distributionFrom(json.toUtf8().constData()));
        QCOMPARE(page.findChild<QLabel *>(u"value:Clients"_s)->text(), clients);
        auto *totalShown = page.findChild<QLabel *>(u"value:Total réparti"_s);
        QCOMPARE(totalShown->text(), formatAmount(total) + u" XOF"_s);
        // The tone is a property of the label, compared by name; the total's is the same in each
        // row, while the status has its own column.
        QCOMPARE(totalShown->property("tone").toString(), ui::toneName(ui::Tone::BrandGreen));
        auto *statusShown = page.findChild<QLabel *>(u"value:Statut"_s);
        QCOMPARE(statusShown->text(), status);
        QCOMPARE(statusShown->property("tone").toString(), statusTone);
        auto *chips = page.findChild<ClientChips *>(u"clientChips"_s);
        // Without names the chips widget is not created at all, rather than left empty.
        QCOMPARE(chips != nullptr, !names.isEmpty());
        if (chips)
            QCOMPARE(chips->names(), names);
        // None of the rows has a shipment, so the vehicle is shown as a dash.
        QCOMPARE(page.findChild<QLabel *>(u"value:Camion"_s)->text(), u"—"_s);
    }
};

// Supplies main() with a QApplication, needed even for the pages that are built and never shown.
QTEST_MAIN(DistributionExportTest)
#include "tst_distribution_export.moc"
