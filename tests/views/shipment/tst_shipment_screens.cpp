// The shipment screens against the fake back end: the list and its search, the detail and what its status
// offers, the removal of a line, the quantity check on arrival with its request and reloads, and the main road
// from the list to a payment on the shipment's transaction.

#include "app/providers/shipment_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/services/bases/base_service.h"
#include "app/services/bases/request.h"
#include "app/views/shipment/add_shipment_page.h"
#include "app/views/shipment/shipment_detail_page.h"
#include "app/views/shipment/shipment_quantity_control_sheet.h"
#include "app/views/shipment/shipments_page.h"
#include "app/views/transaction/transaction_detail_page.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/button.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"
#include "support/fake_backend.h"
#include "support/screenshot.h"
#include "support/ui_testing.h"
#include "views/screen_testing.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;
using FakeMethod = FakeBackend::Method;

namespace {

// Qt Test cases that drive the pages with mouse and keys, then judge them by widgets found by
// object name, by model roles and by the requests the scripted server recorded. The free functions
// build JSON records and read back texts, colours and request paths. init() builds a new stage for
// a test, the test scripts an answer before the step that asks for it, and cleanup() tears the
// stage down. Results that depend on an answer come through the event loop, so they are awaited,
// and the request count is noted before an action to isolate what that action sent.
Json line(qint64 id, const char *type, qint64 departure, qint64 arrival, double price, qint64 difference = 0)
{
    // Only an "article" line carries an article object and only a "parcel" line a description; the
    // other field is an explicit JSON null, not a missing key. `difference` is not derived from
    // the two quantities, so a test can make them disagree on purpose.
    Json article
        = std::string(type) == "article" ? Json {{"id", id}, {"name", "Ciment " + std::to_string(id)}} : Json();
    return {{"id", id}, {"type", type}, {"description", std::string(type) == "parcel" ? Json("Colis") : Json()},
        {"article", article}, {"qty_departure", departure}, {"qty_arrival", arrival}, {"difference", difference},
        {"unit_price", price}};
}

Json shipment(qint64 id, Json fields)
{
    Json record = {{"id", id}, {"sheet_number", "F-" + std::to_string(id)}, {"status", "arrived"},
        {"loading_date", "2024-03-12"}, {"shipment_lines", Json::array({line(id * 10, "article", 10, 10, 1500)})},
        {"distributions", Json::array()}, {"transactions", Json::array()}};
    // Passing `{}` gives a JSON null, which has no items, so the defaults stay as they are.
    for (auto &[key, value] : fields.items())
        record[key] = value;
    return record;
}

// Takes the request count noted before an action as `from` and returns what was sent after it, as
// "GET /api/shipments". Comparing the whole list checks the order and also that nothing else was
// sent.
QStringList pathsSince(const QList<FakeRequest> &requests, qsizetype from)
{
    QStringList paths;
    for (qsizetype i = from; i < requests.size(); ++i)
        paths << QString::fromLatin1(requests[i].method) + u' ' + requests[i].path;
    return paths;
}

// Returns an empty string while there is no host, no bar or no label, so it can be polled with
// QTRY_COMPARE until the message appears.
QString barText(QWidget *window)
{
    auto *host = ui::MessageBarHost::find(window);
    QWidget *bar = host ? host->currentBar() : nullptr;
    auto *text = bar ? bar->findChild<QLabel *>(u"messageBarText"_s) : nullptr;
    return text ? text->text() : QString();
}

// Needs a bar on screen, as neither the host nor the bar is checked for null: call it after
// barText() has matched. The colour is sampled 6 pixels from the left edge at mid-height.
QColor barBackground(QWidget *window)
{
    QWidget *bar = ui::MessageBarHost::find(window)->currentBar();
    return bar->grab().toImage().pixelColor(6, bar->height() / 2);
}

// Returns the first widget of that name that is really on screen, or null. findChild() alone also
// returns hidden widgets, and isVisible() is false when a parent is hidden too. A null name
// matches any widget of type T.
template<class T = QWidget> T *visible(QWidget *root, const QString &name)
{
    for (T *widget : root->findChildren<T *>(name))
        if (widget->isVisible())
            return widget;
    return nullptr;
}

/** The texts of the labels shown inside the widget, in the order of the widget tree. */
QStringList visibleTexts(QWidget *root)
{
    // Hidden and empty labels are left out, so the joined result can serve as a readable failure
    // message.
    QStringList texts;
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

// Reads the model the view is using, so while a search is active only the rows that pass it are
// returned, in display order.
QStringList rowTitles(QListView *list)
{
    QStringList titles;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        titles << list->model()->index(row, 0).data().toString();
    return titles;
}

} // namespace

// Qt Test runs each private slot as a test, except the set-up and tear-down slots and those ending
// in `_data`, which fill the table for the test of the same name. init() and cleanup() run around
// every table row, so no row sees the pages or scripts of another.
class TestShipmentScreens : public QObject
{
    Q_OBJECT

    // The shared set-up: the back end and a scope of their own, then the window over its stack.
    std::unique_ptr<screentesting::Stage> _stage;
    // This pointer and the two below are borrowed from `_stage`: init() sets them again for each
    // test and they dangle once cleanup() has reset the stage. Tests must not delete them.
    FakeBackend *_backend = nullptr;
    QWidget *_window = nullptr;
    ui::NavigationStack *_stack = nullptr;

    // Pushes the page and lets pending events run, so that layout is done before a test looks for
    // widgets or computes click positions. It does not wait for server answers; callers do that
    // themselves.
    void open(QWidget *page)
    {
        _stack->pushPage(page);
        uitesting::settle();
    }

    // Sets the answer to GET /shipments, wrapped in the "shipments" key. Call it before the page
    // that loads the list is opened; calling it again later changes what the next reload receives.
    void scriptShipments(const Json &shipments)
    {
        _backend->script(FakeMethod::Get, u"/shipments"_s, FakeResponse::json({{"shipments", shipments}}));
    }

