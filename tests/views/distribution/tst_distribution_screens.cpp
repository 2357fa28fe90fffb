// The distribution road against the fake back end: from a checked shipment through the customer selection, the
// editor and the article chooser to the saved distribution, its detail and a customer's payment, then reopening
// it; and the rules the screens apply on the way (what the chooser offers, how the detail groups its blocks,
// what a payment may be).

#include "app/models/shipment.h"
#include "app/providers/customer_provider.h"
#include "app/providers/distribution_draft_provider.h"
#include "app/providers/distribution_provider.h"
#include "app/providers/select_customer_provider.h"
#include "app/services/shipment/distribution_service.h"
#include "app/views/distribution/add_distribution_line_page.h"
#include "app/views/distribution/distribution_detail_page.h"
#include "app/views/distribution/distribution_editor_page.h"
#include "app/views/distribution/distributions_page.h"
#include "app/views/distribution/select_article_page.h"
#include "app/views/shipment/shipment_detail_page.h"
#include "platform/ui/button.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;
using Json = nlohmann::ordered_json;

namespace {

Article article(qint64 id, const QString &name)
{
    Article a;
    a.id = id;
    a.name = name;
    return a;
}

DistributionLineDraft draftLine(qint64 customerId, const Article &a, double quantity, qint64 id = 0)
{
    DistributionLineDraft line;
    line.id = id;
    line.customerId = customerId;
    line.article = a;
    line.quantity = quantity;
    line.unitPrice = 1000;
    return line;
}

/** The bodies the back end received on this path, in order. */
QList<Json> bodiesOf(const FakeBackend &backend, const QString &path)
{
    QList<Json> bodies;
    for (const FakeRequest &request : backend.requests())
        if (request.path == path && request.method == "POST")
            bodies << request.json();
    return bodies;
}

/** The GET paths received after the request on `path`, in order. */
QStringList readsAfter(const FakeBackend &backend, const QString &path)
{
    QStringList reads;
    bool after = false;
    for (const FakeRequest &request : backend.requests()) {
        if (request.path == path && request.method == "POST")
            after = true;
        else if (after && request.method == "GET")
            reads << request.path;
    }
    return reads;
}

} // namespace

