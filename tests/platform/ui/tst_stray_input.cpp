// Input begun before a sheet or a page appeared does nothing in it: the second click of a double click whose first
// click opened a sheet (the row under the pointer is not chosen, the scrim does not close it), or pushed a page (the
// button under the pointer is not pressed), and a held Enter whose first press saved a form and opened the next
// one. Input begun in the sheet or page itself still acts. Guards against a sale saved for the customer whose row
// lay under a double-clicked "Enregistrer la vente".

#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"
#include "support/ui_testing.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroTask>

#include <optional>

using namespace Qt::StringLiterals;
using namespace uitesting;

namespace {

/** A window with a page whose button, at the bottom, opens a sheet of a long list (or pushes a page of one
    button) on its click; the list's clicks and the page button's presses are counted. */
struct Fixture
{
    std::unique_ptr<QWidget> window = shownWindow({480, 800});
    ui::NavigationStack *stack = new ui::NavigationStack(window.get());
    QWidget *home = new QWidget;
    ui::Button *open = new ui::Button(u"Enregistrer la vente"_s, ui::Button::Kind::Filled, home);
    QPointer<ui::ListView> list;
    ui::Button *next = nullptr;
    std::optional<QCoro::Task<std::optional<bool>>> sheet;
    int chosen = 0;
    int pressed = 0;

    explicit Fixture(const QString &opens)
    {
        (new QVBoxLayout(window.get()))->addWidget(stack);
        window->layout()->setContentsMargins(0, 0, 0, 0);
        auto *column = new QVBoxLayout(home);
        column->addStretch(1);
        column->addWidget(open);
        stack->replaceAll(home);
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window is not active");
        QObject::connect(open, &QPushButton::clicked, home, [this, opens] {
            if (opens == u"sheet")
                openSheet();
            else
                pushPage();
        });
        settle();
    }
    ~Fixture()
    {
        if (sheet && list)
            ui::closeSheet(list);
        if (sheet)
            QCoro::waitFor(*sheet);
    }

    void openSheet()
    {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        list = new ui::ListView(content);
        QStringList names;
        for (int i = 0; i < 60; ++i)
            names << u"Client %1"_s.arg(i);
        list->setModel(new QStringListModel(names, list));
        list->setMinimumHeight(760);
        QObject::connect(list, &QAbstractItemView::clicked, list, [this] { ++chosen; });
        column->addWidget(list);
        sheet.emplace(ui::showModalBottomSheet<bool>(home, content));
    }

    void pushPage()
    {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->addStretch(1);
        next = new ui::Button(u"Supprimer"_s, ui::Button::Kind::Filled, page);
        QObject::connect(next, &QPushButton::clicked, page, [this] { ++pressed; });
        column->addWidget(next);
        stack->pushPage(page);
    }

    /** A double click of the mouse as the system delivers it, at the middle of the widget. */
    void doubleClick(QWidget *widget) const
    {
        QTest::mouseDClick(
            window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window.get(), widget->rect().center()));
        settle();
    }
};

} // namespace

class TestStrayInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ui::applyTheme(*qApp); }
    void cleanup() { QVERIFY(noWindowLeft()); }

    void aDoubleClicksSecondClickDoesNothingInWhatItsFirstOpened_data()
    {
        QTest::addColumn<QString>("opens");
        QTest::addColumn<bool>("onScrim");
        QTest::newRow("a sheet, the second click on a row") << u"sheet"_s << false;
        QTest::newRow("a sheet, the second click on its scrim") << u"sheet"_s << true;
        QTest::newRow("a page, the second click on its button") << u"page"_s << false;
    }
    void aDoubleClicksSecondClickDoesNothingInWhatItsFirstOpened()
    {
        QFETCH(QString, opens);
        QFETCH(bool, onScrim);
        Fixture f(opens);
        if (onScrim) {
            // The sheet opens low: the button stands above it, on the scrim.
            f.home->layout()->setContentsMargins(0, 0, 0, 700);
            settle();
        }
        f.doubleClick(f.open);
        if (opens == u"page") {
            QVERIFY(f.next);
            QCOMPARE(f.stack->depth(), 2);
            QVERIFY2(f.next->geometry().contains(f.next->parentWidget()->mapFrom(
                         f.window.get(), f.open->mapTo(f.window.get(), f.open->rect().center()))),
                "the second click does not meet the new page's button");
            QCOMPARE(f.pressed, 0);
            // A click of its own presses it.
            QTest::mouseClick(f.next, Qt::LeftButton);
            QCOMPARE(f.pressed, 1);
            return;
        }
        QVERIFY(f.sheet);
        QVERIFY2(!f.sheet->isReady(), "the second click closed the sheet");
        if (!onScrim) {
            QVERIFY(f.list
                        ->indexAt(f.list->viewport()->mapFrom(
                            f.window.get(), f.open->mapTo(f.window.get(), f.open->rect().center())))
                        .isValid());
        }
        QCOMPARE(f.chosen, 0);
        // Clicks that begin in the sheet act as ever, a double click too.
        const QRect row = f.list->visualRect(f.list->model()->index(2, 0));
        QTest::mouseClick(f.list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(f.chosen, 1);
        QTest::mouseDClick(
            f.window->windowHandle(), Qt::LeftButton, {}, f.list->viewport()->mapTo(f.window.get(), row.center()));
        settle();
        QVERIFY(f.chosen >= 2);
    }

    // Enter held down on a button whose press opens a sheet to type in: the repeats and the release land in the
    // sheet's field and save nothing; a new press of Enter there saves it.
    void aHeldKeyDoesNothingInWhatItsFirstPressOpened()
    {
        Fixture f(u"page"_s);
        int saves = 0;
        auto *content = new QWidget;
        auto *field = new QLineEdit(u"Awa"_s, content);
        auto *save = new ui::Button(u"Enregistrer"_s, ui::Button::Kind::Filled, content);
        ui::markPrimary(save);
        QObject::connect(save, &QPushButton::clicked, content, [&saves] { ++saves; });
        auto *column = new QVBoxLayout(content);
        column->addWidget(field);
        column->addWidget(save);
        QObject::disconnect(f.open, &QPushButton::clicked, nullptr, nullptr);
        std::optional<QCoro::Task<std::optional<bool>>> shown;
        QObject::connect(f.open, &QPushButton::clicked, f.home,
            [&] { shown.emplace(ui::showModalBottomSheet<bool>(f.home, content)); });
        f.open->setFocus(Qt::TabFocusReason);

        QTest::keyPress(f.open, Qt::Key_Return);
        QVERIFY(shown);
        field->setFocus(Qt::OtherFocusReason);
        for (int repeat = 0; repeat < 3; ++repeat) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(u'\r'), true);
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(u'\r'), true);
            QApplication::sendEvent(field, &release);
        }
        QTest::keyRelease(field, Qt::Key_Return);
        settle();
        QCOMPARE(saves, 0);

        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(saves, 1);
        ui::closeSheet(content);
        QCoro::waitFor(*shown);
    }
};

QTEST_MAIN(TestStrayInput)
#include "tst_stray_input.moc"