    // Opens the detail of a record that is the only shipment on the server, and returns once its
    // header card is there. The record must hold an integer "id". Callers check the result with
    // QVERIFY before using it.
    ShipmentDetailPage *openDetail(const Json &record)
    {
        scriptShipments(Json::array({record}));
        // The shell starts the transaction list with its tabs; so do the tests, so that a reload is one request.
        [] {
            // QTRY_VERIFY leaves its function with a plain `return;`, which does not compile in a
            // function returning a pointer, hence the void lambda. On a timeout only the lambda is
            // left, with the failure already recorded.
            QTRY_VERIFY(!transactionProvider().state().isLoading());
        }();
        auto *page = new ShipmentDetailPage(record["id"].get<qint64>());
        open(page);
        // Null when the page never shows its record: the caller stops at its QVERIFY.
        return uitesting::findOrFail(page, u"headerCard"_s) ? page : nullptr;
    }

    // Searches the whole window, so it works whichever page holds the list, and gives null when
    // none does.
    QListView *shownList()
    {
        auto *list = _window->findChild<QListView *>(u"shipmentList"_s);
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends QStandardPaths locations to test directories, so that the run does not read or
        // write the user's own application data.
        QStandardPaths::setTestModeEnabled(true);
        // The screens draw their cards, dividers and tones through the application style sheet.
        ui::applyTheme(*qApp);
    }

    // Runs before each test and each table row. The warning check is armed before the stage is
    // built, so that the set-up is covered as well.
    void init()
    {
        uitesting::failOnAnyWarning();
        _stage = std::make_unique<screentesting::Stage>(QSize(480, 860));
        _backend = &_stage->server.backend;
        _window = _stage->screen.window.get();
        _stack = _stage->screen.stack;
    }

    // The stage goes first, because its own window would otherwise count as one left over. What
    // remains after that is a window some page failed to close.
    void cleanup()
    {
        _stage.reset();
        QVERIFY(uitesting::noWindowLeft());
    }

    void listSearch_data()
    {
        // `emptyText` does double duty: a null string means that rows are expected, while any text
        // means the Empty state with that text shown. "Fiche12.03" is the title of the second
        // record, which has no sheet number and is named from its loading date, 2024-03-12.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("nothing typed: the holder's order")
            << u""_s << QStringList {u"F-1"_s, u"Fiche12.03"_s, u"X 9"_s} << QString();
        QTest::newRow("capitals find a lower-case plate") << u"AB12"_s << QStringList {u"F-1"_s} << QString();
        // "X 9" matches by its blank. "Camion loué" holds a blank too, yet its row must not
        // appear, because that field is not searched.
        QTest::newRow("a blank is searched, not trimmed") << u" "_s << QStringList {u"X 9"_s} << QString();
        QTest::newRow("the free-text vehicle is not searched")
            << u"camion"_s << QStringList() << u"Aucun résultat pour \"camion\""_s;
        QTest::newRow("sheet numbers are searched") << u"x"_s << QStringList {u"X 9"_s} << QString();
    }