class DistributionScreensTest : public QObject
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

    // What a card offers: its arrival quantity minus what the draft gives the other customers (each rounded
    // once); the customer's own line is replaced when chosen again and is not counted.
    void availableQuantities_data()
    {
        QTest::addColumn<QList<double>>("others");
        QTest::addColumn<double>("own");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("nothing given") << QList<double> {} << 0.0 << qint64(10);
        QTest::newRow("3 and 2.5 to others") << QList<double> {3, 2.5} << 0.0 << qint64(4);
        QTest::newRow("the customer's own line is left out") << QList<double> {3} << 5.0 << qint64(7);
        QTest::newRow("more than received shows negative") << QList<double> {8, 4} << 0.0 << qint64(-2);
    }
    void availableQuantities()
    {
        QFETCH(QList<double>, others);
        QFETCH(double, own);
        QFETCH(qint64, expected);
        state::ScopeOverride scope;
        const Article rice = article(1, u"Riz"_s);
        auto &draft = distributionDraftProvider();
        for (qsizetype i = 0; i < others.size(); ++i)
            draft.addLine(10 + i, draftLine(10 + i, rice, others[i]));
        if (own > 0)
            draft.addLine(1, draftLine(1, rice, own));
        ShipmentLine line;
        line.type = u"article"_s;
        line.article = rice;
        line.qtyArrival = 10;
        QCOMPARE(availableQuantity(line, 1, draft), expected);
        Article unnamed = rice;
        unnamed.id.reset();
        line.article = unnamed;
        QCOMPARE(availableQuantity(line, 1, draft), 0);
    }

    void groupsByNestedCustomer()
    {
        const Json json = Json::parse(R"({"id": 5, "distribution_lines": [
            {"id": 1, "customer_id": 9, "customer": {"id": 2, "name": "B"}, "qty": 1},
            {"id": 2, "customer_id": 2, "customer": {"id": 1, "name": "A"}, "qty": 1},
            {"id": 3, "customer_id": 3, "customer": null, "qty": 1},
            {"id": 4, "customer_id": 4, "customer": {"name": "sans id"}, "qty": 1},
            {"id": 5, "customer_id": 2, "customer": {"id": 2, "name": "B"}, "qty": 1}],
            "transactions": [
            {"id": 70, "ref_type": "distribution", "ref_id": 6, "customer": {"id": 2}},
            {"id": 71, "ref_type": "shipment", "ref_id": 5, "customer": {"id": 2}},
            {"id": 72, "ref_type": "distribution", "ref_id": 5, "customer": {"id": 2}},
            {"id": 73, "ref_type": "distribution", "ref_id": 5, "customer": {"id": 2}}]})");
        const Distribution distribution = Distribution::fromJson(json);
        const auto groups = groupByCustomer(*distribution.distributionLines);
        QCOMPARE(groups.size(), 2);
        // Keyed by the nested customer, in order of first appearance; lines without a customer id left out.
        QCOMPARE(groups[0].first, 2);
        QCOMPARE(groups[0].second.size(), 2);
        QCOMPARE(groups[0].second[1].id, 5);
        QCOMPARE(groups[1].first, 1);
        // Another distribution's and another kind's transactions are skipped; the first match wins.
        QCOMPARE(findCustomerTransaction(distribution, 2)->id, 72);
        QVERIFY(!findCustomerTransaction(distribution, 1));
        QVERIFY(!findCustomerTransaction(distribution, std::nullopt));
    }

    void paymentChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<double>("amount");
        const QString invalid = u"Veuillez saisir un montant valide."_s;
        const QString above = u"Le montant ne peut pas dépasser le reste à payer."_s;
        QTest::newRow("empty") << QString() << u"cash"_s << invalid << 0.0;
        QTest::newRow("zero") << u"0"_s << u"cash"_s << invalid << 0.0;
        QTest::newRow("not a number") << u"abc"_s << u"cash"_s << invalid << 0.0;
        QTest::newRow("comma above the rest") << u"15000,75"_s << u"cash"_s << above << 0.0;
        QTest::newRow("the exact rest") << u"15000.5"_s << u"cash"_s << QString() << 15000.5;
        QTest::newRow("blanks and comma") << u" 7500,5 "_s << u"check"_s << QString() << 7500.5;
        QTest::newRow("no method") << u"7500"_s << QString() << u"Veuillez sélectionner un mode de paiement."_s << 0.0;
        QTest::newRow("grouped by blanks") << u"5 000"_s << u"cash"_s << QString() << 5000.0;
        QTest::newRow("grouped by narrow blanks") << u"12\u202F000,5"_s << u"cash"_s << QString() << 12000.5;
        QTest::newRow("a cent above the rest") << u"15000.51"_s << u"cash"_s << above << 0.0;
        QTest::newRow("a letter after the digits") << u"500a"_s << u"cash"_s << invalid << 0.0;
    }
    void paymentChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, method);
        QFETCH(QString, refusal);
        QFETCH(double, amount);
        const auto checked = checkPayment(typed, 15000.5, method);
        if (refusal.isEmpty())
            QCOMPARE(std::get<double>(checked), amount);
        else
            QCOMPARE(std::get<QString>(checked), refusal);
    }

    // The sheet starts with the remaining amount as it is, so that its own check accepts it.
    void paymentStartsWithTheExactRest()
    {
        QCOMPARE(paymentAmountText(15000), u"15000"_s);
        QCOMPARE(paymentAmountText(15000.5), u"15000.5"_s);
        QCOMPARE(paymentAmountText(-250), u"-250"_s);
        QVERIFY(std::holds_alternative<double>(checkPayment(paymentAmountText(15000.5), 15000.5, u"cash"_s)));
    }

    // A remainder computed from decimal amounts is not the number it is written as: 1500.3 - 500.1 is
    // 1000.1999..., which the sheet writes "1000.2"; its own check must take what it wrote.
    void paymentAcceptsItsOwnPrefill_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("prefill");
        QTest::newRow("1500.3 - 500.1") << 1500.3 << 500.1 << u"1000.2"_s;
        QTest::newRow("0.3 - 0.1") << 0.3 << 0.1 << u"0.2"_s;
        QTest::newRow("a whole franc a hair below") << 1000.3 << 0.3000000001 << u"1000"_s;
        QTest::newRow("1200.7 - 0.2") << 1200.7 << 0.2 << u"1200.5"_s;
    }
    void paymentAcceptsItsOwnPrefill()
    {
        QFETCH(double, amount);
        QFETCH(double, paid);
        QFETCH(QString, prefill);
        const double remaining = amount - paid;
        QCOMPARE(paymentAmountText(remaining), prefill);
        const auto checked = checkPayment(paymentAmountText(remaining), remaining, u"cash"_s);
        if (const QString *refusal = std::get_if<QString>(&checked))
            QFAIL(qPrintable(*refusal));
    }

    void numberTexts()
    {
        QCOMPARE(chooserNumberText(1), u"1.0"_s);
        QCOMPARE(chooserNumberText(1500), u"1500.0"_s);
        QCOMPARE(chooserNumberText(12.5), u"12.5"_s);
    }

    void theWholeRoad();
    void aNewDistributionSendsNoEarlierLine();
    void notesAndDateGoIntoTheNewDistribution();
    void aRefusedSaveKeepsTheEditor_data();
    void aRefusedSaveKeepsTheEditor();
    void addingACustomer();
    void withoutCustomersOnlyTheText();
    void reopeningThatFailsOffersARetry_data();
    void reopeningThatFailsOffersARetry();
    void aPaymentSendsItsFormAndARefusalKeepsTheSheet();
    void enterInAFieldNeverCommitsTheEditorOrTheChooser();
};

