// The keyboard of a desktop program, on sheets, pages and lists: Enter moves from field to field in a form of many
// fields and saves a short one, Ctrl+Enter saves from anywhere, Escape closes the top sheet or goes back one page
// (never past the first), Tab goes round the form in reading order without leaving the sheet and shows where it is,
// a sheet or page to type in opens with its first field focused, a save that runs keeps the focus, and Enter or
// Space opens the current row of a list. Guards against a user who must reach for the mouse to save, to leave a
// sheet or to open a row, and against Enter doing what the user did not ask: a half-filled form committed from a
// field, or the button beside a busy one pressed.

#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"
#include "support/ui_testing.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace Qt::StringLiterals;
using namespace uitesting;

namespace {

/** A form: its fields one under the other, a secondary button, then its main button, which counts its presses. */
struct Form
{
    QWidget *widget = new QWidget;
    QList<QLineEdit *> fields;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    ui::Button *other = new ui::Button(QStringLiteral("Annuler"), ui::Button::Kind::Text, widget);
    ui::Button *save = new ui::Button(QStringLiteral("Enregistrer"), ui::Button::Kind::Filled, widget);
    int saves = 0;

    explicit Form(const QString &name, int count = 2)
    {
        widget->setObjectName(name);
        auto *column = new QVBoxLayout(widget);
        for (int i = 0; i < count; ++i) {
            auto *field = new QLineEdit(widget);
            field->setObjectName(QStringLiteral("field%1").arg(i));
            column->addWidget(field);
            fields << field;
        }
        first = fields.value(0);
        second = fields.value(1);
        if (first)
            first->setObjectName(QStringLiteral("first"));
        if (second)
            second->setObjectName(QStringLiteral("second"));
        column->addWidget(other);
        column->addWidget(save);
        ui::markPrimary(save);
        QObject::connect(save, &QPushButton::clicked, widget, [this] { ++saves; });
    }

    void fill()
    {
        for (QLineEdit *field : std::as_const(fields))
            field->setText(QStringLiteral("12"));
    }
};

/** The name of the widget that has the focus, as the tables give it. */
QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

struct Fixture
{
    std::unique_ptr<QWidget> window = shownWindow();
    ui::NavigationStack *stack = new ui::NavigationStack(window.get());

    Fixture()
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window is not active");
    }