    void listSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, titles);
        QFETCH(QString, emptyText);
        // One record for each case: a lower-case plate, a shipment with neither sheet number nor
        // plate but with free vehicle text, and a sheet number containing a blank.
        scriptShipments(Json::array({shipment(1, {{"vehicle", {{"id", 1}, {"plate_number", "ab12-CI"}}}}),
            shipment(2, {{"sheet_number", nullptr}, {"vehicle_info", "Camion loué"}}),
            shipment(3, {{"sheet_number", "X 9"}, {"vehicle", {{"id", 2}, {"plate_number", "ZZ-1"}}}})}));
        auto *page = new ShipmentsPage;
        open(page);
        auto *list = shownList();
        // The rows come from the server, so the load must be in before anything is typed or the
        // model tester is attached.
        QTRY_COMPARE(list->model()->rowCount(), 3);
        // Watches the model through the rest of the test and turns any inconsistent row signal or
        // index into a test failure, which the title comparisons alone would not reveal.
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto *search = page->findChild<ui::SearchField *>(u"searchField"_s);
        // Keys are sent one by one, so the filter passes through each prefix, as with "A", "AB",
        // "AB1", "AB12", and not only through the final text. An empty text sends no key.
        QTest::keyClicks(search, typed);
        // The page keeps the query in lower case but does not trim it, so the single blank
        // survives.
        QCOMPARE(page->query(), typed.toLower());
        QCOMPARE(rowTitles(list), titles);
        auto *area = page->findChild<ui::AsyncValueView *>(u"shipmentListArea"_s);
        QCOMPARE(area->state() == ui::AsyncValueView::State::Empty, !emptyText.isEmpty());
        if (!emptyText.isEmpty())
            QVERIFY2(visibleTexts(area).contains(emptyText), qPrintable(visibleTexts(area).join(u" | "_s)));
        // The clear button gives the whole list back.
        search->clearAction()->trigger();
        QCOMPARE(page->query(), QString());
        QCOMPARE(list->model()->rowCount(), 3);
    }

    void searchFollowsEditsAndReloads()
    {
        // Each step is searched against the whole list: a shorter or different query gives rows back, accented
        // capitals are found in lower case, and a reload is searched with its own plates.
        scriptShipments(Json::array({shipment(1, {{"vehicle", {{"id", 1}, {"plate_number", "AB12-CI"}}}}),
            shipment(2, {{"vehicle", {{"id", 2}, {"plate_number", "ÉTÉ-7"}}}}),
            shipment(3, {{"sheet_number", "X 9"}, {"vehicle", {{"id", 3}, {"plate_number", "ZZ-1"}}}})}));
        auto *page = new ShipmentsPage;
        open(page);
        auto *list = shownList();
        QTRY_COMPARE(list->model()->rowCount(), 3);
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto *search = page->findChild<ui::SearchField *>(u"searchField"_s);

        // "F-1X" matches nothing. One backspace leaves "F-1", which finds one row, and two more
        // leave "F-", which finds F-1 and F-2 but not "X 9". Rows must therefore come back as the
        // query gets shorter.
        QTest::keyClicks(search, u"F-1X"_s);
        QCOMPARE(rowTitles(list), QStringList());
        QTest::keyClick(search, Qt::Key_Backspace);
        QCOMPARE(rowTitles(list), QStringList {u"F-1"_s});
        QTest::keyClick(search, Qt::Key_Backspace);
        QTest::keyClick(search, Qt::Key_Backspace);
        QCOMPARE(rowTitles(list), (QStringList {u"F-1"_s, u"F-2"_s}));
        // Replaces the text in one step, without keys, so the filter must follow text changes and
        // not only typing.
        search->setText(u"ÉT"_s);
        QCOMPARE(rowTitles(list), QStringList {u"F-2"_s});

        // The reloaded list swaps the outcome while "ÉT" stays in the field: shipment 3 now has
        // the plate "Été-3" and matches, and shipment 2 has lost its accented plate and must drop
        // out.
        scriptShipments(
            Json::array({shipment(3, {{"sheet_number", "X 9"}, {"vehicle", {{"id", 3}, {"plate_number", "Été-3"}}}}),
                shipment(2, {{"vehicle", {{"id", 2}, {"plate_number", "AB-7"}}}})}));
        // Waits for the reload to finish, so the next comparison can be made once, without
        // retrying.
        uitesting::awaitFor(shipmentProvider().getAllShipments());
        QCOMPARE(rowTitles(list), QStringList {u"X 9"_s});
    }

    void rowsShowReferenceDriverVehicleAndServerDifference()
    {
        // The first record has no sheet number and no date, a driver whose name is null, and
        // quantities 10 and 12 with a server difference of 0. The second has equal quantities but
        // a server difference of -2.
        scriptShipments(Json::array(
            {shipment(1,
                 {{"sheet_number", nullptr}, {"loading_date", nullptr}, {"driver", {{"id", 1}, {"name", nullptr}}},
                     {"driver_info", "Moussa"}, {"shipment_lines", Json::array({line(1, "article", 10, 12, 0, 0)})}}),
                shipment(2, {{"shipment_lines", Json::array({line(2, "article", 10, 10, 0, -2)})}})}));
        open(new ShipmentsPage);
        auto *list = shownList();
        QTRY_COMPARE(list->model()->rowCount(), 2);
        const QModelIndex first = list->model()->index(0, 0);
        // With neither sheet number nor date the title ends in a dash. The driver's null name
        // falls back to the free text "Moussa", and the absent vehicle becomes a dash in the same
        // subtitle.
        QCOMPARE(first.data().toString(), u"Fiche—"_s);
        QCOMPARE(first.data(Qt::UserRole + 1).toString(), u"Moussa · —"_s);
        QCOMPARE(first.data(Qt::UserRole + 2).toString(), u"—"_s);
        // Quantities that differ do not mark a row; the server's difference does.
        QCOMPARE(first.data(Qt::UserRole + 3).toBool(), false);
        QCOMPARE(list->model()->index(1, 0).data(Qt::UserRole + 3).toBool(), true);
    }

    void everyRowShowsItsTruckBadge()
    {
        // Thirty rows are more than the window can show, so the list really scrolls in the second
        // pass below.
        Json shipments = Json::array();
        for (int id = 1; id <= 30; ++id)
            shipments.push_back(shipment(id, {}));
        scriptShipments(shipments);
        open(new ShipmentsPage);
        auto *list = shownList();
        QTRY_COMPARE(list->model()->rowCount(), 30);
        // The badge is painted once and copied into each row: every row, scrolled or not, shows the tinted disc
        // at its own place, on the white of the row.
        const QColor tint = ui::withAlpha(ui::color::brandGreen, 0.1);
        // Blends one colour channel by hand, as painting a translucent colour over an opaque one
        // does. With an alpha of 0.1, an ink value of 105 over 255 gives 229.5 + 10.5 = 240.
        const auto over = [&](int white, int ink) {
            return qRound(white * (1 - tint.alphaF()) + ink * tint.alphaF());
        };
        const QColor disc(over(ui::color::white.red(), tint.red()), over(ui::color::white.green(), tint.green()),
            over(ui::color::white.blue(), tint.blue()));
        // Allows a gap of 2 on each channel, since the painter and the formula above may round
        // differently.
        const auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
                && std::abs(a.blue() - b.blue()) <= 2;
        };
        // The first pass looks at the list as opened, the second after scrolling, where the rows
        // sit at other offsets and a badge drawn at a wrong position would show.
        for (const int scrolled : {0, 100}) {
            list->verticalScrollBar()->setValue(scrolled);
            uitesting::settle();
            // From the window: the list lets the page's white show through.
            QWidget *viewport = list->viewport();
            // mapTo() turns the viewport's origin into window coordinates, so the grabbed image
            // starts at the viewport's corner and visualRect() values can be used on it directly.
            const QImage shown
                = _window->grab(QRect(viewport->mapTo(_window, QPoint(0, 0)), viewport->size())).toImage();
            int rows = 0;
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QRect rect = list->visualRect(list->model()->index(row, 0));
                // Rows cut by an edge are skipped, as their centre may lie outside the image.
                // QRect::bottom() is the last row of pixels inside the rectangle, so a value equal
                // to the image height is already out, hence `>=`.
                if (rect.top() < 0 || rect.bottom() >= shown.height())
                    continue;
                ++rows;
                const int y = rect.center().y();
                // At the row's mid-height, x = 16 + 6 = 22 falls inside the disc and x = 8 to the
                // left of it. Checking both shows that the disc is there and that it has not
                // spread or shifted over the margin.
                QVERIFY2(near(shown.pixelColor(16 + 6, y), disc), qPrintable(u"row %1"_s.arg(row)));
                QVERIFY2(near(shown.pixelColor(8, y), ui::color::white), qPrintable(u"row %1"_s.arg(row)));
            }
            // Without this the test would pass if every row had been skipped.
            QVERIFY(rows >= 5);
        }
    }

    // Checks both outcomes on one page: first an empty answer, then a failed refresh, which must
    // replace the Empty state with the Error state.
    void emptyAndFailedLists()
    {
        scriptShipments(Json::array());
        auto *page = new ShipmentsPage;
        open(page);
        auto *area = page->findChild<ui::AsyncValueView *>(u"shipmentListArea"_s);
        QTRY_COMPARE(area->state(), ui::AsyncValueView::State::Empty);
        // The null name accepts any label, so this only asks that something is shown; the loop
        // below looks for the exact text.
        QVERIFY(visible<QLabel>(area, QString()));
        bool saysEmpty = false;
        for (QLabel *label : area->findChildren<QLabel *>())
            saysEmpty = saysEmpty || (label->isVisible() && label->text() == u"Aucun chargement enregistré");
        QVERIFY(saysEmpty);

        // Scripted only after the empty list has been shown, so the first load succeeds and the
        // refresh receives the 500.
        _backend->script(FakeMethod::Get, u"/shipments"_s, FakeResponse::json(Json::object(), 500));
        QTest::mouseClick(page->findChild<QWidget *>(u"refreshButton"_s), Qt::LeftButton);
        QTRY_COMPARE(area->state(), ui::AsyncValueView::State::Error);
        bool saysError = false;
        for (QLabel *label : area->findChildren<QLabel *>())
            saysError = saysError || (label->isVisible() && label->text().startsWith(u"Erreur : "));
        QVERIFY(saysError);
    }

    void aTapOpensTheDetailOfTheShipment()
    {
        scriptShipments(Json::array({shipment(7, {})}));
        open(new ShipmentsPage);
        auto *list = shownList();
        QTRY_COMPARE(list->model()->rowCount(), 1);
        // visualRect() gives viewport coordinates, so the click must go to the viewport and not to
        // the list itself. The page is pushed while the click is handled, which is why the next
        // line reads the stack without waiting.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        auto *detail = qobject_cast<ShipmentDetailPage *>(_stack->top());
        QVERIFY(detail);
        QCOMPARE(detail->shipmentId(), 7);
    }

    // The button must be usable with no shipment at all. The cast gives null for any other page
    // type, so the check covers which screen was opened.
    void plusOpensTheNewShipmentScreen()
    {
        scriptShipments(Json::array());
        open(new ShipmentsPage);
        QTest::mouseClick(_window->findChild<QAbstractButton *>(u"addShipmentButton"_s), Qt::LeftButton);
        QVERIFY(qobject_cast<AddShipmentPage *>(_stack->top()));
    }

    void statusDecidesWhatTheDetailOffers_data()
    {
        // An empty `bottomAction` means the button is hidden, and `bottomEnabled` is then not
        // looked at. `editable` covers both the button that adds lines and the remove flag on each
        // line.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("bottomAction");
        QTest::addColumn<bool>("bottomEnabled");
        QTest::addColumn<bool>("editable");
        QTest::newRow("arrived") << u"arrived"_s << true << u"Arrivé — à contrôler"_s << u"Contrôler les quantités"_s
                                 << true << true;
        // With no line to check, the button stays visible but disabled, and lines cannot be added
        // here either.
        QTest::newRow("arrived without lines")
            << u"arrived"_s << false << u"Arrivé — à contrôler"_s << u"Contrôler les quantités"_s << false << false;
        QTest::newRow("checked") << u"checked"_s << true << u"Contrôlé"_s << u"Faire la répartition"_s << true << true;
        // "checked" and "controlled" share the same pill and the same action; they differ only in
        // that the lines of a "controlled" shipment can no longer be edited.
        QTest::newRow("controlled") << u"controlled"_s << true << u"Contrôlé"_s << u"Faire la répartition"_s << true
                                    << false;
        QTest::newRow("distributed") << u"distributed"_s << true << u"Distribué"_s << QString() << false << false;
        QTest::newRow("on the way: the key itself")
            << u"on_the_way"_s << true << u"on_the_way"_s << QString() << false << false;
    }

    void statusDecidesWhatTheDetailOffers()
    {
        QFETCH(QString, status);
        QFETCH(bool, withLines);
        QFETCH(QString, pill);
        QFETCH(QString, bottomAction);
        QFETCH(bool, bottomEnabled);
        QFETCH(bool, editable);
        auto *page = openDetail(shipment(1,
            {{"status", status.toStdString()},
                {"shipment_lines",
                    withLines ? Json::array({line(1, "article", 10, 10, 1500), line(2, "parcel", 1, 1, 0)})
                              : Json::array()}}));
        QVERIFY(page);
        QCOMPARE(page->findChild<QLabel *>(u"statusPill"_s)->text(), pill);
        auto *bottom = page->findChild<ui::Button *>(u"bottomAction"_s);
        // The bottom button exists in every state and is merely hidden, so its visibility is
        // tested. The add button and the "no lines" text are instead absent from the page when
        // they do not apply, so those are tested for null.
        QCOMPARE(bottom->isVisible(), !bottomAction.isEmpty());
        if (!bottomAction.isEmpty()) {
            QCOMPARE(bottom->text(), bottomAction);
            QCOMPARE(bottom->isEnabled(), bottomEnabled);
        }
        QCOMPARE(page->findChild<QWidget *>(u"addLinesButton"_s) != nullptr, editable);
        QCOMPARE(page->findChild<QLabel *>(u"noLines"_s) != nullptr, !withLines);
        if (withLines) {
            auto *lines = page->findChild<QListView *>(u"lineList"_s);
            QAbstractItemModelTester tester(lines->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            // Role `Qt::UserRole + 4` tells whether a line may be removed, and both the article
            // and the parcel line must follow the status.
            for (int row = 0; row < lines->model()->rowCount(); ++row)
                QCOMPARE(lines->model()->index(row, 0).data(Qt::UserRole + 4).toBool(), editable);
        }
    }

    void headerShowsThePaymentState_data()
    {
        // The state follows amount minus paid amount: 100000 - 40000 leaves 60000 to pay, while 0
        // - 0 and 100 - 150 leave nothing and count as settled. With no transaction the page
        // claims neither, so both flags are false.
        QTest::addColumn<Json>("transactions");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("remainingShown");
        QTest::addColumn<bool>("addPayment");
        QTest::addColumn<bool>("settled");
        QTest::newRow("no transaction") << Json::array() << u"Transaction non disponible"_s << false << false << false;
        QTest::newRow("nothing due counts as paid") << Json::array({{{"id", 5}, {"amount", 0}, {"paid_amount", 0}}})
                                                    << u"Paiement soldé"_s << false << false << true;
        QTest::newRow("money owed") << Json::array({{{"id", 5}, {"amount", 100000}, {"paid_amount", 40000}}})
                                    << u"Paiement en attente"_s << true << true << false;
        QTest::newRow("overpaid counts as paid") << Json::array({{{"id", 5}, {"amount", 100}, {"paid_amount", 150}}})
                                                 << u"Paiement soldé"_s << false << false << true;
    }

    void headerShowsThePaymentState()
    {
        QFETCH(Json, transactions);
        QFETCH(QString, state);
        QFETCH(bool, remainingShown);
        QFETCH(bool, addPayment);
        QFETCH(bool, settled);
        auto *page = openDetail(shipment(1, {{"transactions", transactions}}));
        QVERIFY(page);
        QCOMPARE(page->findChild<QLabel *>(u"paymentState"_s)->text(), state);
        auto *remaining = page->findChild<QLabel *>(u"amount:Reste à payer"_s);
        QCOMPARE(remaining != nullptr, remainingShown);
        // The fixed amount is enough, because only the "money owed" row of the table shows a
        // remainder.
        if (remaining)
            QCOMPARE(remaining->text(), u"60000 FCFA"_s);
        QCOMPARE(page->findChild<QWidget *>(u"addPaymentButton"_s) != nullptr, addPayment);
        QCOMPARE(page->findChild<QWidget *>(u"settledBand"_s) != nullptr, settled);
        QCOMPARE(page->findChild<QWidget *>(u"paymentBox"_s) != nullptr, !transactions.empty());
    }

    void lineCardsShowPriceEstimateAndDifference()
    {
        // All three lines leave the server's `difference` at 0, so the texts expected below can
        // only come from the quantities: 13 - 10 = +3 and 8 - 10 = -2. The list page does the
        // opposite and follows the server's field.
        auto *page = openDetail(shipment(1,
            {{"shipment_lines",
                 Json::array(
                     {line(1, "parcel", 1, 1, 0), line(2, "article", 10, 13, 0), line(3, "parcel", 10, 8, 1500)})},
                {"distributions",
                    Json::array({{{"id", 4}, {"status", "in_progress"}, {"distribution_date", "2024-03-15"}}})}}));
        QVERIFY(page);
        auto *model = page->findChild<QListView *>(u"lineList"_s)->model();
        const auto at = [model](int row, int role) {
            return model->index(row, 0).data(role);
        };
        QCOMPARE(at(0, Qt::DisplayRole).toString(), u"Colis"_s);
        QCOMPARE(at(0, Qt::UserRole + 1).toString(), QString());
        // Role `Qt::UserRole + 5` is set only for the parcel without a price. An article at price
        // 0 and a parcel priced at 1500 both leave it off.
        QCOMPARE(at(0, Qt::UserRole + 5).toBool(), true);
        QCOMPARE(at(1, Qt::UserRole + 5).toBool(), false);
        QCOMPARE(at(1, Qt::UserRole + 6).toString(), u"Différence : +3"_s);
        QCOMPARE(at(2, Qt::UserRole + 1).toString(), u"PU : 1500 FCFA"_s);
        QCOMPARE(at(2, Qt::UserRole + 5).toBool(), false);
        QCOMPARE(at(2, Qt::UserRole + 6).toString(), u"Différence : -2"_s);
        // Equal quantities give an empty text and not a difference of 0.
        QCOMPARE(at(0, Qt::UserRole + 6).toString(), QString());
        QCOMPARE(page->findChild<QLabel *>(u"distributionStatus"_s)->text(), u"Distribution en cours"_s);
        QCOMPARE(page->findChild<QLabel *>(u"distributionDate"_s)->text(), u"Répartition : 15-03-2024"_s);
        QCOMPARE(page->findChild<QLabel *>(u"shipmentReference"_s)->text(), u"F-1"_s);
        QCOMPARE(page->findChild<QLabel *>(u"info:Véhicule"_s)->text(), u"—"_s);
        // The helper returns an empty string on failure, so a screenshot that could not be saved
        // fails the test.
        QVERIFY(!saveScreenshot(*_window, u"shipment_detail"_s).isEmpty());
    }

    // An id the loaded list does not hold must say so, not spin for ever.
    void notFoundOnceTheListHasNoSuchShipment()
    {
        scriptShipments(Json::array({shipment(1, {})}));
        // Built directly and not through openDetail(), which waits for a header card that never
        // comes here.
        auto *page = new ShipmentDetailPage(99);
        open(page);
        // The list must have arrived first: before that, an unknown id only means that the answer
        // is still on its way.
        QTRY_VERIFY(shipmentProvider().state().valueOrNull());
        QTRY_VERIFY(visible(page, u"emptyText"_s));
        QCOMPARE(page->findChild<QLabel *>(u"emptyText"_s)->text(), u"Chargement introuvable."_s);
        QVERIFY(!visible(page, u"loadingSpinner"_s));
        QVERIFY(!page->findChild<ui::Button *>(u"bottomAction"_s)->isVisible());
    }

    void removeLine_data()
    {
        // `reloads` lists the requests expected after the DELETE, in order. It also tells the test
        // which outcome it is in: an empty list means the refusal.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("reloads");
        QTest::newRow("accepted: reloads, then the server's message")
            << FakeResponse::json({{"message", "Ligne supprimée."}}) << u"Ligne supprimée."_s
            << QStringList {u"GET /api/shipments"_s, u"GET /api/transactions"_s};
        // A refusal used to show nothing: the user must read why the line stays.
        QTest::newRow("refused: the server's text, nothing reloaded")
            << FakeResponse::message(u"Impossible de supprimer une ligne de ce chargement."_s, 442)
            << u"Impossible de supprimer une ligne de ce chargement."_s << QStringList();
    }

    void removeLine()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QFETCH(QStringList, reloads);
        auto *page = openDetail(shipment(1, {}));
        QVERIFY(page);
        auto *list = page->findChild<QListView *>(u"lineList"_s);
        // The click is worked out from the row's rectangle because the icon is painted by the list
        // and is no widget that could be found by name.
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // The remove icon sits at the card's top right corner.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.right() - 26, row.top() + 6 + 24));
        QPointer<ui::Button> confirm;
        // The extra parentheses keep the assignment a single macro argument and make its result
        // the condition, so the lookup is repeated until the dialog exists.
        QTRY_VERIFY((confirm = _window->findChild<ui::Button *>(u"confirmButton"_s)));
        QCOMPARE(confirm->text(), u"Supprimer"_s);
        _backend->script(FakeMethod::Delete, u"/shipments/1/lines/10"_s, answer);
        const qsizetype before = _backend->requests().size();
        // Late answers to the page's own loads would otherwise be counted below and end the wait
        // too early.
        QTRY_COMPARE(_backend->answered(), int(before)); // the page's loads are all in
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(barText(_window), message);
        // One answer for the DELETE plus one for each reload: `before` + 3 when accepted, `before`
        // + 1 when refused. Once they are in, the list of paths can be compared a single time.
        QVERIFY(_backend->waitForAnswered(int(before) + 1 + int(reloads.size())));
        QCOMPARE(
            pathsSince(_backend->requests(), before), QStringList {u"DELETE /api/shipments/1/lines/10"_s} + reloads);
        if (reloads.isEmpty()) {
            QCOMPARE(screentesting::shownBarOf(_window), screentesting::failureBar(message));
            // After a refusal the user stays on the same page, with the failure bar over it.
            QCOMPARE(_stack->top(), static_cast<QWidget *>(page));
        } else {
            QCOMPARE(barBackground(_window), ui::color::green);
        }
    }

    // An empty optional stands for a text that is no quantity, which must stay distinct from a
    // valid 0. The last two rows sit on either side of the largest signed 64-bit value:
    // 9223372036854775807 is accepted and one more is refused, not wrapped.
    void receivedQuantityParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("quantity");
        QTest::newRow("blanks around") << u" 12 "_s << std::optional<qint64>(12);
        QTest::newRow("plus sign") << u"+7"_s << std::optional<qint64>(7);
        QTest::newRow("leading zeros") << u"007"_s << std::optional<qint64>(7);
        QTest::newRow("zero is valid") << u"0"_s << std::optional<qint64>(0);
        QTest::newRow("empty") << u""_s << std::optional<qint64>();
        QTest::newRow("decimal") << u"12.5"_s << std::optional<qint64>();
        QTest::newRow("inner blank") << u"1 000"_s << std::optional<qint64>();
        QTest::newRow("letters") << u"12a"_s << std::optional<qint64>();
        QTest::newRow("negative") << u"-1"_s << std::optional<qint64>();
        QTest::newRow("beyond 64 bits") << u"9223372036854775808"_s << std::optional<qint64>();
        QTest::newRow("largest") << u"9223372036854775807"_s << std::optional<qint64>(9223372036854775807LL);
    }

    void receivedQuantityParsing()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, quantity);
        QCOMPARE(parseReceivedQuantity(text), quantity);
    }

    void quantityCheckWithoutDifferencesSendsAtOnce()
    {
        // Ten units left and the arrival is still 0, so the sheet opens with a difference that the
        // "all received" button then removes.
        auto *page = openDetail(shipment(1, {{"shipment_lines", Json::array({line(3, "article", 10, 0, 1500)})}}));
        QVERIFY(page);
        QTest::mouseClick(page->findChild<ui::Button *>(u"bottomAction"_s), Qt::LeftButton);
        QWidget *sheet = nullptr;
        // The sheet is looked for in the window and not in the page, since it is shown over the
        // page.
        QTRY_VERIFY((sheet = _window->findChild<ShipmentQuantityControlSheet *>()));
        auto *quantities = uitesting::findOrFail<QAbstractItemView>(sheet, u"quantityLines"_s);
        QVERIFY(quantities);
        // The check QAbstractItemModelTester starts with; the tester itself would fail on it at every change.
        QCOMPARE(quantities->model()->flags(QModelIndex()), Qt::ItemFlags());
        auto *field = sheet->findChild<QLineEdit *>(u"receivedQuantityField"_s);
        QCOMPARE(field->text(), u"0"_s); // never checked: it opens on 0, which differs
        QVERIFY(visible(sheet, u"differencesWarning"_s));
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"allReceivedButton"_s), Qt::LeftButton);
        // The button copies the departure quantity, 10, into the field, and the warning disappears
        // with the last difference.
        QCOMPARE(field->text(), u"10"_s);
        QVERIFY(!visible(sheet, u"differencesWarning"_s));
        _backend->script(FakeMethod::Post, u"/shipments/1/lines/validate"_s, FakeResponse::json({{"message", "ok"}}));
        const qsizetype before = _backend->requests().size();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"validateQuantitiesButton"_s), Qt::LeftButton);
        QTRY_COMPARE(barText(_window), u"Toutes les quantités ont été validées."_s);
        QCOMPARE(barBackground(_window), QColor(0x3B, 0x6D, 0x11));
        QVERIFY(!_window->findChild<QWidget *>(u"differencesDialog"_s));
        // The full list is compared, so the check must be sent exactly once and be followed by one
        // reload of each list, shipments first.
        QTRY_COMPARE(pathsSince(_backend->requests(), before),
            (QStringList {
                u"POST /api/shipments/1/lines/validate"_s, u"GET /api/shipments"_s, u"GET /api/transactions"_s}));
        // Comparing the dumped text fixes the key names, their order and the types. "force" is
        // true even though nothing differs.
        QCOMPARE(_backend->requests()[before].json().dump(),
            R"({"validate_all":true,"lines":[{"id":3,"qty_arrival":10}],"force":true})");
    }

    void invalidEntriesAndCancelledDifferencesSendNothing()
    {
        // Both lines start with a difference, 7 for 10 and 0 for 5, which gives the count of 2 in
        // the warning.
        auto *page = openDetail(shipment(
            1, {{"shipment_lines", Json::array({line(1, "article", 10, 7, 1500), line(2, "article", 5, 0, 1500)})}}));
        QVERIFY(page);
        QTest::mouseClick(page->findChild<ui::Button *>(u"bottomAction"_s), Qt::LeftButton);
        QWidget *sheet = nullptr;
        QTRY_VERIFY((sheet = _window->findChild<ShipmentQuantityControlSheet *>()));
        const auto fields = sheet->findChildren<QLineEdit *>(u"receivedQuantityField"_s);
        QCOMPARE(fields.size(), 2);
        auto *validate = sheet->findChild<ui::Button *>(u"validateQuantitiesButton"_s);
        QCOMPARE(sheet->findChild<QLabel *>(u"differencesWarning"_s)->text(), u"⚠ 2 différence(s)"_s);
        fields[0]->selectAll();
        // Typing over the selection replaces the old value. "12.5" is no whole number, so the
        // button is disabled, and "12" enables it again although it differs from the 10 sent: a
        // difference is allowed, an unreadable entry is not.
        QTest::keyClicks(fields[0], u"12.5"_s);
        QVERIFY(!validate->isEnabled());
        fields[0]->selectAll();
        QTest::keyClicks(fields[0], u"12"_s);
        QVERIFY(validate->isEnabled());
        QVERIFY(!saveScreenshot(*_window, u"quantity_check_sheet"_s).isEmpty());
        const qsizetype before = _backend->requests().size();
        QTest::mouseClick(validate, Qt::LeftButton);
        QPointer<QWidget> dialog;
        QTRY_VERIFY((dialog = _window->findChild<QWidget *>(u"differencesDialog"_s)));
        QVERIFY(dialog->findChild<QLabel *>(u"dialogText"_s)->text().startsWith(u"2 ligne(s) ont une quantité"_s));
        QTest::mouseClick(dialog->findChild<ui::Button *>(u"cancelButton"_s), Qt::LeftButton);
        // The QPointer turns null when the dialog is destroyed, so this waits for its deletion and
        // not just for it to be hidden.
        QTRY_VERIFY(!dialog);
        // A request would leave at once: a few turns of the loop in which none does show that none is sent.
        QTest::qWait(50);
        QCOMPARE(_backend->requests().size(), before);
        // Cancelling returns to the open sheet with the typed value kept, ready to be sent again.
        QCOMPARE(fields[0]->text(), u"12"_s);
        QVERIFY(validate->isEnabled());
    }

    void aRefusedCheckKeepsTheSheetAndItsEntries()
    {
        // The default line has 10 sent and 10 received, so no confirmation dialog comes between
        // the button and the request.
        auto *page = openDetail(shipment(1, {}));
        QVERIFY(page);
        QTest::mouseClick(page->findChild<ui::Button *>(u"bottomAction"_s), Qt::LeftButton);
        QPointer<QWidget> sheet;
        QTRY_VERIFY((sheet = _window->findChild<ShipmentQuantityControlSheet *>()));
        _backend->script(FakeMethod::Post, u"/shipments/1/lines/validate"_s,
            FakeResponse::message(u"Seul un chargement arrivé peut être contrôlé."_s, 422));
        const qsizetype before = _backend->requests().size();
        QTRY_COMPARE(_backend->answered(), int(before)); // the page's loads are all in
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"validateQuantitiesButton"_s), Qt::LeftButton);
        QTRY_COMPARE(barText(_window), u"Seul un chargement arrivé peut être contrôlé."_s);
        QCOMPARE(screentesting::shownBarOf(_window),
            screentesting::failureBar(u"Seul un chargement arrivé peut être contrôlé."_s));
        // `sheet` is a QPointer: still being set proves that the refusal did not close and delete
        // the sheet.
        QVERIFY(sheet);
        QVERIFY(sheet->findChild<ui::Button *>(u"validateQuantitiesButton"_s)->isEnabled());
        QCOMPARE(sheet->findChild<QLineEdit *>(u"receivedQuantityField"_s)->text(), u"10"_s);
        QVERIFY(_backend->waitForAnswered(int(before) + 1)); // a reload would be on its way by now
        // Only the refused POST was added; a failed check must not reload the lists.
        QCOMPARE(_backend->requests().size(), before + 1);
        QCOMPARE(_stack->top(), static_cast<QWidget *>(page));
    }

    void closingWhileTheCheckRunsTouchesNothingAndStillReloads()
    {
        auto *page = openDetail(shipment(1, {}));
        QVERIFY(page);
        QTest::mouseClick(page->findChild<ui::Button *>(u"bottomAction"_s), Qt::LeftButton);
        QPointer<QWidget> sheet;
        QTRY_VERIFY((sheet = _window->findChild<ShipmentQuantityControlSheet *>()));
        // The delay keeps the request open long enough for the page to be removed before the
        // answer arrives.
        _backend->script(
            FakeMethod::Post, u"/shipments/1/lines/validate"_s, FakeResponse::json({{"message", "ok"}}).delayed(150));
        const qsizetype before = _backend->requests().size();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"validateQuantitiesButton"_s), Qt::LeftButton);
        // Waits until the request has reached the server. Removing the page sooner could prevent
        // it from being sent at all, and the test would prove nothing.
        QTRY_COMPARE(_backend->requests().size(), before + 1);
        _stack->replaceAll(new QWidget); // the page and its sheet go while the request runs
        // The sheet must really be destroyed before the answer comes, so that a handler still
        // touching it would be caught.
        QTRY_VERIFY(!sheet);
        // The server took the quantities: the lists reload all the same, in order.
        QTRY_COMPARE(pathsSince(_backend->requests(), before),
            (QStringList {
                u"POST /api/shipments/1/lines/validate"_s, u"GET /api/shipments"_s, u"GET /api/transactions"_s}));
    }

    // Scripts nothing: the records come from the fake back end itself, whose answers change with
    // the check and the payment. Each step depends on the one before it, so the order cannot be
    // changed.
    void mainRoad()
    {
        QTRY_VERIFY(!transactionProvider().state().isLoading()); // started with the shell's tabs
        const qsizetype start = _backend->requests().size();
        auto *list = new ShipmentsPage;
        open(list);
        auto *view = shownList();
        QTRY_COMPARE(view->model()->rowCount(), 2);
        QVERIFY(!saveScreenshot(*_window, u"shipment_list"_s).isEmpty());
        // Narrows the two shipments to one, so that row 0 below is the intended shipment whatever
        // the list order.
        QTest::keyClicks(list->findChild<ui::SearchField *>(u"searchField"_s), u"F-0001"_s);
        QCOMPARE(view->model()->rowCount(), 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        auto *detail = qobject_cast<ShipmentDetailPage *>(_stack->top());
        QVERIFY(detail);
        QTRY_VERIFY(detail->findChild<QWidget *>(u"headerCard"_s));
        QCOMPARE(detail->findChild<QLabel *>(u"statusPill"_s)->text(), u"Arrivé — à contrôler"_s);

        QTest::mouseClick(detail->findChild<ui::Button *>(u"bottomAction"_s), Qt::LeftButton);
        QPointer<QWidget> sheet;
        QTRY_VERIFY((sheet = _window->findChild<ShipmentQuantityControlSheet *>()));
        // Fills in the departure quantities first, then changes only the first line to 18, so
        // exactly one line differs when the check is sent.
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"allReceivedButton"_s), Qt::LeftButton);
        auto *first = sheet->findChildren<QLineEdit *>(u"receivedQuantityField"_s).first();
        first->selectAll();
        QTest::keyClicks(first, u"18"_s);
        const qsizetype beforeCheck = _backend->requests().size();
        QTest::mouseClick(sheet->findChild<ui::Button *>(u"validateQuantitiesButton"_s), Qt::LeftButton);
        QPointer<QWidget> dialog;
        QTRY_VERIFY((dialog = _window->findChild<QWidget *>(u"differencesDialog"_s)));
        // Unlike the check without differences, this one sends nothing until the dialog is
        // confirmed, which is why the requests are counted from before the button is pressed.
        QTest::mouseClick(dialog->findChild<ui::Button *>(u"confirmButton"_s), Qt::LeftButton);
        QTRY_COMPARE(barText(_window), u"Quantités validées avec des différences."_s);
        // A different bar colour from the one in quantityCheckWithoutDifferencesSendsAtOnce(): a
        // check with differences succeeds but is set apart.
        QCOMPARE(barBackground(_window), QColor(0x85, 0x4F, 0x0B));
        QTRY_VERIFY(!sheet);
        QTRY_COMPARE(pathsSince(_backend->requests(), beforeCheck),
            (QStringList {
                u"POST /api/shipments/1/lines/validate"_s, u"GET /api/shipments"_s, u"GET /api/transactions"_s}));
        QCOMPARE(_backend->requests()[beforeCheck].json().dump(),
            R"({"validate_all":true,"lines":[{"id":1,"qty_arrival":18},{"id":2,"qty_arrival":10},{"id":3,"qty_arrival":1}],"force":true})");
        // The same page object must follow the reloaded list; it is neither closed nor opened
        // again.
        QTRY_COMPARE(detail->findChild<QLabel *>(u"statusPill"_s)->text(), u"Contrôlé"_s);
        QVERIFY(start < beforeCheck);

        // Its transaction: 18 × 1500 + 10 × 2500.5 + 1 × 7000 = 59005 francs due.
        QPointer<ui::Button> addPayment;
        // The button appears only once the reload brings a transaction with money owed, so it has
        // to be awaited.
        QTRY_VERIFY((addPayment = detail->findChild<ui::Button *>(u"addPaymentButton"_s)));
        QTest::mouseClick(addPayment, Qt::LeftButton);
        auto *transactionPage = qobject_cast<TransactionDetailPage *>(_stack->top());
        QVERIFY(transactionPage);
        QPointer<ui::Button> openSheet;
        // Both pages have a button named "addPaymentButton": the one on the shipment opens the
        // transaction page, this one opens the payment sheet. The search must therefore start at
        // `transactionPage` and not at the window.
        QTRY_VERIFY((openSheet = transactionPage->findChild<ui::Button *>(u"addPaymentButton"_s)));
        QTest::mouseClick(openSheet, Qt::LeftButton);
        QPointer<QWidget> paymentSheet;
        QTRY_VERIFY((paymentSheet = _window->findChild<QWidget *>(u"paymentSheet"_s)));
        auto *amount = paymentSheet->findChild<QLineEdit *>(u"paymentAmountField"_s);
        // The sheet proposes the whole remaining amount, which the test replaces with a partial
        // payment of 5000.
        QCOMPARE(amount->text(), u"59005"_s);
        amount->selectAll();
        QTest::keyClicks(amount, u"5000"_s);
        const qsizetype beforePayment = _backend->requests().size();
        QTest::mouseClick(paymentSheet->findChild<ui::Button *>(u"savePaymentButton"_s), Qt::LeftButton);
        QTRY_VERIFY(!paymentSheet);
        // Here the transactions reload before the shipments, the reverse of the order after a
        // quantity check.
        QTRY_COMPARE(pathsSince(_backend->requests(), beforePayment),
            (QStringList {u"POST /api/transactions/payments"_s, u"GET /api/transactions"_s, u"GET /api/shipments"_s}));
        // The payment is sent as form fields, not JSON, and the fields are compared by position,
        // so their order counts too. The amount goes out with a decimal, "5000.0", though 5000 was
        // typed.
        const auto form = _backend->requests()[beforePayment].form();
        QCOMPARE(form.size(), 4);
        QCOMPARE(form[0], std::pair(u"transaction_id"_s, u"2"_s));
        QCOMPARE(form[1], std::pair(u"amount"_s, u"5000.0"_s));
        QCOMPARE(form[2], std::pair(u"payment_method"_s, u"cash"_s));
        QCOMPARE(form[3].first, u"payment_date"_s);
        // Only the day and the blank after it are compared, because the time that follows depends
        // on when the test runs.
        QVERIFY(form[3].second.startsWith(QDate::currentDate().toString(u"yyyy-MM-dd "_s)));
        QTRY_COMPARE(barText(_window), u"Paiement enregistré avec succès."_s);
        // The lookup is inside the macro, so it is repeated at each try and finds the current
        // label even if the reload rebuilds the page's widgets.
        QTRY_COMPARE(transactionPage->findChild<QLabel *>(u"amount:Déjà payé"_s)->text(), u"5000 FCFA"_s);
    }
};

// Supplies a main() that creates the QApplication the widgets need and runs the slots. The moc
// file is included after it because a Q_OBJECT class declared in a .cpp file needs its generated
// code in the same translation unit.
QTEST_MAIN(TestShipmentScreens)
#include "tst_shipment_screens.moc"