namespace {

/** The world of the road: shipment 1 checked, 20 bags of rice and 10 cartons of oil received. */
struct Road
{
    Road()
    {
        auto &store = server.backend.store();
        store.update(u"shipments"_s, 1, {{"status", "checked"}});
        store.update(u"shipment_lines"_s, 1, {{"qty_arrival", 20}});
        store.update(u"shipment_lines"_s, 2, {{"qty_arrival", 10}});
        window.stack->replaceAll(new ShipmentDetailPage(1));
    }

    template<class T = QWidget> T *top() const { return qobject_cast<T *>(window.stack->top()); }

    /** From the shipment's detail through the customer selection to the editor with customers 1 and 2. */
    AddDistributionLinePage *openEditor()
    {
        auto *start = findOrFail<ui::Button>(window.window.get(), u"bottomAction"_s);
        if (!start || !QTest::qWaitFor([start] { return start->isEnabled() && start->isVisible(); }))
            return nullptr;
        QTest::mouseClick(start, Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return top()->objectName() == u"customersPage"_s; }))
            return nullptr;
        selectedCustomersProvider().toggleCustomer(1);
        selectedCustomersProvider().toggleCustomer(2);
        auto *next = findOrFail<ui::Button>(top(), u"continueButton"_s);
        if (!next || !QTest::qWaitFor([next] { return next->isEnabled() && customerProvider().state().hasData(); }))
            return nullptr;
        QTest::mouseClick(next, Qt::LeftButton);
        static_cast<void>(QTest::qWaitFor([this] { return top<AddDistributionLinePage>() != nullptr; }));
        return top<AddDistributionLinePage>();
    }

    /** Opens the chooser on the current tab, ticks these article rows, sets the first one's quantity, confirms;
        gives the "Qte dispo" of each row as the chooser showed it. */
    QList<qint64> choose(const QList<int> &rows, const QString &quantity = {})
    {
        auto *editor = top<AddDistributionLinePage>();
        auto *tabs = editor->findChild<QTabWidget *>(u"customerTabs"_s);
        QTest::mouseClick(tabs->currentWidget()->findChild<ui::Button *>(u"addArticlesButton"_s), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return top<SelectArticlePage>() != nullptr; }))
            return {};
        auto *chooser = top<SelectArticlePage>();
        auto *list = chooser->findChild<QListView *>(u"articleChoiceList"_s);
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<qint64> available;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            available << list->model()->index(row, 0).data(ArticleChoiceModel::AvailableRole).toLongLong();
        for (int row : rows)
            Q_EMIT list->clicked(list->model()->index(row, 0));
        if (!quantity.isEmpty()) {
            auto *field = chooser->findChild<QLineEdit *>(u"chooserQuantityField"_s);
            field->selectAll();
            QTest::keyClicks(field, quantity);
        }
        QTest::mouseClick(chooser->findChild<ui::Button *>(u"confirmArticlesButton"_s), Qt::LeftButton);
        static_cast<void>(QTest::qWaitFor([this] { return top<AddDistributionLinePage>() != nullptr; }));
        settle();
        return available;
    }

    /** Picks a day in the date picker that is open now and confirms it. */
    bool pickDate(const QDate &day)
    {
        auto *calendar = window.find<QCalendarWidget>(u"calendar"_s);
        if (!calendar)
            return false;
        calendar->setSelectedDate(day);
        QTest::mouseClick(window.find<QPushButton>(u"confirmButton"_s), Qt::LeftButton);
        settle();
        return !window.find<QCalendarWidget>(u"calendar"_s);
    }

    Backend server;
    Window window {{480, 860}};
};

} // namespace

