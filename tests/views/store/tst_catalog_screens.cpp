// The shop's catalogue, new product form and categories through the screens, against the fake back end: a new
// product in a new category from the purchase-order grid (the bytes the server received, the reloads, the product
// then in the catalogue and the grid), the forms' refusals and number readings, a save that fails or is pressed
// twice, the categories' search, choice and sign-in again, the catalogue's search, badges and read-only details.

#include "app/models/user.h"
#include "app/providers/store/product_categoory_provider.h"
#include "app/providers/store/product_provider.h"
#include "app/providers/user_provider.h"
#include "app/services/bases/base_service.h"
#include "app/views/auth/login_page.h"
#include "app/views/master_app.h"
#include "app/views/store/add_product_order_page.h"
#include "app/views/store/add_product_page.h"
#include "app/views/store/add_product_sale_page.h"
#include "app/views/store/home_store_page.h"
#include "app/views/store/product_categories_page.h"
#include "app/views/store/product_grid.h"
#include "app/views/store/products_page.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/button.h"
#include "platform/ui/overlay.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"
#include "support/fake_resource_helpers.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"
#include "views/store/shop_testing.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;

namespace {

using Json = nlohmann::ordered_json;
using BackendMethod = FakeBackend::Method;
using FakeResources::multipartFields;

/** The shop with the steps of these screens. */
struct Shop : shoptesting::SignedInShop
{
    // The base declares its server before its window, so the back end exists before the window is
    // built and outlives the pages that the window tears down.
    Shop() : SignedInShop(QSize(480, 900)) { }

    /** The message under the field whose line edit has this name; empty while none shows. */
    QString fieldError(const QString &name) const
    {
        // The message label is found through the edit's parent widget, because the fields share
        // the one name "fieldError". A field keeps working here as long as its edit and its
        // message stay under a parent that no other field shares; otherwise findChild() could
        // return the neighbour's label.
        auto *label = find<QLineEdit>(name)->parentWidget()->findChild<QLabel *>(u"fieldError"_s);
        // A label that exists but is hidden counts as no message, so text left over from an
        // earlier refusal is not reported.
        return label && label->isVisible() ? label->text() : QString();
    }
    // Clicks the middle of a row. The event goes to the viewport, since visualRect() gives
    // viewport coordinates. The row has to exist and be laid out in view, so callers wait for the
    // rows first.
    void clickRow(QListView *list, int row) const
    {
        QVERIFY(list);
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        settle();
    }
    // Reads the display texts from the model in model order, so rows scrolled out of view are
    // included and a search filter shows as fewer rows. It does not wait: callers put it in
    // QTRY_COMPARE when the list is still to arrive.
    QStringList rowTexts(const QString &listName) const
    {
        QStringList texts;
        QAbstractItemModel *model = find<QListView>(listName)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }

    /** The page alone over a plain base page. */
    template<class Page> Page *open(Page *page)
    {
        // The empty widget underneath gives the stack something to return to when the page's back
        // button is pressed or a choice closes it.
        window.stack->replaceAll(new QWidget);
        window.stack->pushPage(page);
        settle();
        return page;
    }
    /** Chooses the category on the row given, through the form's "Catégorie" field. */
    void chooseCategory(int row)
    {
        click(u"categoryField"_s);
        // QTRY_VERIFY returns from its enclosing function when it times out, which here is the
        // lambda.
        [&] {
            QTRY_VERIFY(qobject_cast<ProductCategoriesPage *>(window.stack->top()));
            // Having the page on top is not enough, since its rows come with the server's answer.
            // For row 1 the count must reach 2 before the row has a rectangle to click.
            QTRY_VERIFY(find<QListView>(u"categoryList"_s)->model()->rowCount() > row);
        }();
        clickRow(find<QListView>(u"categoryList"_s), row);
        // Choosing closes the list, so the form being on top again is the sign that the choice was
        // taken.
        QTRY_VERIFY(qobject_cast<AddProductPage *>(window.stack->top()));
    }

    // The POSTs to exactly this path since the Shop was built, oldest first, so index 1 is the
    // second save. The entries are copies and do not follow later requests; tests call it again to
    // see new ones.
    QList<FakeRequest> posts(const QString &path) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest &request : server.backend.requests())
            if (request.method == "POST" && request.path == path)
                found << request;
        return found;
    }
};

// Paths as the server records them, with the "/api" prefix. The routes handed to script() leave
// this prefix out, so these constants do not fit there.
const QString productsPath = u"/api/shops/products"_s;
const QString categoriesPath = u"/api/shops/categories"_s;

} // namespace