    /** Presses the key where the focus is, as the user's keyboard does. */
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
        settle();
    }
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ui::applyTheme(*qApp); }
    void cleanup() { QVERIFY(noWindowLeft()); }

    // The rule of Enter, decided by the kit from the form's fields: in a form of more than two, Enter in a field goes
    // on to the next one and after the last to the main button, never pressing it (a half-filled form is not
    // committed from a field); in a form of one or two it saves, once the fields after it hold something; on a
    // focused button it presses that button.
    void enterFollowsTheFormsFields_data()
    {
        QTest::addColumn<bool>("inSheet");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("saves");
        QTest::newRow("page of three, in the first: the second")
            << false << 3 << true << u"first"_s << u"second"_s << 0;
        QTest::newRow("page of three, in the last: the main button")
            << false << 3 << true << u"field2"_s << u"save"_s << 0;
        QTest::newRow("sheet of four, in the third: the fourth")
            << true << 4 << true << u"field2"_s << u"field3"_s << 0;
        QTest::newRow("sheet of three, empty, in the last: the main button")
            << true << 3 << false << u"field2"_s << u"save"_s << 0;
        QTest::newRow("sheet of two, in the first: saves") << true << 2 << true << u"first"_s << u"first"_s << 1;
        QTest::newRow("sheet of two, the second empty, in the first: the second")
            << true << 2 << false << u"first"_s << u"second"_s << 0;
        QTest::newRow("sheet of two, the second empty, in it: saves")
            << true << 2 << false << u"second"_s << u"second"_s << 1;
        QTest::newRow("page of two, in the last: saves") << false << 2 << true << u"second"_s << u"second"_s << 1;
        QTest::newRow("page of one: saves") << false << 1 << false << u"first"_s << u"first"_s << 1;
        QTest::newRow("page of three, on the main button: presses it")
            << false << 3 << true << u"save"_s << u"save"_s << 1;
    }
    void enterFollowsTheFormsFields()
    {
        QFETCH(bool, inSheet);
        QFETCH(int, count);
        QFETCH(bool, filled);
        QFETCH(QString, from);
        QFETCH(QString, focus);
        QFETCH(int, saves);
        Fixture f;
        Form page(QStringLiteral("page"), inSheet ? 1 : count);
        page.save->setObjectName(QStringLiteral("pageSave"));
        f.stack->replaceAll(page.widget);
        settle();
        std::optional<Form> sheet;
        std::optional<QCoro::Task<std::optional<bool>>> shown;
        if (inSheet) {
            sheet.emplace(QStringLiteral("sheet"), count);
            shown.emplace(ui::showModalBottomSheet<bool>(page.widget, sheet->widget));
        }
        Form &form = inSheet ? *sheet : page;
        form.save->setObjectName(QStringLiteral("save"));
        settle();
        if (filled)
            form.fill();
        form.widget->findChild<QWidget *>(from)->setFocus();
        Fixture::press(Qt::Key_Return);
        QCOMPARE(focusName(), focus);
        QCOMPARE(form.saves, saves);
        QCOMPARE(page.saves + (sheet ? sheet->saves : 0), saves);
        if (shown) {
            ui::closeSheet(sheet->widget);
            QCoro::waitFor(*shown);
        }
    }

    // Fields in the rows of a list (a table's cells) make an editor of rows whatever their number: its first row
    // of two cells is no short form. A screen may also say once how its form goes.
    void howManyFieldsMakeAShortForm_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("moves");
        QTest::newRow("two cells of a table's row") << u"cells"_s << true;
        QTest::newRow("two fields said to move") << u"saidToMove"_s << true;
        QTest::newRow("three fields said to save") << u"saidToSave"_s << false;
    }
    void howManyFieldsMakeAShortForm()
    {
        QFETCH(QString, kind);
        QFETCH(bool, moves);
        Fixture f;
        Form page(QStringLiteral("page"), kind == u"saidToSave" ? 3 : kind == u"saidToMove" ? 2 : 0);
        QList<QWidget *> fields(page.fields.begin(), page.fields.end());
        if (kind == u"cells") {
            auto *table = new QTableView(page.widget);
            auto *model = new QStandardItemModel(1, 2, table);
            model->setItem(0, 0, new QStandardItem(QStringLiteral("2")));
            model->setItem(0, 1, new QStandardItem(QStringLiteral("1500")));
            table->setModel(model);
            static_cast<QVBoxLayout *>(page.widget->layout())->insertWidget(0, table);
            for (int column = 0; column < 2; ++column) {
                table->openPersistentEditor(model->index(0, column));
                fields << table->indexWidget(model->index(0, column));
            }
        } else {
            page.fill();
            ui::setEnterMovesToNextField(page.widget, moves);
        }
        f.stack->replaceAll(page.widget);
        settle();
        QCOMPARE(ui::entersMoveToNextField(page.widget), moves);
        fields.first()->setFocus();
        Fixture::press(Qt::Key_Return);
        QCOMPARE(page.saves, moves ? 0 : 1);
        if (moves) {
            QCOMPARE(QApplication::focusWidget(), fields.at(1));
            Fixture::press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page.save));
            QCOMPARE(page.saves, 0);
        }
    }

    // Ctrl+Enter presses the main button from anywhere in the form: a field of a form of many, a text box (where
    // Enter makes a new line), a secondary button.
    void ctrlEnterPressesTheMainButtonFromAnywhere_data()
    {
        QTest::addColumn<bool>("inSheet");
        QTest::addColumn<QString>("from");
        QTest::newRow("a field of a page of many") << false << u"first"_s;
        QTest::newRow("a field of a sheet of many") << true << u"field2"_s;
        QTest::newRow("a text box") << true << u"notes"_s;
        QTest::newRow("a secondary button") << false << u"other"_s;
    }
    void ctrlEnterPressesTheMainButtonFromAnywhere()
    {
        QFETCH(bool, inSheet);
        QFETCH(QString, from);
        Fixture f;
        Form page(QStringLiteral("page"), 3);
        page.other->setObjectName(QStringLiteral("other"));
        f.stack->replaceAll(page.widget);
        settle();
        int others = 0;
        QObject::connect(page.other, &QPushButton::clicked, page.widget, [&others] { ++others; });
        std::optional<Form> sheet;
        std::optional<QCoro::Task<std::optional<bool>>> shown;
        QPlainTextEdit *notes = nullptr;
        if (inSheet) {
            sheet.emplace(QStringLiteral("sheet"), 3);
            notes = new QPlainTextEdit(sheet->widget);
            notes->setObjectName(QStringLiteral("notes"));
            static_cast<QVBoxLayout *>(sheet->widget->layout())->insertWidget(3, notes);
            shown.emplace(ui::showModalBottomSheet<bool>(page.widget, sheet->widget));
        }
        settle();
        Form &form = inSheet ? *sheet : page;
        form.widget->findChild<QWidget *>(from)->setFocus();
        Fixture::press(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(form.saves, 1);
        QCOMPARE(page.saves + (sheet ? sheet->saves : 0), 1);
        QCOMPARE(others, 0);
        if (notes && from == u"notes") {
            // Enter alone makes a new line there.
            Fixture::press(Qt::Key_Return);
            QCOMPARE(notes->toPlainText(), u"\n"_s);
            QCOMPARE(sheet->saves, 1);
        }
        if (shown) {
            ui::closeSheet(sheet->widget);
            QCoro::waitFor(*shown);
        }
    }

    void enterRunsTheMainActionOfTheSheetNotThePage()
    {
        Fixture f;
        Form page(QStringLiteral("page"));
        f.stack->replaceAll(page.widget);
        settle();
        Form sheet(QStringLiteral("sheet"));
        sheet.fill();
        auto shown = ui::showModalBottomSheet<bool>(page.widget, sheet.widget);
        settle();
        sheet.first->setFocus();
        Fixture::press(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(sheet.saves, 1);
        QCOMPARE(page.saves, 0);

        // A busy main action takes no press, from the keyboard either.
        sheet.save->setBusy(true);
        Fixture::press(Qt::Key_Return);
        QCOMPARE(sheet.saves, 1);

        // Enter on a focused secondary button presses that button.
        sheet.save->setBusy(false);
        int others = 0;
        QObject::connect(sheet.other, &QPushButton::clicked, sheet.widget, [&others] { ++others; });
        sheet.other->setFocus();
        Fixture::press(Qt::Key_Return);
        QCOMPARE(others, 1);
        QCOMPARE(sheet.saves, 1);
        ui::closeSheet(sheet.widget);
        QCoro::waitFor(shown);
    }

    void withoutAMainActionEnterStaysWithTheField()
    {
        Fixture f;
        auto *page = new QWidget;
        auto *field = new QLineEdit(page);
        (new QVBoxLayout(page))->addWidget(field);
        f.stack->replaceAll(page);
        settle();
        QSignalSpy returned(field, &QLineEdit::returnPressed);
        field->setFocus();
        Fixture::press(Qt::Key_Return);
        QCOMPARE(returned.size(), 1);
    }

    void escapeClosesTheTopSheetThenGoesBackOnePage()
    {
        Fixture f;
        Form home(QStringLiteral("home"));
        f.stack->replaceAll(home.widget);
        settle();
        Form detail(QStringLiteral("detail"));
        auto pushed = f.stack->push(detail.widget);
        Form lower(QStringLiteral("lower"));
        auto lowerSheet = ui::showModalBottomSheet<bool>(detail.widget, lower.widget);
        Form upper(QStringLiteral("upper"));
        auto upperSheet = ui::showModalBottomSheet<bool>(lower.widget, upper.widget);
        upper.first->setFocus();

        Fixture::press(Qt::Key_Escape);
        QVERIFY(upperSheet.isReady());
        QVERIFY(!lowerSheet.isReady());
        QCOMPARE(f.stack->depth(), 2);

        // Escape reaches the sheet wherever the focus went back to.
        QVERIFY(QApplication::focusWidget());
        Fixture::press(Qt::Key_Escape);
        QVERIFY(lowerSheet.isReady());
        QCOMPARE(f.stack->depth(), 2);

        detail.first->setFocus();
        Fixture::press(Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(pushed), std::nullopt);
        QCOMPARE(f.stack->depth(), 1);

        // Never past the first page.
        home.first->setFocus();
        Fixture::press(Qt::Key_Escape);
        QCOMPARE(f.stack->depth(), 1);
        QCOMPARE(f.stack->top(), home.widget);
    }

    void tabGoesRoundTheSheetInReadingOrderWithAVisibleRing()
    {
        Fixture f;
        Form page(QStringLiteral("page"));
        f.stack->replaceAll(page.widget);
        settle();
        Form sheet(QStringLiteral("sheet"));
        auto shown = ui::showModalBottomSheet<bool>(page.widget, sheet.widget);
        settle();
        sheet.first->setFocus(Qt::MouseFocusReason);

        QList<QWidget *> visited;
        for (int i = 0; i < 4; ++i) {
            Fixture::press(Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        QCOMPARE(visited, (QList<QWidget *> {sheet.second, sheet.other, sheet.save, sheet.first}));
        Fixture::press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), sheet.save);

        // The ring stands around the widget that Tab reached, over everything, drawn by the style sheet.
        auto *ring = f.window->findChild<QFrame *>(QStringLiteral("focusRing"));
        QVERIFY(ring);
        QVERIFY(ring->isVisible());
        const QRect saveRect(sheet.save->mapTo(f.window.get(), QPoint(0, 0)), sheet.save->size());
        QVERIFY(ring->geometry().contains(saveRect));
        QVERIFY(!ring->geometry().adjusted(6, 6, -6, -6).contains(saveRect));
        QVERIFY(ring->styleSheet().isEmpty());
        const QImage image = f.window->grab().toImage();
        const QPoint edge(ring->geometry().center().x(), ring->geometry().top() + 1);
        QCOMPARE(image.pixelColor(edge * image.devicePixelRatio()).rgb(), ui::color::focusRing.rgb());

        // A click moves the focus without the ring.
        QTest::mouseClick(sheet.first, Qt::LeftButton);
        QVERIFY(!ring->isVisible());
        ui::closeSheet(sheet.widget);
        QCoro::waitFor(shown);
    }

    // A window gives its first field the focus "by Tab" when it is shown; no ring is drawn for that.
    void aShownWindowsFirstFocusWearsNoRing()
    {
        auto window = std::make_unique<QWidget>();
        window->resize(300, 200);
        auto *field = new QLineEdit(window.get());
        (new QVBoxLayout(window.get()))->addWidget(field);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        auto *ring = window->findChild<QFrame *>(QStringLiteral("focusRing"));
        QVERIFY(!ring || !ring->isVisible());
    }

    // Tab follows the reading order as the widgets stand on screen, whatever order they were made in: a grid of
    // fields made out of order, the cells and delete buttons of a table's every row (more rows than it shows, each
    // brought into sight), and a scrolled column before the bar below it. Shift+Tab goes the same way back.
    void tabFollowsTheReadingOrder_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("inSheet");
        QTest::addColumn<QStringList>("order");
        const QStringList grid {u"r0c0"_s, u"r0c1"_s, u"r0c2"_s, u"r1c0"_s, u"r1c1"_s, u"r1c2"_s, u"r2c0"_s, u"r2c1"_s,
            u"r2c2"_s, u"save"_s};
        QTest::newRow("a grid made out of order, on a page") << u"grid"_s << false << grid;
        QTest::newRow("a grid made out of order, in a sheet") << u"grid"_s << true << grid;
        QStringList table;
        for (int row = 0; row < 6; ++row)
            table << u"qty%1"_s.arg(row) << u"price%1"_s.arg(row) << u"remove%1"_s.arg(row);
        table << u"save"_s;
        QTest::newRow("a table's cells and delete buttons, in a sheet") << u"table"_s << true << table;
        QTest::newRow("a table's cells and delete buttons, on a page") << u"table"_s << false << table;
        QStringList column;
        for (int i = 0; i < 8; ++i)
            column << u"line%1"_s.arg(i);
        column << u"save"_s;
        QTest::newRow("a scrolled column, then the bar below it") << u"scrolled"_s << false << column;
    }
    void tabFollowsTheReadingOrder()
    {
        QFETCH(QString, layout);
        QFETCH(bool, inSheet);
        QFETCH(QStringList, order);
        Fixture f;
        auto *form = new QWidget;
        auto *column = new QVBoxLayout(form);
        if (layout == u"grid") {
            auto *grid = new QGridLayout;
            // Made from the last cell back to the first: the toolkit's own order would be the reverse.
            for (int at = 8; at >= 0; --at) {
                auto *field = new QLineEdit(form);
                field->setObjectName(u"r%1c%2"_s.arg(at / 3).arg(at % 3));
                grid->addWidget(field, at / 3, at % 3);
            }
            column->addLayout(grid);
        } else if (layout == u"table") {
            auto *table = new QTableView(form);
            auto *model = new QStandardItemModel(6, 3, table);
            table->setModel(model);
            table->setFixedHeight(120);
            // The price cells first, then the quantities, then the buttons: any order of making.
            for (const int cell : {1, 0, 2})
                for (int row = 5; row >= 0; --row) {
                    const QModelIndex index = model->index(row, cell);
                    if (cell == 2) {
                        auto *remove = new QToolButton;
                        remove->setObjectName(u"remove%1"_s.arg(row));
                        table->setIndexWidget(index, remove);
                        continue;
                    }
                    model->setData(index, QStringLiteral("1"));
                    table->openPersistentEditor(index);
                    table->indexWidget(index)->setObjectName((cell == 0 ? u"qty%1"_s : u"price%1"_s).arg(row));
                }
            column->addWidget(table);
        } else {
            auto *scroll = new QScrollArea(form);
            scroll->setWidgetResizable(true);
            scroll->setFixedHeight(120);
            auto *lines = new QWidget;
            auto *linesColumn = new QVBoxLayout(lines);
            for (int i = 7; i >= 0; --i) {
                auto *field = new QLineEdit(lines);
                field->setObjectName(u"line%1"_s.arg(i));
                linesColumn->insertWidget(0, field);
            }
            scroll->setWidget(lines);
            column->addWidget(scroll);
        }
        auto *save = new ui::Button(QStringLiteral("Enregistrer"), ui::Button::Kind::Filled, form);
        save->setObjectName(QStringLiteral("save"));
        column->addWidget(save);

        auto *page = new QWidget;
        auto *pageColumn = new QVBoxLayout(page);
        auto *back = new QPushButton(QStringLiteral("Retour"), page);
        back->setObjectName(QStringLiteral("back"));
        pageColumn->addWidget(back);
        f.stack->replaceAll(page);
        std::optional<QCoro::Task<std::optional<bool>>> shown;
        if (inSheet) {
            shown.emplace(ui::showModalBottomSheet<bool>(page, form));
        } else {
            delete back;
            pageColumn->addWidget(form);
        }
        settle();
        if (layout == u"scrolled") {
            // Scrolled down first: what is out of sight above still comes first.
            auto *scroll = form->findChild<QScrollArea *>();
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            settle();
        }
        form->findChild<QWidget *>(order.first())->setFocus(Qt::MouseFocusReason);
        QStringList visited {focusName()};
        for (qsizetype i = 1; i < order.size(); ++i) {
            Fixture::press(Qt::Key_Tab);
            visited << focusName();
            QWidget *focus = QApplication::focusWidget();
            // Each is brought into sight in its list or scrolled area.
            const QWidget *viewport = focus->parentWidget();
            while (viewport && !qobject_cast<QAbstractScrollArea *>(viewport->parentWidget()))
                viewport = viewport->parentWidget();
            if (viewport && viewport->parentWidget() != form && viewport->parentWidget()->isAncestorOf(focus))
                QVERIFY2(viewport->rect().contains(QRect(focus->mapTo(viewport, QPoint(0, 0)), focus->size())),
                    qPrintable(focusName() + u" is out of sight"_s));
        }
        QCOMPARE(visited, order);
        QStringList back2;
        for (qsizetype i = 1; i < order.size(); ++i) {
            Fixture::press(Qt::Key_Backtab);
            back2.prepend(focusName());
        }
        back2 << order.last();
        QCOMPARE(back2, order);
        if (shown) {
            ui::closeSheet(form);
            QCoro::waitFor(*shown);
        }
    }

    // A sheet, a dialog or a page opened to type in takes the typing in its first field on screen (the one made
    // last, here): what is typed at once is not lost. A sheet that lists, with a search over its list, keeps the
    // focus on itself.
    void aFormToTypeInOpensWithItsFirstFieldFocused_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("focus");
        QTest::newRow("a sheet of fields") << u"sheet"_s << u"upper"_s;
        QTest::newRow("a dialog with a text box") << u"dialog"_s << u"notes"_s;
        QTest::newRow("a page of fields") << u"page"_s << u"upper"_s;
        QTest::newRow("a sheet that lists") << u"list"_s << u"listSheet"_s;
    }
    void aFormToTypeInOpensWithItsFirstFieldFocused()
    {
        QFETCH(QString, opened);
        QFETCH(QString, focus);
        Fixture f;
        Form home(QStringLiteral("home"));
        f.stack->replaceAll(home.widget);
        settle();
        home.second->setFocus();
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        if (opened == u"dialog") {
            auto *notes = new QPlainTextEdit(content);
            notes->setObjectName(QStringLiteral("notes"));
            column->addWidget(notes);
        } else if (opened == u"list") {
            auto *search = new ui::SearchField(QStringLiteral("Rechercher..."), content);
            column->addWidget(search);
            column->addWidget(new ui::ListView(content));
        } else {
            auto *lower = new QLineEdit(content);
            lower->setObjectName(QStringLiteral("lower"));
            auto *upper = new QLineEdit(content);
            upper->setObjectName(QStringLiteral("upper"));
            column->addWidget(upper);
            column->addWidget(lower);
        }
        column->addWidget(new ui::Button(QStringLiteral("Enregistrer"), ui::Button::Kind::Filled, content));
        ui::SheetOptions options;
        options.objectName = QStringLiteral("listSheet");
        std::optional<QCoro::Task<std::optional<bool>>> shown;
        if (opened == u"page") {
            f.stack->pushPage(content);
        } else if (opened == u"dialog") {
            shown.emplace(ui::showDialog<bool>(home.widget, content));
        } else {
            shown.emplace(ui::showModalBottomSheet<bool>(home.widget, content, options));
        }
        QCOMPARE(focusName(), focus);
        if (shown) {
            ui::closeOverlay(content);
            QCoro::waitFor(*shown);
        }
        // Back where it was, the focus is where it was left.
        if (opened == u"page")
            f.stack->pop();
        settle();
        QCOMPARE(QApplication::focusWidget(), home.second);
    }

    // A save that runs disables or hides its button: the focus stays on the button (or goes to the form), and the
    // next Enter presses nothing; it never reaches the button after it ("Vider le panier"), which the toolkit would
    // hand the focus to. Tab still goes on from there.
    void aBusyButtonKeepsTheFocus_data()
    {
        QTest::addColumn<bool>("hides");
        QTest::newRow("disabled while it saves") << false;
        QTest::newRow("hidden while it saves") << true;
    }
    void aBusyButtonKeepsTheFocus()
    {
        QFETCH(bool, hides);
        Fixture f;
        Form page(QStringLiteral("page"), 3);
        page.fill();
        auto *empty = new ui::Button(QStringLiteral("Vider le panier"), ui::Button::Kind::Text, page.widget);
        empty->setObjectName(QStringLiteral("emptyCart"));
        page.widget->layout()->addWidget(empty);
        int emptied = 0;
        QObject::connect(empty, &QPushButton::clicked, page.widget, [&emptied] { ++emptied; });
        QObject::connect(page.save, &QPushButton::clicked, page.widget, [&page, hides] {
            page.save->setBusy(true);
            if (hides)
                page.save->hide();
            else
                page.save->setEnabled(false);
        });
        f.stack->replaceAll(page.widget);
        settle();
        page.save->setFocus(Qt::TabFocusReason);
        Fixture::press(Qt::Key_Return);
        QCOMPARE(page.saves, 1);
        if (hides)
            QCOMPARE(QApplication::focusWidget(), page.widget);
        else
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page.save));
        Fixture::press(Qt::Key_Return);
        Fixture::press(Qt::Key_Space);
        QCOMPARE(emptied, 0);
        QCOMPARE(page.saves, 1);
        // Once the save ended the button takes Enter again.
        page.save->setBusy(false);
        page.save->setEnabled(true);
        page.save->show();
        Fixture::press(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != nullptr);
        QVERIFY(page.widget->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(emptied, 0);
    }

    void enterOrSpaceOpensTheCurrentRowOfAList_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterOrSpaceOpensTheCurrentRowOfAList()
    {
        QFETCH(int, key);
        Fixture f;
        auto *page = new QWidget;
        auto *list = new ui::ListView(page);
        list->setModel(
            new QStringListModel({QStringLiteral("Awa"), QStringLiteral("Moussa"), QStringLiteral("Omar")}, list));
        auto *save = new ui::Button(QStringLiteral("Enregistrer"), ui::Button::Kind::Filled, page);
        ui::markPrimary(save);
        QSignalSpy saved(save, &QPushButton::clicked);
        auto *column = new QVBoxLayout(page);
        column->addWidget(list);
        column->addWidget(save);
        f.stack->replaceAll(page);
        settle();
        QSignalSpy opened(list, &QAbstractItemView::clicked);
        list->setFocus(Qt::TabFocusReason);
        Fixture::press(Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        Fixture::press(Qt::Key(key));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toModelIndex().row(), 1);
        // The row opened; the page's main action did not run.
        QCOMPARE(saved.size(), 0);
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