void DistributionScreensTest::theWholeRoad()
{
    Road road;
    auto *editor = road.openEditor();
    QVERIFY(editor);
    QVERIFY(editor->mode() == AddDistributionLinePage::Mode::New); // the customer selection opens a new one
    auto *tabs = editor->findChild<QTabWidget *>(u"customerTabs"_s);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), u"Boutique Ndiaye"_s);

    // First customer: 5 bags of rice and one carton of oil; the second then sees 15 bags left.
    QCOMPARE(road.choose({0, 1}, u"5"_s), (QList<qint64> {20, 10}));
    tabs->setCurrentIndex(1);
    QCOMPARE(road.choose({0}), (QList<qint64> {15, 9}));
    // A quantity typed with a comma goes to the draft as 2.5.
    auto *cell = tabs->currentWidget()->findChild<QLineEdit *>(u"quantityCell"_s);
    QVERIFY(cell);
    cell->selectAll();
    QTest::keyClicks(cell, u"2,5"_s);
    QCOMPARE(tabs->currentWidget()->findChild<QLabel *>(u"customerTotal"_s)->text(), u"3750"_s);
    // Shown again after a switch of tabs, the cells are made anew from the draft: "2.50", not what was typed.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    settle();
    QCOMPARE(tabs->currentWidget()->findChild<QLineEdit *>(u"quantityCell"_s)->text(), u"2.50"_s);
    auto *table = tabs->currentWidget()->findChild<QTableView *>(u"distributionLinesTable"_s);
    QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    saveScreenshot(*road.window.window, u"distribution_editor"_s);

    road.server.backend.clearRequests();
    QTest::mouseClick(editor->findChild<ui::Button *>(u"validateDistributionButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!road.top<AddDistributionLinePage>());
    const QList<Json> sent = bodiesOf(road.server.backend, u"/api/distributions"_s);
    QCOMPARE(sent.size(), 1);
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    QCOMPARE(sent[0].dump(),
        R"({"shipment_id":1,"distribution_date":")" + today.toStdString()
            + R"(","notes":"","lines":[{"customer_id":1,"article_id":1,"qty":5,"unit_price":1500.0},)"
              R"({"customer_id":1,"article_id":2,"qty":1,"unit_price":2500.5},)"
              R"({"customer_id":2,"article_id":1,"qty":2.5,"unit_price":1500.0}]})");
    // The three reloads of the save, in their order (the shipment's page shown again may read more after them).
    QTRY_VERIFY(readsAfter(road.server.backend, u"/api/distributions"_s).size() >= 3);
    QCOMPARE(readsAfter(road.server.backend, u"/api/distributions"_s).mid(0, 3),
        (QStringList {u"/api/distributions"_s, u"/api/shipments"_s, u"/api/transactions"_s}));
    // The draft is emptied by the save.
    QVERIFY(distributionDraftProvider().state().linesByCustomer.isEmpty());

    // The new row in the tab, and its detail.
    road.window.stack->replaceAll(new DistributionsPage);
    auto *list = findOrFail<QListView>(road.window.window.get(), u"distributionList"_s);
    QVERIFY(list);
    QTRY_COMPARE(list->model()->rowCount(), 1);
    QAbstractItemModelTester listTester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(list->model()->index(0, 0).data().toString(), u"F-0001"_s);
    QCOMPARE(list->model()->index(0, 0).data(DistributionListModel::AmountRole).toString(), u"13751 FCFA"_s);
    saveScreenshot(*road.window.window, u"distribution_list"_s);
    Q_EMIT list->clicked(list->model()->index(0, 0));
    QTRY_VERIFY(road.top<DistributionDetailPage>());
    auto *detail = road.top<DistributionDetailPage>();
    QTRY_COMPARE(detail->findChildren<QFrame *>(u"customerBlock"_s).size(), 2);
    saveScreenshot(*road.window.window, u"distribution_detail"_s);
    const auto blocks = detail->findChildren<QFrame *>(u"customerBlock"_s);
    QCOMPARE(blocks[1]->findChild<QLabel *>(u"customerName"_s)->text(), u"Alimentation Fall"_s);
    QCOMPARE(blocks[1]->findChild<QLabel *>(u"value:Reste à payer"_s)->text(), u"3750 FCFA"_s);
    QCOMPARE(blocks[0]->findChild<QLabel *>(u"value:Montant"_s)->text(), u"10001 FCFA"_s);

    // A payment for the second customer: 3750 due.
    QTest::mouseClick(blocks[1]->findChild<ui::Button *>(u"addPaymentButton"_s), Qt::LeftButton);
    auto *amount = findOrFail<QLineEdit>(road.window.window.get(), u"paymentAmountField"_s);
    QVERIFY(amount);
    QCOMPARE(amount->text(), u"3750"_s);
    saveScreenshot(*road.window.window, u"distribution_payment_sheet"_s);
    amount->selectAll();
    QTest::keyClicks(amount, u"1000"_s);
    road.server.backend.clearRequests();
    QTest::mouseClick(road.window.window->findChild<ui::Button *>(u"savePaymentButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!road.window.window->findChild<QLineEdit *>(u"paymentAmountField"_s));
    QCOMPARE(road.server.count("POST", u"/api/transactions/payments"_s), 1);
    QTRY_COMPARE(readsAfter(road.server.backend, u"/api/transactions/payments"_s),
        (QStringList {u"/api/distributions"_s, u"/api/transactions"_s}));
    QTRY_VERIFY(detail->findChildren<QFrame *>(u"customerBlock"_s).size() == 2
        && detail->findChildren<QFrame *>(u"customerBlock"_s)[1]->findChild<QLabel *>(u"value:Reste à payer"_s)
        && detail->findChildren<QFrame *>(u"customerBlock"_s)[1]->findChild<QLabel *>(u"value:Reste à payer"_s)->text()
            == u"2750 FCFA"_s);

    // Reopened: one quantity changed, the lines sent back with their server ids.
    QTest::mouseClick(detail->findChild<ui::Button *>(u"editDistributionButton"_s), Qt::LeftButton);
    QTRY_VERIFY(road.top<AddDistributionLinePage>());
    editor = road.top<AddDistributionLinePage>();
    QCOMPARE(editor->title(), u"Modifier"_s);
    QVERIFY(editor->mode() == AddDistributionLinePage::Mode::Sync);
    tabs = editor->findChild<QTabWidget *>(u"customerTabs"_s);
    cell = tabs->widget(0)->findChild<QLineEdit *>(u"quantityCell"_s);
    QCOMPARE(cell->text(), u"5"_s);
    cell->selectAll();
    QTest::keyClicks(cell, u"4"_s);
    const Json lines = road.server.backend.store().list(u"distribution_lines"_s);
    road.server.backend.clearRequests();
    QTest::mouseClick(editor->findChild<ui::Button *>(u"validateDistributionButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!road.top<AddDistributionLinePage>());
    const QList<Json> synced = bodiesOf(road.server.backend, u"/api/distributions/1/sync-lines"_s);
    QCOMPARE(synced.size(), 1);
    const Json expected = {{"lines",
        {{{"id", lines[0]["id"]}, {"customer_id", 1}, {"article_id", 1}, {"qty", 4}, {"unit_price", 1500.0}},
            {{"id", lines[1]["id"]}, {"customer_id", 1}, {"article_id", 2}, {"qty", 1}, {"unit_price", 2500.5}},
            {{"id", lines[2]["id"]}, {"customer_id", 2}, {"article_id", 1}, {"qty", 2.5}, {"unit_price", 1500.0}}}}};
    QCOMPARE(synced[0].dump(), expected.dump());
    QTRY_VERIFY(road.top<DistributionDetailPage>());
}

void DistributionScreensTest::aNewDistributionSendsNoEarlierLine()
{
    Road road;
    // A line left in the draft by an earlier, unsaved distribution of customer 1.
    distributionDraftProvider().addLine(1, draftLine(1, article(4, u"Ciment 50 kg"_s), 3));
    auto *editor = road.openEditor();
    QVERIFY(editor);
    road.choose({1});
    road.server.backend.clearRequests();
    QTest::mouseClick(editor->findChild<ui::Button *>(u"validateDistributionButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!road.top<AddDistributionLinePage>());
    const QList<Json> sent = bodiesOf(road.server.backend, u"/api/distributions"_s);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0]["lines"].dump(), R"([{"customer_id":1,"article_id":2,"qty":1,"unit_price":2500.5}])");
}

namespace {

/** What the draft holds: "customer:article×quantity" per line, in the draft's order. */
QStringList draftLines()
{
    QStringList lines;
    const auto &byCustomer = distributionDraftProvider().state().linesByCustomer;
    for (const qint64 customer : byCustomer.keys())
        for (const DistributionLineDraft &line : byCustomer.value(customer))
            lines << u"%1:%2×%3"_s.arg(customer).arg(line.article.id.value_or(0)).arg(line.quantity);
    return lines;
}

/** A distribution saved on the checked shipment 1: 2 bags of rice for customer 1, 3 cartons of oil for customer 2;
    the back end bills each customer. */
std::optional<Distribution> savedDistribution(Road &road)
{
    road.server.backend.store().update(u"shipments"_s, 1, {{"status", "checked"}});
    const Json body = {{"shipment_id", 1}, {"distribution_date", "2025-03-09"}, {"notes", ""},
        {"lines",
            {{{"customer_id", 1}, {"article_id", 1}, {"qty", 2}, {"unit_price", 1500.0}},
                {{"customer_id", 2}, {"article_id", 2}, {"qty", 3}, {"unit_price", 2500.0}}}}};
    const ApiResponse<Distribution> saved = awaitFor(addDistribution(body));
    return saved.data;
}

} // namespace

// The notes go through their dialog (a cancel keeps nothing, a save is trimmed and shown again), the date through
// its picker; both reach the new distribution's body.
void DistributionScreensTest::notesAndDateGoIntoTheNewDistribution()
{
    Road road;
    auto *editor = road.openEditor();
    QVERIFY(editor);
    road.choose({0});
    auto *notes = editor->findChild<ui::Button *>(u"notesButton"_s);
    QCOMPARE(notes->text(), u"Ajouter une note"_s);
    const auto openNotes = [&]() -> QPlainTextEdit * {
        QTest::mouseClick(notes, Qt::LeftButton);
        settle();
        return road.window.find<QPlainTextEdit>(u"notesField"_s);
    };
    const auto closed = [&] {
        return QTest::qWaitFor([&] { return !road.window.find<QWidget>(u"notesDialog"_s); });
    };

    QPlainTextEdit *field = openNotes();
    QVERIFY(field);
    QTest::keyClicks(field, u"brouillon"_s);
    QTest::mouseClick(road.window.find<ui::Button>(u"cancelNotesButton"_s), Qt::LeftButton);
    QVERIFY(closed());
    QCOMPARE(notes->text(), u"Ajouter une note"_s);

    field = openNotes();
    QVERIFY(field);
    QCOMPARE(field->toPlainText(), QString());
    QTest::keyClicks(field, u"  Livraison du matin  "_s);
    QTest::mouseClick(road.window.find<ui::Button>(u"saveNotesButton"_s), Qt::LeftButton);
    QVERIFY(closed());
    QCOMPARE(notes->text(), u"Notes"_s);
    field = openNotes();
    QVERIFY(field);
    QCOMPARE(field->toPlainText(), u"Livraison du matin"_s);
    QTest::mouseClick(road.window.find<ui::Button>(u"cancelNotesButton"_s), Qt::LeftButton);
    QVERIFY(closed());

    auto *date = editor->findChild<ui::Button *>(u"distributionDateButton"_s);
    QTest::mouseClick(date, Qt::LeftButton);
    settle();
    QVERIFY(road.pickDate(QDate(2025, 4, 2)));
    QCOMPARE(date->text(), u"Date  02/04/2025"_s);

    road.server.backend.clearRequests();
    QTest::mouseClick(editor->findChild<ui::Button *>(u"validateDistributionButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!road.top<AddDistributionLinePage>());
    const QList<Json> sent = bodiesOf(road.server.backend, u"/api/distributions"_s);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].dump(),
        R"({"shipment_id":1,"distribution_date":"2025-04-02","notes":"Livraison du matin",)"
        R"("lines":[{"customer_id":1,"article_id":1,"qty":1,"unit_price":1500.0}]})");
}

void DistributionScreensTest::aRefusedSaveKeepsTheEditor_data()
{
    QTest::addColumn<bool>("reopened");
    QTest::addColumn<QString>("path");
    QTest::newRow("a new distribution") << false << u"/distributions"_s;
    QTest::newRow("a reopened distribution") << true << u"/distributions/1/sync-lines"_s;
}

// The server's refusal, shown red on white: the editor stays with what was typed, nothing reloads, the draft keeps
// its lines, and a second press while the first runs sends nothing more.
void DistributionScreensTest::aRefusedSaveKeepsTheEditor()
{
    QFETCH(bool, reopened);
    QFETCH(QString, path);
    Road road;
    if (reopened) {
        const auto saved = savedDistribution(road);
        QVERIFY(saved);
        road.window.stack->replaceAll(new DistributionDetailPage(*saved->id));
        road.window.stack->pushPage(new DistributionEditorPage(*saved));
        QTRY_VERIFY(road.top<AddDistributionLinePage>());
    } else {
        QVERIFY(road.openEditor());
        road.choose({0});
    }
    auto *editor = road.top<AddDistributionLinePage>();
    auto *tabs = editor->findChild<QTabWidget *>(u"customerTabs"_s);
    auto *cell = tabs->widget(0)->findChild<QLineEdit *>(u"quantityCell"_s);
    QVERIFY(cell);
    cell->selectAll();
    QTest::keyClicks(cell, u"2,5"_s);
    const QStringList drafted = draftLines();

    road.server.backend.clearRequests();
    road.server.backend.script(
        FakeBackend::Method::Post, path, FakeResponse::message(u"Stock insuffisant pour Riz."_s, 422).delayed(150));
    auto *save = editor->findChild<ui::Button *>(u"validateDistributionButton"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE_BAR(road.window.bar(), u"Stock insuffisant pour Riz. (#ffa32d2d on #ffffffff)"_s);
    QCOMPARE(road.top<AddDistributionLinePage>(), editor);
    QVERIFY(save->isEnabled());
    QCOMPARE(cell->text(), u"2,5"_s);
    QCOMPARE(draftLines(), drafted);
    // A request would leave at once: a few turns of the loop in which none does show that none is sent.
    QTest::qWait(100);
    // One request for the two presses, and no reload after it (a holder's first load may come before).
    QCOMPARE(road.server.count("POST", u"/api"_s + path), 1);
    QCOMPARE(readsAfter(road.server.backend, u"/api"_s + path), QStringList());

    // The same press works again once the server accepts.
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_VERIFY(!road.top<AddDistributionLinePage>());
    QCOMPARE(road.server.count("POST", u"/api"_s + path), 2);
}

// Enter in a "Qte" or "P.U" cell, or in the chooser's quantity, goes on to the next field: it must not create the
// distribution (or confirm the chosen articles) while other tabs may still be half filled. Only the button commits.
void DistributionScreensTest::enterInAFieldNeverCommitsTheEditorOrTheChooser()
{
    Road road;
    QVERIFY(road.openEditor());
    road.choose({0});
    auto *editor = road.top<AddDistributionLinePage>();
    QVERIFY(editor);
    auto *tabs = editor->findChild<QTabWidget *>(u"customerTabs"_s);
    auto *quantity = tabs->widget(0)->findChild<QLineEdit *>(u"quantityCell"_s);
    auto *price = tabs->widget(0)->findChild<QLineEdit *>(u"priceCell"_s);
    QVERIFY(quantity && price);
    road.server.backend.clearRequests();
    quantity->setFocus();
    QTest::keyClick(quantity, Qt::Key_Return);
    settle();
    QCOMPARE(QApplication::focusWidget(), price);
    QTest::keyClick(price, Qt::Key_Enter, Qt::KeypadModifier);
    settle();
    // A request would leave at once: a few turns of the loop in which none does show that none is sent.
    QTest::qWait(100);
    QCOMPARE(road.top<AddDistributionLinePage>(), editor);
    QCOMPARE(road.server.count("POST", u"/api/distributions"_s), 0);

    // The chooser: Enter in its quantity confirms nothing.
    QTest::mouseClick(tabs->currentWidget()->findChild<ui::Button *>(u"addArticlesButton"_s), Qt::LeftButton);
    QTRY_VERIFY(road.top<SelectArticlePage>());
    auto *chooser = road.top<SelectArticlePage>();
    auto *list = chooser->findChild<QListView *>(u"articleChoiceList"_s);
    Q_EMIT list->clicked(list->model()->index(1, 0));
    settle();
    auto *field = chooser->findChild<QLineEdit *>(u"chooserQuantityField"_s);
    QVERIFY(field);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    QCOMPARE(road.top<SelectArticlePage>(), chooser);
    // The button still does it.
    QTest::mouseClick(chooser->findChild<ui::Button *>(u"confirmArticlesButton"_s), Qt::LeftButton);
    QTRY_COMPARE(road.top<AddDistributionLinePage>(), editor);
}

// "Client" adds a tab through the customer picker and selects it, the other tabs keeping their lines; a customer
// already there changes nothing but the message.
void DistributionScreensTest::addingACustomer()
{
    Road road;
    auto *editor = road.openEditor();
    QVERIFY(editor);
    road.choose({0}, u"4"_s);
    auto *tabs = editor->findChild<QTabWidget *>(u"customerTabs"_s);
    const auto pick = [&](int row) {
        QTest::mouseClick(editor->findChild<ui::Button *>(u"addCustomerButton"_s), Qt::LeftButton);
        QListView *list = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            for (QListView *candidate : road.window.window->findChildren<QListView *>(u"pickerList"_s))
                if (candidate->isVisible() && candidate->model()->rowCount() == 3)
                    list = candidate;
            return list != nullptr;
        });
        if (!shown)
            return false;
        Q_EMIT list->clicked(list->model()->index(row, 0));
        settle();
        return true;
    };

    QVERIFY(pick(2));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(tabs->tabText(2), u"Mme Sow"_s);
    QTRY_COMPARE(distributionDraftProvider().state().customers.size(), 3);
    QCOMPARE(draftLines(), QStringList {u"1:1×4"_s});
    QCOMPARE(tabs->widget(0)->findChild<QLineEdit *>(u"quantityCell"_s)->text(), u"4"_s);
    QVERIFY(tabs->widget(2)->findChild<QWidget *>(u"noArticleState"_s));

    QVERIFY(pick(0));
    QTRY_COMPARE(road.window.shownBar(), u"Ce client est déjà dans la répartition."_s);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->currentIndex(), 2);
}

void DistributionScreensTest::withoutCustomersOnlyTheText()
{
    Backend server;
    Window window;
    Shipment shipment;
    shipment.id = 1;
    auto *page = new AddDistributionLinePage(AddDistributionLinePage::Mode::New, shipment, {});
    window.stack->replaceAll(page);
    settle();
    auto *text = page->findChild<QLabel *>(u"noCustomerText"_s);
    QVERIFY(text && text->isVisible());
    QCOMPARE(text->text(), u"Aucun client sélectionné"_s);
    QVERIFY(!page->findChild<QTabWidget *>());
    QVERIFY(!page->findChild<QAbstractButton *>());
}

void DistributionScreensTest::reopeningThatFailsOffersARetry_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("draft"); // what the draft holds after the failure
    // No customer: the draft is not touched, the earlier line stays.
    QTest::newRow("no customer") << uR"({"id": 9, "shipment": {"id": 1}, "distribution_lines": [
        {"id": 4, "customer": null, "article": {"id": 1, "name": "Riz"}, "qty": 2, "unit_price": 1500}]})"_s
                                 << u"Aucun client associé à cette distribution."_s << QStringList {u"5:4×3"_s};
    // No shipment: the draft holds the distribution's lines once, however often the retry runs.
    QTest::newRow("no shipment") << uR"({"id": 9, "distribution_lines": [
        {"id": 4, "customer": {"id": 1, "name": "Boutique Ndiaye"}, "article": {"id": 1, "name": "Riz"},
         "qty": 2.5, "unit_price": 1500}]})"_s
                                 << u"Le chargement associé à cette distribution est introuvable."_s
                                 << QStringList {u"1:1×2.5"_s};
}

