// The keyboard of a desktop program, on one sheet, one page and one list: Enter runs the main action, Escape closes
// the top sheet or goes back one page (never past the first), Tab goes through the fields in reading order without
// leaving the sheet and shows where it is, and Enter or Space opens the current row of a list. Guards against a
// user who must reach for the mouse to save, to leave a sheet or to open a row.

#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"
#include "support/ui_testing.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace uitesting;

namespace {

/** A form: two fields and its main button, which counts its presses; secondary buttons before it. */
struct Form
{
    QWidget *widget = new QWidget;
    QLineEdit *first = new QLineEdit(widget);
    QLineEdit *second = new QLineEdit(widget);
    ui::Button *other = new ui::Button(QStringLiteral("Annuler"), ui::Button::Kind::Text, widget);
    ui::Button *save = new ui::Button(QStringLiteral("Enregistrer"), ui::Button::Kind::Filled, widget);
    int saves = 0;

    explicit Form(const QString &name)
    {
        widget->setObjectName(name);
        first->setObjectName(QStringLiteral("first"));
        second->setObjectName(QStringLiteral("second"));
        auto *column = new QVBoxLayout(widget);
        column->addWidget(first);
        column->addWidget(second);
        column->addWidget(other);
        column->addWidget(save);
        ui::markPrimary(save);
        QObject::connect(save, &QPushButton::clicked, widget, [this] { ++saves; });
    }
};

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

    // An editor of several rows of fields: Enter in a field goes on to the next field and, after the last, to the
    // main button, which only a click or Enter on the button itself presses (a half-filled editor is never
    // committed from a field); a one-purpose sheet over it still saves on Enter.
    void enterInAnEditorOfRowsMovesToTheNextField()
    {
        Fixture f;
        Form page(QStringLiteral("editor"));
        auto *third = new QLineEdit(page.widget);
        third->setObjectName(QStringLiteral("third"));
        static_cast<QVBoxLayout *>(page.widget->layout())->insertWidget(2, third);
        ui::setEnterMovesToNextField(page.widget);
        f.stack->replaceAll(page.widget);
        settle();
        page.first->setFocus();
        Fixture::press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), page.second);
        Fixture::press(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), third);
        Fixture::press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page.save));
        QCOMPARE(page.saves, 0);
        Fixture::press(Qt::Key_Return);
        QCOMPARE(page.saves, 1);

        // A disabled field is stepped over.
        page.second->setEnabled(false);
        page.first->setFocus();
        Fixture::press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), third);
        QCOMPARE(page.saves, 1);

        Form sheet(QStringLiteral("sheet"));
        auto shown = ui::showModalBottomSheet<bool>(page.widget, sheet.widget);
        settle();
        sheet.first->setFocus();
        Fixture::press(Qt::Key_Return);
        QCOMPARE(sheet.saves, 1);
        QCOMPARE(page.saves, 1);
        ui::closeSheet(sheet.widget);
        QCoro::waitFor(shown);
    }

    void enterRunsTheMainActionOfTheSheetOrThePage()
    {
        Fixture f;
        Form page(QStringLiteral("page"));
        f.stack->replaceAll(page.widget);
        settle();
        page.second->setFocus();
        Fixture::press(Qt::Key_Return);
        QCOMPARE(page.saves, 1);

        // Over the page, a sheet: Enter runs the sheet's action, not the page's.
        Form sheet(QStringLiteral("sheet"));
        auto shown = ui::showModalBottomSheet<bool>(page.widget, sheet.widget);
        settle();
        sheet.first->setFocus();
        Fixture::press(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(sheet.saves, 1);
        QCOMPARE(page.saves, 1);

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
