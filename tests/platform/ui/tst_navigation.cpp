// The page stack of the main window: a pushed page hands its value to whoever pushed it, every other way a page
// goes hands none, pages that go are deleted, and replacing all also closes the sheets and dialogs over the window.
// Guards against awaiters left hanging (a coroutine that never resumes keeps its screen's state forever), pages
// kept alive after they left, and a sheet left open over a page that is gone.

#include "platform/ui/bottom_sheet.h"
#include "platform/ui/dialog.h"
#include "platform/ui/navigation_stack.h"
#include "support/ui_testing.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace uitesting;

namespace {

QWidget *page(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(name, page);
    label->setObjectName(name + QStringLiteral("Label"));
    layout->addWidget(label);
    return page;
}

struct Fixture
{
    std::unique_ptr<QWidget> window = shownWindow();
    ui::NavigationStack *stack = new ui::NavigationStack(window.get());
    Fixture()
    {
        stack->resize(window->size());
        stack->show();
        stack->replaceAll(page(QStringLiteral("home")));
    }
};

} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY(noWindowLeft()); }

    void pushedPageGivesWhatEndedIt_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QVariant>("expected"); // invalid: none

        QTest::newRow("pop with a value") << QStringLiteral("pop 42") << QVariant(42);
        QTest::newRow("pop without a value") << QStringLiteral("pop") << QVariant();
        QTest::newRow("replaced on top") << QStringLiteral("replaceTop") << QVariant();
        QTest::newRow("stack replaced whole") << QStringLiteral("replaceAll") << QVariant();
        QTest::newRow("back action") << QStringLiteral("goBack") << QVariant();
        QTest::newRow("page deleted by someone") << QStringLiteral("delete") << QVariant();
    }
    void pushedPageGivesWhatEndedIt()
    {
        QFETCH(QString, ending);
        QFETCH(QVariant, expected);
        Fixture f;
        QPointer<QWidget> pushed = page(QStringLiteral("detail"));
        auto task = f.stack->push(pushed);
        QCOMPARE(f.stack->top(), pushed.data());
        QTRY_VERIFY(pushed->isVisible());

        if (ending == u"pop 42")
            QVERIFY(f.stack->pop(42));
        else if (ending == u"pop")
            QVERIFY(f.stack->pop());
        else if (ending == u"replaceTop")
            f.stack->replaceTop(page(QStringLiteral("other")));
        else if (ending == u"replaceAll")
            f.stack->replaceAll(page(QStringLiteral("other")));
        else if (ending == u"goBack")
            QVERIFY(ui::goBack(pushed->findChild<QLabel *>()));
        else
            delete pushed.data();

        const std::optional<QVariant> result = QCoro::waitFor(task);
        QCOMPARE(result.has_value(), expected.isValid());
        if (result)
            QCOMPARE(*result, expected);
        QTRY_VERIFY(!pushed);
    }

    void typedPushTakesOnlyItsType()
    {
        Fixture f;
        auto asInt = f.stack->pushFor<int>(page(QStringLiteral("a")));
        f.stack->pop(7);
        QCOMPARE(QCoro::waitFor(asInt), std::optional<int>(7));

        // A text is not read as a number: the awaiter gets none rather than 0.
        auto asIntFromText = f.stack->pushFor<int>(page(QStringLiteral("b")));
        f.stack->pop(QStringLiteral("7"));
        QCOMPARE(QCoro::waitFor(asIntFromText), std::nullopt);
    }

    void popShowsThePageBeneathAndKeepsTheLast()
    {
        Fixture f;
        QWidget *home = f.stack->top();
        auto first = f.stack->push(page(QStringLiteral("first")));
        auto second = f.stack->push(page(QStringLiteral("second")));
        QCOMPARE(f.stack->depth(), 3);
        QVERIFY(!home->isVisible());

        QVERIFY(f.stack->pop());
        QCOMPARE(f.stack->top()->objectName(), QStringLiteral("first"));
        QVERIFY(f.stack->pop());
        QCOMPARE(f.stack->top(), home);
        QTRY_VERIFY(home->isVisible());

        // The last page stays: there is nothing to go back to.
        QVERIFY(!f.stack->pop(1));
        QVERIFY(!ui::goBack(home));
        QCOMPARE(f.stack->top(), home);
        QCoro::waitFor(first);
        QCoro::waitFor(second);
    }

    void backFromAPageBeneathDoesNothing()
    {
        Fixture f;
        QWidget *home = f.stack->top();
        auto task = f.stack->push(page(QStringLiteral("top")));
        QVERIFY(!ui::goBack(home->findChild<QLabel *>()));
        QCOMPARE(f.stack->depth(), 2);
        f.stack->pop();
        QCoro::waitFor(task);
    }

    void pageFindsItsStackFromInsideAndFromItsSheets()
    {
        Fixture f;
        QWidget *home = f.stack->top();
        QLabel *deep = home->findChild<QLabel *>();
        QCOMPARE(ui::NavigationStack::of(deep), f.stack);

        auto *content = new QLabel(QStringLiteral("sheet"));
        auto sheet = ui::showModalBottomSheet<bool>(deep, content);
        QCOMPARE(ui::NavigationStack::of(content), f.stack);
        ui::closeSheet(content);
        QCoro::waitFor(sheet);
    }

    void replaceAllClosesSheetsAndDialogs()
    {
        Fixture f;
        QWidget *home = f.stack->top();
        auto *form = new QLabel(QStringLiteral("form"));
        auto sheet = ui::showModalBottomSheet<bool>(home, form);
        // Even a sheet that is saving goes: the whole stack it belongs to is replaced.
        ui::setSheetBusy(form, true);
        auto question = ui::confirm(form, QStringLiteral("Se déconnecter ?"), QString());
        QCOMPARE(ui::Overlay::openOn(f.window.get()).size(), 2);

        f.stack->replaceAll(page(QStringLiteral("login")));

        QCOMPARE(QCoro::waitFor(sheet), std::nullopt);
        QCOMPARE(QCoro::waitFor(question), false);
        QVERIFY(ui::Overlay::openOn(f.window.get()).isEmpty());
        QTRY_VERIFY(f.window->findChildren<ui::Overlay *>().isEmpty());
        QCOMPARE(f.stack->depth(), 1);
        QCOMPARE(f.stack->top()->objectName(), QStringLiteral("login"));
    }

    void poppedPageTakesItsSheetsAlong()
    {
        Fixture f;
        auto pushed = f.stack->push(page(QStringLiteral("detail")));
        QPointer<QWidget> content = new QLabel(QStringLiteral("lines"));
        auto sheet = ui::showModalBottomSheet<int>(f.stack->top(), content);
        QWidget *home = f.stack->pages().first();
        auto fromHome = ui::showModalBottomSheet<int>(home, new QLabel(QStringLiteral("stays")));

        f.stack->pop();
        QCOMPARE(QCoro::waitFor(sheet), std::nullopt);
        QTRY_VERIFY(!content);
        // A sheet opened from the page beneath is not the popped page's business.
        QCOMPARE(ui::Overlay::openOn(f.window.get()).size(), 1);
        ui::Overlay::closeAll(f.window.get());
        QCoro::waitFor(fromHome);
        QCoro::waitFor(pushed);
    }

    void awaiterHearsNoneWhenTheWindowCloses()
    {
        auto f = std::make_unique<Fixture>();
        auto task = f->stack->push(page(QStringLiteral("detail")));
        f.reset();
        QCOMPARE(QCoro::waitFor(task), std::nullopt);
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