// Each test, and each data row, builds its own Shop on the stack and so starts from a fresh back
// end. The Shop is destroyed when the test function returns, before cleanup() runs, which is why
// cleanup() can demand that no window is left.
class TestCatalogScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
        // A bar queued behind another shows after a second rather than the 4 s a user reads it for.
        ui::MessageBar::setDisplayTime(std::chrono::seconds(1));
    }
    // Done in init() and not once at the start, because Qt Test calls init() before each test
    // function and each data row.
    void init() { failOnAnyWarning(); }
    void cleanup() { QVERIFY(noWindowLeft()); }

    // Follows one product through the whole path: grid, form, category choice, new category, back
    // to the form, save, and back to the grid. Request counts are taken just before each save, so
    // the comparisons after it cover that save and its reload alone.
    void newProductInANewCategoryReachesTheCatalogueAndTheGrid()
    {
        Shop shop;
        // Kept to check later that the back button returns to this very page and not to a new one.
        auto *grid = shop.open(new AddProductOrderPage);
        QTRY_COMPARE(shop.find<QListView>(u"productGrid"_s)->model()->rowCount(), 2);
        shop.click(u"newProductButton"_s);
        QTRY_VERIFY(qobject_cast<AddProductPage *>(shop.window.stack->top()));

        // The values are typed untidily on purpose: outer blanks, a blank between thousands and a
        // decimal comma. The sale price is left empty. The comparison of the sent fields below
        // shows how each is read.
        shop.type(u"productNameField"_s, u"  Savon de Marseille  "_s);
        Shop::typeInto(shop.find<QPlainTextEdit>(u"productDescriptionField"_s), u" Pain de 300 g "_s);
        shop.type(u"transportPriceField"_s, u"1 500"_s);
        shop.type(u"purchasePriceField"_s, u"12,5"_s);
        shop.type(u"qtyStockField"_s, u"5 000"_s);

        // The choice of category, where the new category is created.
        shop.click(u"categoryField"_s);
        auto *categories = qobject_cast<ProductCategoriesPage *>(shop.window.stack->top());
        // Opened from the form, the page is in pick mode, so pressing a row hands the category
        // back instead of leaving the list as it is.
        QVERIFY(categories && categories->isPicking());
        QTRY_COMPARE(shop.rowTexts(u"categoryList"_s), (QStringList {u"Alimentation"_s, u"Quincaillerie"_s}));
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_product_categories"_s).isEmpty());
        shop.click(u"addCategoryButton"_s);
        shop.type(u"categoryNameField"_s, u" Hygiène & beauté "_s);
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_add_category_sheet"_s).isEmpty());
        // Taken after the list has arrived, so the page's first GET is not counted and only the
        // POST and the reload it causes are expected.
        const qsizetype before = shop.server.backend.requests().size();
        // The button is found by type alone, so this takes the first ui::Button in the sheet.
        // Another one placed ahead of the saving button would be pressed instead.
        shop.click(shop.find<QWidget>(u"addCategorySheet"_s)->findChild<ui::Button *>());
        QTRY_COMPARE_BAR(shop.window.bar(), successBar(u"Catégorie ajoutée."_s));
        const QList<FakeRequest> categoryPosts = shop.posts(categoriesPath);
        QCOMPARE(categoryPosts.size(), 1);
        QVERIFY(categoryPosts[0].header("Content-Type").startsWith("application/x-www-form-urlencoded"));
        // The list compares order as well as content. The name arrives without its outer blanks
        // and with "&" and "è" intact, and the description left empty is still sent, as an empty
        // field.
        QCOMPARE(categoryPosts[0].form(),
            (QList<std::pair<QString, QString>> {
                {u"company_id"_s, u"1"_s}, {u"name"_s, u"Hygiène & beauté"_s}, {u"description"_s, QString()}}));
        // The exact list also rules out a second reload. It is retried because the GET follows the
        // POST's answer and may not have reached the server yet.
        QTRY_COMPARE(
            shop.requestsFrom(before), (QStringList {u"POST "_s + categoriesPath, u"GET "_s + categoriesPath}));
        // The sheet stays open, emptied, for another category.
        QCOMPARE(shop.find<QLineEdit>(u"categoryNameField"_s)->text(), QString());
        ui::Overlay::closeAll(shop.window.window.get());
        settle();
        QTRY_COMPARE(shop.rowTexts(u"categoryList"_s),
            (QStringList {u"Alimentation"_s, u"Quincaillerie"_s, u"Hygiène & beauté"_s}));
        // The new category is appended, so it sits on row 2. It is the one whose id 3 is expected
        // as category_id in the product's POST.
        shop.clickRow(shop.find<QListView>(u"categoryList"_s), 2);
        QTRY_VERIFY(qobject_cast<AddProductPage *>(shop.window.stack->top()));
        QCOMPARE(shop.find<QLineEdit>(u"categoryField"_s)->text(), u"Hygiène & beauté"_s);
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_add_product"_s).isEmpty());

        const qsizetype saveStart = shop.server.backend.requests().size();
        shop.click(u"saveProductButton"_s);
        QTRY_COMPARE_BAR(shop.window.bar(), successBar(u"Produit ajouté."_s));
        const QList<FakeRequest> productPosts = shop.posts(productsPath);
        QCOMPARE(productPosts.size(), 1);
        QVERIFY(productPosts[0].header("Content-Type").startsWith("multipart/form-data; boundary="));
        // Both sides are compared as dumped text from ordered JSON, so a field in another order
        // fails too. Prices go out with a decimal point and at least one decimal: "1 500" becomes
        // "1500.0", "12,5" becomes "12.5" and the empty sale price "0.0". The stock is a whole
        // number, so "5 000" becomes "5000".
        QCOMPARE(QString::fromStdString(multipartFields(productPosts[0]).dump()),
            QString::fromStdString(Json {{"category_id", "3"}, {"company_id", "1"}, {"name", "Savon de Marseille"},
                {"description", "Pain de 300 g"}, {"transport_price", "1500.0"}, {"purchase_price", "12.5"},
                {"sale_price", "0.0"},
                {"qty_stock", "5000"}}.dump()));
        // The product is posted to a path without the company, which travels in the form as
        // company_id; the reload names company 1 in its path.
        QTRY_COMPARE(
            shop.requestsFrom(saveStart), (QStringList {u"POST "_s + productsPath, u"GET /api/shops/1/products"_s}));

        // Emptied and kept open for the next product; the category has to be chosen again.
        auto *form = qobject_cast<AddProductPage *>(shop.window.stack->top());
        // The pointer is used further down to press this form's own back button.
        QVERIFY(form);
        for (const QString &field : {u"productNameField"_s, u"transportPriceField"_s, u"purchasePriceField"_s,
                 u"qtyStockField"_s, u"categoryField"_s})
            QCOMPARE(shop.find<QLineEdit>(field)->text(), QString());
        QCOMPARE(shop.find<QPlainTextEdit>(u"productDescriptionField"_s)->toPlainText(), QString());
        // The other required fields are filled again, so the missing category is the one thing
        // left to refuse. Zero is a valid transport price and a valid stock.
        shop.type(u"productNameField"_s, u"Autre"_s);
        shop.type(u"transportPriceField"_s, u"0"_s);
        shop.type(u"qtyStockField"_s, u"0"_s);
        shop.click(u"saveProductButton"_s);
        QCOMPARE(shop.fieldError(u"categoryField"_s), u"Sélectionnez une catégorie"_s);
        // Still the first save's POST: the refusal came from the form and nothing went to the
        // server.
        QCOMPARE(shop.posts(productsPath).size(), 1);

        // Back on the purchase-order grid, and in the catalogue, with its stock.
        shop.click(form->findChild<QWidget *>(u"backButton"_s));
        // The same page object as at the start, so the grid was kept under the form.
        QTRY_COMPARE(shop.window.stack->top(), grid);
        // The grid was not refreshed by hand: the reload that followed the save reached it while
        // the form covered it.
        QTRY_COMPARE(shop.rowTexts(u"productGrid"_s),
            (QStringList {u"Riz parfumé 25 kg"_s, u"Clous 5 cm"_s, u"Savon de Marseille"_s}));
        shop.open(new ProductsPage);
        // value(2) gives an empty string while there are fewer than three rows, so the retry goes
        // on during loading instead of reading past the end.
        QTRY_COMPARE(shop.rowTexts(u"productGrid"_s).value(2), u"Savon de Marseille"_s);
        QCOMPARE(shop.find<QListView>(u"productGrid"_s)->model()->index(2, 0).data(ProductGridModel::StockRole),
            QVariant(qint64(5000)));

        // And on the sale's grid, whose "Produit" leads to the same form.
        auto *sale = shop.open(new AddProductSalePage);
        QTRY_COMPARE(shop.rowTexts(u"productGrid"_s),
            (QStringList {u"Riz parfumé 25 kg"_s, u"Clous 5 cm"_s, u"Savon de Marseille"_s}));
        // Looked up under the sale page itself, since the purchase-order page has a button of the
        // same name.
        shop.click(sale->findChild<QWidget *>(u"newProductButton"_s));
        QTRY_VERIFY(qobject_cast<AddProductPage *>(shop.window.stack->top()));
    }

    // Each row puts one text into one field of an otherwise valid form. A row either has a
    // refusal, with the last two columns empty, or an empty refusal and the value expected on the
    // server.
    void productFormReadsOrRefusesEachField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // Empty: the form is sent, and `sent` is what the server got for `sentField`.
        QTest::addColumn<QString>("refusal");
        // The name in the request's body, which differs from the widget's: what is typed in
        // "transportPriceField" is sent as "transport_price".
        QTest::addColumn<QString>("sentField");
        QTest::addColumn<QString>("sent");
        // One text for the three price fields, whatever the reason the price could not be read.
        const QString price = u"Saisissez un prix valide, par exemple 1500 ou 12,5."_s;
        const QString whole = u"Saisissez un nombre entier, 0 ou plus."_s;
        // Blanks are trimmed before the check, so three spaces are refused with the same text as
        // an empty name.
        QTest::newRow("blank name") << u"productNameField"_s << u"   "_s << u"Le nom du pruit est requis."_s
                                    << QString() << QString();
        QTest::newRow("empty name") << u"productNameField"_s << QString() << u"Le nom du pruit est requis."_s
                                    << QString() << QString();
        QTest::newRow("name trimmed") << u"productNameField"_s << u"  Sel  "_s << QString() << u"name"_s << u"Sel"_s;
        // The transport price is required, unlike the purchase price below, where an empty field
        // is accepted and sent as "0.0".
        QTest::newRow("empty transport") << u"transportPriceField"_s << QString()
                                         << u"Le prix de transport est requis."_s << QString() << QString();
        QTest::newRow("blank transport") << u"transportPriceField"_s << u"  "_s << u"Le prix de transport est requis."_s
                                         << QString() << QString();
        QTest::newRow("transport with letters")
            << u"transportPriceField"_s << u"12a"_s << price << QString() << QString();
        // Comma and point are both read as the decimal sign, and both give "12.5" on the server.
        QTest::newRow("transport decimal comma")
            << u"transportPriceField"_s << u"12,5"_s << QString() << u"transport_price"_s << u"12.5"_s;
        QTest::newRow("transport decimal point")
            << u"transportPriceField"_s << u"12.5"_s << QString() << u"transport_price"_s << u"12.5"_s;
        QTest::newRow("purchase grouped")
            << u"purchasePriceField"_s << u"5 000"_s << QString() << u"purchase_price"_s << u"5000.0"_s;
        QTest::newRow("purchase empty is zero")
            << u"purchasePriceField"_s << QString() << QString() << u"purchase_price"_s << u"0.0"_s;
        // A second decimal point makes the text unreadable as a price; it is refused and not cut
        // down to 1.2.
        QTest::newRow("purchase two points")
            << u"purchasePriceField"_s << u"1.2.3"_s << price << QString() << QString();
        // -5 reads as a number, so this row covers the lower bound of the prices and not their
        // format.
        QTest::newRow("negative sale") << u"salePriceField"_s << u"-5"_s << price << QString() << QString();
        QTest::newRow("empty stock") << u"qtyStockField"_s << QString() << u"La quantité en stock est requise."_s
                                     << QString() << QString();
        // Stock takes whole numbers from 0: 3.5 is refused and not rounded, and -1 is refused for
        // its sign, while a typed 0 is accepted, unlike an empty field.
        QTest::newRow("decimal stock") << u"qtyStockField"_s << u"3.5"_s << whole << QString() << QString();
        QTest::newRow("negative stock") << u"qtyStockField"_s << u"-1"_s << whole << QString() << QString();
        QTest::newRow("stock of zero") << u"qtyStockField"_s << u"0"_s << QString() << u"qty_stock"_s << u"0"_s;
        QTest::newRow("grouped stock") << u"qtyStockField"_s << u"1 200"_s << QString() << u"qty_stock"_s << u"1200"_s;
    }
    void productFormReadsOrRefusesEachField()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, sentField);
        QFETCH(QString, sent);
        Shop shop;
        shop.open(new AddProductPage);
        // The category and the three texts below make a form that would be accepted, so a refusal
        // can come from the field under test alone.
        shop.chooseCategory(0);
        shop.type(u"productNameField"_s, u"Sel"_s);
        shop.type(u"transportPriceField"_s, u"100"_s);
        shop.type(u"qtyStockField"_s, u"4"_s);
        // type() empties the field first, so this replaces the valid value. With an empty text the
        // field is simply left empty.
        shop.type(field, typed);
        shop.click(u"saveProductButton"_s);
        if (!refusal.isEmpty()) {
            QCOMPARE(shop.fieldError(field), refusal);
            // A refused text stays as typed, for instance "12a" or the blanks, so that the user
            // can correct it.
            QCOMPARE(shop.find<QLineEdit>(field)->text(), typed);
            // Gives a request sent by mistake the chance to arrive before the check that there is
            // none.
            settle();
            QVERIFY(shop.posts(productsPath).isEmpty());
            return;
        }
        QTRY_COMPARE(shop.posts(productsPath).size(), 1);
        // The fields of a multipart body are text, so the comparison covers the exact spelling:
        // "12.5" passes and "12.50" would not.
        QCOMPARE(QString::fromStdString(
                     multipartFields(shop.posts(productsPath)[0])[sentField.toStdString()].get<std::string>()),
            sent);
    }

    void failedOrRepeatedSaveKeepsTheForm()
    {
        Shop shop;
        // The product list loaded, as the grid that opens the form has it.
        QTRY_VERIFY(productProvider().state().hasData());
        // The number of list loads before the save, compared after the failure to show that a
        // refused product causes no reload.
        const int loads = shop.server.count("GET", u"/api/shops/1/products"_s);
        shop.open(new AddProductPage);
        // Row 1 is "Quincaillerie", whose id 2 is expected in the second POST below.
        shop.chooseCategory(1);
        shop.type(u"productNameField"_s, u"Vis"_s);
        shop.type(u"transportPriceField"_s, u"50"_s);
        shop.type(u"qtyStockField"_s, u"9"_s);
        // The 300 ms delay keeps the first save running while the busy state is checked and the
        // second press is made. The scripted answer serves one request: the retry at the end gets
        // the back end's normal success.
        shop.server.backend.script(BackendMethod::Post, u"/shops/products"_s,
            FakeResponse::json({{"errors", "Produit déjà enregistré."}}, 422).delayed(300));
        shop.click(u"saveProductButton"_s);
        // Not retried: the form has to be marked as saving as soon as the press is handled, or a
        // quick second press would get through.
        QVERIFY(shop.find<AddProductPage>(u"addProductPage"_s)->isSaving());
        QCOMPARE(shop.find<ui::Button>(u"saveProductButton"_s)->isBusy(), true);
        // A second press while the first save runs sends nothing more.
        shop.click(u"saveProductButton"_s);
        // Return in the stock field is pressed as well, so that a save from the keyboard is held
        // back like one from the button.
        QTest::keyClick(shop.find<QLineEdit>(u"qtyStockField"_s), Qt::Key_Return);
        // The server's refusals of a new product all read as the general text.
        QTRY_COMPARE_BAR(shop.window.bar(), failureBar(ApiTexts::generic));
        // Counted after the failure has been shown, when a POST from the second press or from
        // Return would have been recorded too.
        QCOMPARE(shop.posts(productsPath).size(), 1);
        QVERIFY(!shop.find<AddProductPage>(u"addProductPage"_s)->isSaving());
        QCOMPARE(shop.find<QLineEdit>(u"productNameField"_s)->text(), u"Vis"_s);
        QCOMPARE(shop.find<QLineEdit>(u"categoryField"_s)->text(), u"Quincaillerie"_s);
        QCOMPARE(shop.server.count("GET", u"/api/shops/1/products"_s), loads);

        // The next try goes through with what was kept.
        shop.click(u"saveProductButton"_s);
        QTRY_COMPARE(shop.posts(productsPath).size(), 2);
        // Index 1 is the retry. It still carries category 2, so the form kept the category's id
        // and not just the name it displays.
        QCOMPARE(multipartFields(shop.posts(productsPath)[1])["category_id"].get<std::string>(), std::string("2"));
        QTRY_COMPARE_BAR(shop.window.bar(), successBar(u"Produit ajouté."_s));
    }

    void productListReloadsWhenTheFormClosedDuringTheSave()
    {
        Shop shop;
        // The list is loaded beforehand, so the GET expected at the end is a reload caused by the
        // save and not a first load.
        QTRY_VERIFY(productProvider().state().hasData());
        shop.open(new AddProductPage);
        shop.chooseCategory(0);
        shop.type(u"productNameField"_s, u"Farine"_s);
        shop.type(u"transportPriceField"_s, u"10"_s);
        shop.type(u"qtyStockField"_s, u"3"_s);
        // The delay leaves time to press the back button before the answer comes. The test looks
        // at the reload being requested, not at the product in the list.
        shop.server.backend.script(BackendMethod::Post, u"/shops/products"_s,
            FakeResponse::json({{"message", "Produit ajouté."}, {"product", {{"id", 9}, {"name", "Farine"}}}})
                .delayed(300));
        const qsizetype before = shop.server.backend.requests().size();
        shop.click(u"saveProductButton"_s);
        // The user leaves while the request runs; the list still learns of the new product.
        shop.click(shop.window.stack->top()->findChild<QWidget *>(u"backButton"_s));
        // The window's own find() is used because the form is meant to be missing; Shop::find()
        // goes through findOrFail().
        QTRY_VERIFY(!shop.window.find<AddProductPage>(u"addProductPage"_s));
        // The form is gone by now, so the reload must not depend on the page that started the
        // save.
        QTRY_COMPARE(
            shop.requestsFrom(before), (QStringList {u"POST "_s + productsPath, u"GET /api/shops/1/products"_s}));
    }

    void backingOutOfTheCategoryChoiceKeepsTheCategory()
    {
        Shop shop;
        shop.open(new AddProductPage);
        shop.chooseCategory(0);
        // Opens the choice a second time, with a category already set, and leaves it by the back
        // button without pressing a row. The earlier choice must not be cleared.
        shop.click(u"categoryField"_s);
        QTRY_VERIFY(qobject_cast<ProductCategoriesPage *>(shop.window.stack->top()));
        shop.click(shop.window.stack->top()->findChild<QWidget *>(u"backButton"_s));
        QTRY_VERIFY(qobject_cast<AddProductPage *>(shop.window.stack->top()));
        QCOMPARE(shop.find<QLineEdit>(u"categoryField"_s)->text(), u"Alimentation"_s);
    }

    void categorySheetRefusesAnEmptyName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks only") << u"   "_s;
    }
    void categorySheetRefusesAnEmptyName()
    {
        QFETCH(QString, name);
        Shop shop;
        shop.open(new ProductCategoriesPage);
        shop.click(u"addCategoryButton"_s);
        shop.type(u"categoryNameField"_s, name);
        // The description is filled in to show that it does not make up for a missing name.
        shop.type(u"categoryDescriptionField"_s, u"Outils"_s);
        shop.click(shop.find<QWidget>(u"addCategorySheet"_s)->findChild<ui::Button *>());
        QCOMPARE(shop.fieldError(u"categoryNameField"_s), u"Saisissez un titre pour votre guide"_s);
        // As in the product form, a wrongly sent request gets time to arrive before the check.
        settle();
        QVERIFY(shop.posts(categoriesPath).isEmpty());
    }

    void categorySheetKeepsItsTextsAndShowsARefusal()
    {
        Shop shop;
        shop.open(new ProductCategoriesPage);
        // Waits for the page's first load, the one GET that the last line of this test allows.
        QTRY_COMPARE(shop.rowTexts(u"categoryList"_s).size(), 2);
        shop.click(u"addCategoryButton"_s);
        shop.type(u"categoryNameField"_s, u"Outils"_s);
        shop.type(u"categoryDescriptionField"_s, u"Marteaux"_s);
        // Closed and opened again: what was typed is still there.
        ui::Overlay::closeAll(shop.window.window.get());
        settle();
        shop.click(u"addCategoryButton"_s);
        // Closing the sheet keeps the texts, whereas a successful add empties them.
        QCOMPARE(shop.find<QLineEdit>(u"categoryNameField"_s)->text(), u"Outils"_s);
        QCOMPARE(shop.find<QLineEdit>(u"categoryDescriptionField"_s)->text(), u"Marteaux"_s);
        // Unlike the product form, which shows its general text for a refusal, this sheet shows
        // the server's "errors" text word for word.
        shop.server.backend.script(BackendMethod::Post, u"/shops/categories"_s,
            FakeResponse::json({{"errors", "Cette catégorie existe déjà."}}, 422));
        shop.click(shop.find<QWidget>(u"addCategorySheet"_s)->findChild<ui::Button *>());
        QTRY_COMPARE_BAR(shop.window.bar(), failureBar(u"Cette catégorie existe déjà."_s));
        QCOMPARE(shop.find<QLineEdit>(u"categoryNameField"_s)->text(), u"Outils"_s);
        // Still the first load alone: a refused category does not reload the list.
        QCOMPARE(shop.server.count("GET", categoriesPath), 1);
    }

    void categorySearch_data()
    {
        QTest::addColumn<Json>("categories");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        // True when the "no category" message is expected. This depends on the loaded list and not
        // on the search: a query without a match gives an empty list with the page still in its
        // Data state.
        QTest::addColumn<bool>("emptyText");
        // The null name and null description check that such entries are listed and searched
        // without trouble; the nameless one appears as a dash.
        const Json some = Json::array({{{"id", 1}, {"name", "Bois de chauffe"}, {"description", "Stères"}},
            {{"id", 2}, {"name", nullptr}, {"description", "Sans nom"}},
            {{"id", 3}, {"name", "Ciment"}, {"description", nullptr}}});
        QTest::newRow("no query lists all, a nameless one too")
            << some << QString() << QStringList {u"Bois de chauffe"_s, u"—"_s, u"Ciment"_s} << false;
        // "  BOIS " is searched as "bois" and compared without regard to case, so it finds "Bois
        // de chauffe". The nameless category drops out as soon as there is a query.
        QTest::newRow("trimmed and lower-cased") << some << u"  BOIS "_s << QStringList {u"Bois de chauffe"_s} << false;
        QTest::newRow("no match: an empty list, no message") << some << u"sable"_s << QStringList() << false;
        QTest::newRow("none at all") << Json::array() << QString() << QStringList() << true;
        QTest::newRow("none at all, while searching") << Json::array() << u"bois"_s << QStringList() << true;
    }
    void categorySearch()
    {
        QFETCH(Json, categories);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QFETCH(bool, emptyText);
        Shop shop;
        // Has to come before the page opens, since opening it loads the list.
        shop.server.backend.store().set(u"categories"_s, categories);
        shop.open(new ProductCategoriesPage);
        auto *body = shop.find<ui::AsyncValueView>(u"categoryBody"_s);
        // Once loading is over, the checks below need no retry, because the search filters the
        // loaded rows in place.
        QTRY_VERIFY(body->state() != ui::AsyncValueView::State::Loading);
        QTest::keyClicks(shop.find<QLineEdit>(u"categorySearchField"_s), query);
        QCOMPARE(shop.rowTexts(u"categoryList"_s), shown);
        QCOMPARE(body->state(), emptyText ? ui::AsyncValueView::State::Empty : ui::AsyncValueView::State::Data);
        if (emptyText)
            QCOMPARE(body->findChild<QLabel *>(u"emptyText"_s)->text(), u"Aucune catégorie déjà enregistré."_s);
        // The tester checks the model's consistency as it is constructed, here on the filtered
        // rows, and reports a breach as a test failure.
        QAbstractItemModelTester tester(
            shop.find<QListView>(u"categoryList"_s)->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void categoryPressChoosesOnlyInPickMode()
    {
        Shop shop;
        auto *plain = shop.open(new ProductCategoriesPage);
        QTRY_COMPARE(shop.rowTexts(u"categoryList"_s).size(), 2);
        // The same press as in chooseCategory(), but on a page opened outside pick mode: it must
        // stay on top.
        shop.clickRow(shop.find<QListView>(u"categoryList"_s), 0);
        QCOMPARE(shop.window.stack->top(), plain);

        // Reached from the shop home's menu, it is the plain list.
        shop.window.stack->replaceAll(new HomeStorePage);
        settle();
        shop.click(u"menuTile:Catégories"_s);
        auto *fromHome = qobject_cast<ProductCategoriesPage *>(shop.window.stack->top());
        QVERIFY(fromHome && !fromHome->isPicking());
    }

    void refusedSignInOffersToSignInAgain_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("offered");
        QTest::newRow("401") << 401 << u"Autorisation requière"_s << true;
        QTest::newRow("500") << 500
                             << u"Une erreur s'est produite, assurez-vous des informations saisies et réessayez!"_s
                             << false;
    }
    void refusedSignInOffersToSignInAgain()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(bool, offered);
        Shop shop;
        // Scripted before the page opens, so that its first load meets the given status.
        shop.server.backend.script(
            BackendMethod::Get, u"/shops/categories"_s, FakeResponse::json(Json::object(), status));
        shop.open(new ProductCategoriesPage);
        QTRY_COMPARE(shop.find<ui::AsyncValueView>(u"categoryBody"_s)->state(), ui::AsyncValueView::State::Error);
        QCOMPARE(shop.find<QLabel>(u"errorText"_s)->text(), u"Erreur: "_s + error);
        // The item is found in both rows of data and is merely hidden when it is not offered, so
        // the check is on its visibility.
        auto *again = shop.find(u"signInAgainItem"_s);
        QCOMPARE(again->isVisible(), offered);
        if (!offered)
            return;
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_product_categories_sign_in_again"_s).isEmpty());
        // Drained before the count is taken, so that a request still under way is not mistaken for
        // one sent by the sign-out.
        QVERIFY(shop.server.drain());
        const qsizetype before = shop.server.backend.requests().size();
        shop.click(again);
        QTRY_VERIFY(qobject_cast<LoginPage *>(shop.window.stack->top()));
        // A depth of 1 means the login page replaced the whole stack, so there is no way back to
        // the shop's pages.
        QCOMPARE(shop.window.stack->depth(), 1);
        QVERIFY(!awaitFor(UserNotifier::hasStoredSignIn()));
        // Signed out locally, nothing is sent: not the sign-out, not a reload of the categories the page watched
        // while it went, which would go without a token.
        QTest::qWait(100);
        // Joined into one string so that a failure prints the unexpected requests themselves; an
        // empty list joins to an empty string.
        QCOMPARE(shop.requestsFrom(before).join(u", "_s), QString());
    }

    void catalogueSearchAndBadges()
    {
        Shop shop;
        // Product 2 is the one on row 1. Its stock is changed before the page opens, so the first
        // load already brings 0.
        shop.server.backend.store().update(u"products"_s, 2, {{"qty_stock", 0}});
        shop.open(new ProductsPage);
        QTRY_COMPARE(shop.rowTexts(u"productGrid"_s), (QStringList {u"Riz parfumé 25 kg"_s, u"Clous 5 cm"_s}));
        QAbstractItemModel *model = shop.find<QListView>(u"productGrid"_s)->model();
        QCOMPARE(model->index(0, 0).data(ProductGridModel::StockRole), QVariant(qint64(40)));
        // Nothing in stock still shows its badge, 0.
        QCOMPARE(model->index(1, 0).data(ProductGridModel::StockRole), QVariant(qint64(0)));
        // An invalid variant and not a 0: the catalogue has no chosen quantity, and a 0 here would
        // be a value to show.
        QCOMPARE(model->index(1, 0).data(ProductGridModel::CountRole), QVariant());
        // The tester lives to the end of the test, so it also follows the model through the
        // searches and the reload below.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_products"_s).isEmpty());

        auto *search = shop.find<ui::SearchField>(u"productSearchField"_s);
        QTest::keyClicks(search, u"RIZ"_s);
        QCOMPARE(shop.rowTexts(u"productGrid"_s), QStringList {u"Riz parfumé 25 kg"_s});
        search->clear();
        // Clearing the search brings both products back at once, without a request to wait for.
        QCOMPARE(shop.rowTexts(u"productGrid"_s).size(), 2);
        QTest::keyClicks(search, u"Sable Fin"_s);
        auto *body = shop.find<ui::AsyncValueView>(u"productBody"_s);
        QCOMPARE(body->state(), ui::AsyncValueView::State::Empty);
        // The message quotes the query as it is searched, in lower case: "Sable Fin" appears as
        // "sable fin". Here a search without a match is the Empty state, whereas the category list
        // stays in Data.
        QCOMPARE(body->findChild<QLabel *>(u"emptyText"_s)->text(), u"Aucun résultat pour \"sable fin\""_s);

        shop.server.backend.store().set(u"products"_s, Json::array());
        shop.click(u"refreshButton"_s);
        search->clear();
        // With the query cleared, the two old products would be shown again, so Empty can hold
        // here only once the reloaded, empty list is in. The text then changes from "no result" to
        // "nothing recorded".
        QTRY_COMPARE(body->state(), ui::AsyncValueView::State::Empty);
        QCOMPARE(body->findChild<QLabel *>(u"emptyText"_s)->text(), u"Aucun article enregistré"_s);
    }

    void catalogueDetailsAreReadOnly()
    {
        Shop shop;
        // Takes the category away from the second product, to see how the details show a missing
        // one.
        shop.server.backend.store().update(u"products"_s, 2, {{"category_id", nullptr}});
        shop.open(new ProductsPage);
        QTRY_COMPARE(shop.rowTexts(u"productGrid"_s).size(), 2);
        shop.clickRow(shop.find<QListView>(u"productGrid"_s), 0);
        auto *sheet = shop.find(u"productDetailsSheet"_s);
        const auto value = [&](const QString &label) {
            auto *shown = sheet->findChild<QLabel *>(u"value:"_s + label);
            return shown ? shown->text() : u"<none>"_s;
        };
        QCOMPARE(value(u"Catégorie"_s), u"Alimentation"_s);
        QCOMPARE(value(u"Nom du produit"_s), u"Riz parfumé 25 kg"_s);
        QCOMPARE(value(u"Description"_s), u"Sac de 25 kg"_s);
        // Prices are shown with a decimal even when whole, as in "500.0", while the stock is shown
        // as a plain "40".
        QCOMPARE(value(u"Prix de transport"_s), u"500.0"_s);
        QCOMPARE(value(u"Prix d'achat"_s), u"12000.0"_s);
        QCOMPARE(value(u"Prix de vente"_s), u"14500.0"_s);
        QCOMPARE(value(u"Quantité en stock"_s), u"40"_s);
        // Nothing to type and nothing to save: the server has no way to change a product.
        QVERIFY(sheet->findChildren<QLineEdit *>().isEmpty());
        // Asking for the base class also catches push buttons, tool buttons and check boxes.
        QVERIFY(sheet->findChildren<QAbstractButton *>().isEmpty());
        QVERIFY(!saveScreenshot(*shop.window.window, u"views_store_product_details"_s).isEmpty());
        // The first sheet has to be gone before the second opens, because both have the same name
        // and the lookup could return the old one.
        ui::Overlay::closeAll(shop.window.window.get());
        settle();

        shop.clickRow(shop.find<QListView>(u"productGrid"_s), 1);
        sheet = shop.find(u"productDetailsSheet"_s);
        QCOMPARE(value(u"Catégorie"_s), u"—"_s);
        QCOMPARE(value(u"Description"_s), u"—"_s);
        QCOMPARE(value(u"Prix de transport"_s), u"100.0"_s);
    }

    void catalogueLoadFailureAndTheNewProductForm()
    {
        Shop shop;
        // The connection is dropped without an HTTP answer, which gives the connection text and
        // not one chosen by status. The route is written with its {id} placeholder, and the script
        // serves one request, so the refresh below succeeds.
        shop.server.backend.script(BackendMethod::Get, u"/shops/{id}/products"_s, FakeResponse::dropped());
        shop.open(new ProductsPage);
        auto *body = shop.find<ui::AsyncValueView>(u"productBody"_s);
        QTRY_COMPARE(body->state(), ui::AsyncValueView::State::Error);
        // This page puts a space before the colon, unlike "Erreur: " on the categories page; the
        // comparison is exact.
        QCOMPARE(body->findChild<QLabel *>(u"errorText"_s)->text(), u"Erreur : "_s + ApiTexts::connection);
        shop.click(u"refreshButton"_s);
        QTRY_COMPARE(body->state(), ui::AsyncValueView::State::Data);
        shop.click(u"addProductButton"_s);
        QVERIFY(qobject_cast<AddProductPage *>(shop.window.stack->top()));

        // The shop home's menu leads here too.
        shop.window.stack->replaceAll(new HomeStorePage);
        settle();
        shop.click(u"menuTile:Produits"_s);
        QVERIFY(qobject_cast<ProductsPage *>(shop.window.stack->top()));
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// here, after the class; without it the meta-object code would be missing at link time.
QTEST_MAIN(TestCatalogScreens)
#include "tst_catalog_screens.moc"