void DistributionScreensTest::reopeningThatFailsOffersARetry()
{
    QFETCH(QString, json);
    QFETCH(QString, message);
    QFETCH(QStringList, draft);
    Backend server;
    Window window;
    distributionDraftProvider().addLine(5, draftLine(5, article(4, u"Ciment 50 kg"_s), 3));
    auto *page = new DistributionEditorPage(Distribution::fromJson(Json::parse(json.toStdString())));
    window.stack->replaceAll(page);
    auto *error = page->findChild<QLabel *>(u"errorText"_s);
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), message);
    QCOMPARE(draftLines(), draft);

    auto *retry = page->findChild<ui::Button *>(u"retryButton"_s);
    QVERIFY(retry && retry->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    QVERIFY(page->findChild<QWidget *>(u"loadingSpinner"_s)->isVisible());
    auto *preparing = page->findChild<QLabel *>(u"loadingText"_s);
    QVERIFY(preparing && preparing->isVisible());
    QCOMPARE(preparing->text(), u"Préparation de la distribution..."_s);
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), message);
    QCOMPARE(draftLines(), draft);
    QCOMPARE(window.stack->top(), page);
}

// The sheet's date picker, method and amount reach the form body as the server reads it; a refusal keeps the
// sheet with what was typed, shows the server's text in a plain bar and reloads nothing.
void DistributionScreensTest::aPaymentSendsItsFormAndARefusalKeepsTheSheet()
{
    Road road;
    const auto saved = savedDistribution(road);
    QVERIFY(saved);
    const std::optional<Transaction> owed = findCustomerTransaction(*saved, 2);
    QVERIFY(owed && owed->id);
    road.window.stack->replaceAll(new DistributionDetailPage(*saved->id));
    auto *detail = road.top<DistributionDetailPage>();
    QTRY_COMPARE(detail->findChildren<QFrame *>(u"customerBlock"_s).size(), 2);
    QTest::mouseClick(
        detail->findChildren<QFrame *>(u"customerBlock"_s)[1]->findChild<ui::Button *>(u"addPaymentButton"_s),
        Qt::LeftButton);
    settle();
    auto *amount = road.window.find<QLineEdit>(u"paymentAmountField"_s);
    QVERIFY(amount);
    QCOMPARE(amount->text(), u"7500"_s);

    auto *tile = road.window.find<ui::Button>(u"paymentDateTile"_s);
    QTest::mouseClick(tile, Qt::LeftButton);
    settle();
    QVERIFY(road.pickDate(QDate(2025, 3, 7)));
    QCOMPARE(tile->text(), u"Date du paiement   07/03/2025"_s);
    auto *method = road.window.find<QComboBox>(u"paymentMethodBox"_s);
    method->setCurrentIndex(method->findData(u"mobile_money"_s));
    amount->selectAll();
    QTest::keyClicks(amount, u"1500,5"_s);

    road.server.backend.clearRequests();
    road.server.backend.script(FakeBackend::Method::Post, u"/transactions/payments"_s,
        FakeResponse::json({{"errors", "Le montant dépasse le solde."}}, 422).delayed(150));
    auto *save = road.window.find<ui::Button>(u"savePaymentButton"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!amount->isEnabled());
    QVERIFY(!road.window.find<ui::Button>(u"closePaymentSheet"_s)->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(road.window.shownBar(), u"Le montant dépasse le solde."_s);
    QVERIFY(!road.window.bar().startsWith(u"success"_s));
    QCOMPARE(road.window.find<QLineEdit>(u"paymentAmountField"_s), amount);
    QVERIFY(amount->isEnabled() && save->isEnabled());
    QCOMPARE(amount->text(), u"1500,5"_s);
    QCOMPARE(method->currentData().toString(), u"mobile_money"_s);
    QCOMPARE(tile->text(), u"Date du paiement   07/03/2025"_s);
    // A request would leave at once: a few turns of the loop in which none does show that none is sent.
    QTest::qWait(100);
    QCOMPARE(road.server.count("POST", u"/api/transactions/payments"_s), 1);
    QCOMPARE(readsAfter(road.server.backend, u"/api/transactions/payments"_s), QStringList());

    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_VERIFY(!road.window.find<QLineEdit>(u"paymentAmountField"_s));
    QByteArrayList bodies;
    for (const FakeRequest &request : road.server.backend.requests())
        if (request.method == "POST" && request.path == u"/api/transactions/payments"_s)
            bodies << request.body;
    QCOMPARE(bodies.size(), 2);
    QCOMPARE(bodies.last(),
        "transaction_id=" + QByteArray::number(*owed->id)
            + "&amount=1500.5&payment_method=mobile_money&payment_date=2025-03-07+00%3A00%3A00.000");
}

QTEST_MAIN(DistributionScreensTest)
#include "tst_distribution_screens.moc"
