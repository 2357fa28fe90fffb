// The articles directory against the fake back end: the grid and its search, the edit sheet's fields for the
// stored prices, the price as typed (a decimal comma read as a point, an unreadable price refused under its
// field), articles created one after another, an edit that closes the sheet, a refused save that keeps what was
// typed, and one request however often the button is pressed.

#include "app/providers/article_provider.h"
#include "app/views/article/articles_page.h"
#include "app/views/kit/field_decoration.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/button.h"
#include "platform/ui/overlay.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;

namespace {

using Json = nlohmann::ordered_json;
// Drives the articles page as a user would, with mouse clicks and key presses, and checks both
// what the screen shows and which requests reach the fake back end. Each test builds its own
// Directory, which holds the server, the window and the page, so no test depends on the articles
// another one left. Loading and saving are asynchronous: a test first waits with QTRY_ macros for
// the list, then opens the sheet, types, saves and waits for the outcome. Checks that nothing was
// sent come after settle(), once a request has had its chance to leave.
const QString articlesPath = QStringLiteral("/api/articles");

struct Directory : DirectoryScreen<ArticlesPage>
{
    // With neither argument the base class's own articles are served, and the tests below count on
    // three of them. A list replaces them, and an answer stands for the server's reply to the
    // load, such as a 500.
    explicit Directory(std::optional<Json> articles = std::nullopt, std::optional<FakeResponse> answer = std::nullopt)
        : DirectoryScreen(QStringLiteral("articles"), std::move(articles), std::move(answer))
    { }
    // Closes any sheet still open while the window exists: this body runs before the base class's
    // members are destroyed. The tests may therefore end with the sheet open and still pass the
    // check in cleanup().
    ~Directory()
    {
        ui::Overlay::closeAll(window.window.get());
        settle();
    }

    QListView *grid() const { return window.find<QListView>(QStringLiteral("articleGrid")); }
    ui::AsyncValueView *body() const { return window.find<ui::AsyncValueView>(QStringLiteral("articleBody")); }
    QStringList names() const { return rowTexts(grid()->model()); }
    // The first text shown in the body, or an empty string when it shows none.
    QString emptyText() const { return shownTexts(body(), window.window.get()).value(0); }
    // The row must already be loaded and in view. The click goes to the viewport because
    // visualRect() is given in the viewport's coordinates.
    void tapTile(int row)
    {
        const QModelIndex index = grid()->model()->index(row, 0);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
        settle();
    }
    void openCreateSheet()
    {
        QTest::mouseClick(window.find<QWidget>(QStringLiteral("addArticleButton")), Qt::LeftButton);
        settle();
    }
    // Null when no sheet is open, which the tests use to see that a save has closed it.
    AddArticleSheet *sheet() const { return window.find<AddArticleSheet>(QStringLiteral("addArticleSheet")); }
    QLineEdit *nameField() const { return window.find<QLineEdit>(QStringLiteral("articleNameField")); }
    QLineEdit *priceField() const { return window.find<QLineEdit>(QStringLiteral("articlePriceField")); }
    // The error text belongs to the form field around the line edit. This relies on that field
    // being the line edit's direct parent; otherwise the cast gives null.
    TextFormField *priceBox() const { return qobject_cast<TextFormField *>(priceField()->parentWidget()); }
    // Looked up inside the sheet, so the sheet must be open.
    ui::Button *saveButton() const { return sheet()->findChild<ui::Button *>(QStringLiteral("saveButton")); }
    // Does not settle, unlike the other clicks, so that a test can press again before the answer
    // is handled.
    void save() { QTest::mouseClick(saveButton(), Qt::LeftButton); }
    // The bodies sent with one method, in the order the back end recorded them; comparing the
    // whole list also checks how many were sent.
    QList<QByteArray> bodiesSent(const QByteArray &method) const
    {
        QList<QByteArray> bodies;
        for (const FakeRequest &request : server.backend.requests())
            if (request.method == method)
                bodies << request.body;
        return bodies;
    }
};

} // namespace

class TestArticlesPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    // Runs after each test and each data row, when the test's local Directory is already gone.
    void cleanup() { QVERIFY(noWindowLeft()); }

    void gridAndSearch()
    {
        Directory directory(Json::parse(R"([
            {"id": 1, "name": "Sac de riz 50 kg", "default_price": 1500},
            {"id": 2, "name": "Cartons d\u0027huile de palme raffinée", "default_price": 2500.5},
            {"id": 3, "name": null, "default_price": 0},
            {"id": 4, "name": "Ciment 50 kg", "default_price": 4000}
        ])"));
        QTRY_COMPARE(directory.body()->state(), ui::AsyncValueView::State::Data);
        // Stays attached while the searches below change the rows, so that a wrong row signal or
        // index from the model fails the test.
        QAbstractItemModelTester tester(
            directory.grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(directory.names(),
            (QStringList {u"Sac de riz 50 kg"_s, u"Cartons d'huile de palme raffinée"_s, u"—"_s, u"Ciment 50 kg"_s}));
        QVERIFY(!saveScreenshot(*directory.window.window, QStringLiteral("views_articles_page")).isEmpty());
        // A wide window: the circle and the name stay together in the middle of each tile.
        directory.window.window->resize(1280, 720);
        settle();
        QVERIFY(!saveScreenshot(*directory.window.window, QStringLiteral("views_articles_page_1280")).isEmpty());

        auto *search = directory.window.find<ui::SearchField>(QStringLiteral("articleSearchField"));
        // Typed in capitals to show that the search ignores case: "50 KG" finds both "50 kg"
        // names.
        QTest::keyClicks(search, QStringLiteral("50 KG"));
        QCOMPARE(directory.names(), (QStringList {u"Sac de riz 50 kg"_s, u"Ciment 50 kg"_s}));
        // keyClicks() adds to the text already there, so the field is emptied between searches.
        search->clear();
        QTest::keyClicks(search, QStringLiteral("Huile"));
        QCOMPARE(directory.names(), (QStringList {u"Cartons d'huile de palme raffinée"_s}));
        search->clear();
        QTest::keyClicks(search, QStringLiteral("Sucre"));
        QCOMPARE(directory.body()->state(), ui::AsyncValueView::State::Empty);
        // The message quotes the search in lower case, although "Sucre" was typed.
        QCOMPARE(directory.emptyText(), QStringLiteral("Aucun résultat pour \"sucre\""));
        // The field's own clear button must bring back all four articles.
        search->clearAction()->trigger();
        QCOMPARE(directory.names().size(), 4);
    }

    void emptyCatalogueAndFailedLoad()
    {
        {
            // The inner block destroys the first screen before the second one is built.
            Directory directory(Json::array());
            QTRY_COMPARE(directory.body()->state(), ui::AsyncValueView::State::Empty);
            QCOMPARE(directory.emptyText(), QStringLiteral("Aucun article enregistré"));
        }
        Directory directory(std::nullopt, FakeResponse::message(QStringLiteral("Indisponible"), 500));
        QTRY_COMPARE(directory.body()->state(), ui::AsyncValueView::State::Error);
    }

    void editSheetShowsTheStoredArticle_data()
    {
        QTest::addColumn<QString>("article");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        // A stored 0 and an empty field stand for each other: the creation test below sends 0.0
        // for an empty price.
        QTest::newRow("a price of 0 shows an empty field") << R"({"id": 5, "name": "Riz", "default_price": 0})"
                                                           << "Riz"
                                                           << "";
        QTest::newRow("a whole price without decimals") << R"({"id": 5, "name": "Riz", "default_price": 2500})"
                                                        << "Riz"
                                                        << "2500";
        QTest::newRow("a decimal price with a dot") << R"({"id": 5, "name": "Riz", "default_price": 2500.75})"
                                                    << "Riz"
                                                    << "2500.75";
        // A missing name gives an empty field to type in, not the dash that the grid shows.
        QTest::newRow("no name") << R"({"id": 5, "name": null, "default_price": 1500.5})"
                                 << ""
                                 << "1500.5";
    }
    void editSheetShowsTheStoredArticle()
    {
        QFETCH(QString, article);
        QFETCH(QString, name);
        QFETCH(QString, price);
        Directory directory(Json::array({Json::parse(article.toStdString())}));
        // The tile can only be clicked once the list has loaded.
        QTRY_COMPARE(directory.names().size(), 1);
        directory.tapTile(0);
        QVERIFY(directory.sheet());
        QCOMPARE(directory.sheet()->findChild<QLabel *>(QStringLiteral("sheetHeading"))->text(),
            QStringLiteral("Modifier l'article"));
        QCOMPARE(directory.nameField()->text(), name);
        QCOMPARE(directory.priceField()->text(), price);
        QCOMPARE(directory.saveButton()->text(), QStringLiteral("Mettre à jour"));
    }

    void typedPriceIsReadOrRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent"); // empty: refused, nothing sent
        QTest::newRow("decimal comma") << "1500,5" << QByteArray(R"({"name":"Sel","default_price":1500.5})");
        QTest::newRow("decimal point, blanks around")
            << " 1500.25 " << QByteArray(R"({"name":"Sel","default_price":1500.25})");
        // The bodies are compared byte for byte, and the price is written as a floating-point
        // number: 2000 leaves as 2000.0.
        QTest::newRow("whole") << "2000" << QByteArray(R"({"name":"Sel","default_price":2000.0})");
        QTest::newRow("empty is 0") << "" << QByteArray(R"({"name":"Sel","default_price":0.0})");
        QTest::newRow("letters") << "12abc" << QByteArray();
        // With its comma read as a point this would be 1.500.5, which is no number, so it is
        // refused rather than guessed at.
        QTest::newRow("grouped thousands") << "1,500.5" << QByteArray();
    }
    void typedPriceIsReadOrRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        Directory directory;
        QTRY_VERIFY(!directory.names().isEmpty());
        directory.openCreateSheet();
        QCOMPARE(directory.sheet()->findChild<QLabel *>(QStringLiteral("sheetHeading"))->text(),
            QStringLiteral("Nouvel article"));
        // The blanks around the name must not be sent: the expected bodies hold "Sel".
        QTest::keyClicks(directory.nameField(), QStringLiteral(" Sel "));
        QTest::keyClicks(directory.priceField(), typed);
        directory.save();
        if (sent.isEmpty()) {
            // Lets a request that was wrongly sent reach the back end before the count is checked.
            settle();
            QCOMPARE(directory.priceBox()->errorText(), QStringLiteral("Prix invalide"));
            QCOMPARE(directory.bodiesSent("POST"), QList<QByteArray>());
            // The refused text stays as typed, blanks and commas included, for the user to
            // correct.
            QCOMPARE(directory.priceField()->text(), typed);
            return;
        }
        // Comparing the whole list shows that one request was sent, and with this body.
        QTRY_COMPARE(directory.bodiesSent("POST"), QList<QByteArray> {sent});
        QTRY_COMPARE(directory.window.shownBar(), QStringLiteral("Article ajouté"));
        QCOMPARE(directory.priceBox()->errorText(), QString());
    }

    void twoArticlesCreatedInARowAndANameRequired()
    {
        Directory directory;
        QTRY_COMPARE(directory.names().size(), 3);
        directory.openCreateSheet();
        // Both fields are empty, but only the name is required.
        directory.save();
        settle();
        auto *nameBox = qobject_cast<TextFormField *>(directory.nameField()->parentWidget());
        QCOMPARE(nameBox->errorText(), QStringLiteral("Le nom est requis"));
        QCOMPARE(directory.bodiesSent("POST").size(), 0);

        QTest::keyClicks(directory.nameField(), QStringLiteral("Sucre 25 kg"));
        QTest::keyClicks(directory.priceField(), QStringLiteral("900"));
        directory.save();
        QTRY_COMPARE(directory.names().size(), 4);
        // Creating leaves the sheet open with its fields emptied, ready for the next article; an
        // edit closes it.
        QVERIFY(directory.sheet());
        QCOMPARE(directory.nameField()->text(), QString());
        QCOMPARE(directory.priceField()->text(), QString());
        QCOMPARE(directory.saveButton()->text(), QStringLiteral("Enregistrer"));
        // The price is left empty this time, which is accepted as 0.
        QTest::keyClicks(directory.nameField(), QStringLiteral("Farine"));
        directory.save();
        QTRY_COMPARE(directory.names().size(), 5);
        // Skips the three articles served at the start; the new ones follow in the order of
        // creation.
        QCOMPARE(directory.names().mid(3), (QStringList {u"Sucre 25 kg"_s, u"Farine"_s}));
        QVERIFY(!saveScreenshot(*directory.window.window, QStringLiteral("views_articles_sheet")).isEmpty());
    }

    void editSavesAndClosesTheSheet()
    {
        Directory directory;
        QTRY_COMPARE(directory.names().size(), 3);
        directory.tapTile(1);
        // The sheet opens filled with the stored values, and typing would add to them.
        directory.nameField()->clear();
        QTest::keyClicks(directory.nameField(), QStringLiteral("Bidon d'huile"));
        directory.priceField()->clear();
        QTest::keyClicks(directory.priceField(), QStringLiteral("2600,5"));
        directory.save();
        QTRY_VERIFY(!directory.sheet());
        QCOMPARE(
            directory.bodiesSent("PUT"), QList<QByteArray> {"{\"name\":\"Bidon d'huile\",\"default_price\":2600.5}"});
        const QList<FakeRequest> requests = directory.server.backend.requests();
        // The back end also records the loads of the list, so the PUT has to be searched for.
        const auto put = std::find_if(
            requests.cbegin(), requests.cend(), [](const FakeRequest &request) { return request.method == "PUT"; });
        QVERIFY(put != requests.cend());
        // Row 1 holds the article with id 2: the path must carry the article's id, not its row.
        QCOMPARE(put->path, QStringLiteral("/api/articles/2"));
        // value(): the list is empty for as long as it reloads.
        QTRY_COMPARE(directory.names().value(1), QStringLiteral("Bidon d'huile"));
        // Opened again, the sheet shows what the server now holds.
        directory.tapTile(1);
        // Typed as 2600,5, sent as 2600.5 and shown again with a point.
        QCOMPARE(directory.priceField()->text(), QStringLiteral("2600.5"));
    }

    void refusedSaveKeepsTheSheetAndWhatWasTyped()
    {
        Directory directory;
        QTRY_COMPARE(directory.names().size(), 3);
        // Scripted before the save, so that the PUT gets this refusal.
        directory.server.backend.script(FakeBackend::Method::Put, QStringLiteral("/articles/{id}"),
            FakeResponse::message(QStringLiteral("Cet article existe déjà."), 400));
        directory.tapTile(0);
        // Added to the stored name, which gives "Sac de riz 50 kg bis".
        QTest::keyClicks(directory.nameField(), QStringLiteral(" bis"));
        // Read before the save, so that answered + 1 below stands for the answer to this PUT.
        const int answered = directory.server.backend.answered();
        // Forgets the first load, so that the count below covers only what the save causes.
        directory.server.backend.clearRequests();
        directory.save();
        QTRY_COMPARE_BAR(directory.window.bar(), failureBar(QStringLiteral("Cet article existe déjà.")));
        // The refusal alone: the list is not reloaded.
        QVERIFY(directory.server.backend.waitForAnswered(answered + 1));
        QCOMPARE(directory.server.backend.requests().size(), 1);
        QVERIFY(directory.sheet());
        QCOMPARE(directory.nameField()->text(), QStringLiteral("Sac de riz 50 kg bis"));
        QCOMPARE(directory.priceField()->text(), QStringLiteral("1500"));
        // The button must be ready for another try, with its label back.
        QVERIFY(!directory.saveButton()->isBusy());
        QCOMPARE(directory.saveButton()->text(), QStringLiteral("Mettre à jour"));
    }

    void pressesWhileSavingSendOneRequest()
    {
        Directory directory;
        QTRY_COMPARE(directory.names().size(), 3);
        FakeResponse slow = FakeResponse::json(
            Json::parse(R"({"message": "Article ajouté", "article": {"id": 9, "name": "Sel", "default_price": 0}})"));
        // Keeps the first request unanswered for 300 ms, so that the next two presses fall while
        // it is pending.
        slow.delayMs = 300;
        directory.server.backend.script(FakeBackend::Method::Post, QStringLiteral("/articles"), slow);
        directory.openCreateSheet();
        QTest::keyClicks(directory.nameField(), QStringLiteral("Sel"));
        directory.save();
        directory.save();
        directory.save();
        QTRY_COMPARE(directory.window.shownBar(), QStringLiteral("Article ajouté"));
        // Counted after the success message, when the delayed answer has been handled.
        QCOMPARE(directory.bodiesSent("POST").size(), 1);
    }
};

// The page is made of widgets, so this test needs a full QApplication.
QTEST_MAIN(TestArticlesPage)
#include "tst_articles_page.moc"
