// The message bars the screens build and the small shared components: where each kind of bar stands and how it
// looks, bars shown one after the other and kept while the page changes, the titled bar kept on screen in a low
// window, and a disabled total field that shows its text but refuses input.

#include "app/views/kit/snack_bars.h"
#include "app/views/kit/total_field.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"
#include "support/ui_testing.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using namespace uitesting;

Q_DECLARE_METATYPE(ui::MessageBar)

namespace {

QString shownText(ui::MessageBarHost *host)
{
    if (!host->currentBar())
        return {};
    return host->currentBar()->findChild<QLabel *>(QStringLiteral("messageBarText"))->text();
}

// The card the user sees: the bar's widget leaves 3 pixels around it for the shadow.
QRect cardOf(QWidget *bar)
{
    return bar->geometry().adjusted(3, 3, -3, -3);
}

ui::NavigationStack *stackIn(QWidget *window)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *stack = new ui::NavigationStack(window);
    layout->addWidget(stack);
    return stack;
}

} // namespace

class TestSharedComponents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase() { ui::applyTheme(*qApp); }
    void cleanup() { QVERIFY(noWindowLeft()); }

    void simpleBarFloatsAtTheBottomInItsColours()
    {
        auto window = shownWindow(QSize(480, 800));
        showSnackBar(window.get(), simpleSnackBarMethod(QStringLiteral("Chauffeur ajouté"), BarKind::Success));
        auto *host = ui::MessageBarHost::find(window.get());
        QVERIFY(host && host->currentBar());
        QWidget *bar = host->currentBar();
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(shownText(host), QStringLiteral("Chauffeur ajouté"));
        const QRect card = cardOf(bar);
        QCOMPARE(card.left(), 20);
        QCOMPARE(window->width() - card.right() - 1, 20);
        QCOMPARE(window->height() - card.bottom() - 1, 10);
        auto *text = bar->findChild<QLabel *>(QStringLiteral("messageBarText"));
        text->ensurePolished();
        QCOMPARE(text->palette().color(QPalette::WindowText), ui::color::green);
        const QImage image = bar->grab().toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, 6), ui::color::black);
        QVERIFY(!bar->findChild<QWidget *>(QStringLiteral("messageBarClose")));
    }

    // Every bar a screen builds, by what it reports: the colours come from its kind, and each combination the
    // screens use keeps the colours it has always had (a swap of text and background, or a plain bar turned
    // floating, shows here).
    void barColoursComeFromTheKind_data()
    {
        QTest::addColumn<ui::MessageBar>("bar");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("floating");
        const QString m = QStringLiteral("Message");
        using namespace ui::color;
        QTest::newRow("failure") << simpleSnackBarMethod(m, BarKind::Failure) << red << black << true;
        QTest::newRow("success") << simpleSnackBarMethod(m, BarKind::Success) << green << black << true;
        QTest::newRow("success, after a sign-out")
            << simpleSnackBarMethod(m, BarKind::Success, BarShade::FilledDark) << black << green << true;
        QTest::newRow("failure on white")
            << simpleSnackBarMethod(m, BarKind::Failure, BarShade::OnWhite) << red << white << true;
        QTest::newRow("failure filled") << simpleSnackBarMethod(m, BarKind::Failure, BarShade::Filled) << white << red
                                        << true;
        QTest::newRow("plain failure") << plainSnackBar(m, BarKind::Failure) << white << red << false;
        QTest::newRow("plain success") << plainSnackBar(m, BarKind::Success) << white << green << false;
        QTest::newRow("plain information") << plainSnackBar(m, BarKind::Information) << white << amber << false;
        QTest::newRow("plain, the facility's own look")
            << plainSnackBar(m) << messageBarText << messageBarFill << false;
    }
    void barColoursComeFromTheKind()
    {
        QFETCH(ui::MessageBar, bar);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(bool, floating);
        QCOMPARE(bar.text, QStringLiteral("Message"));
        QCOMPARE(bar.textColor, text);
        QCOMPARE(bar.background, background);
        QCOMPARE(bar.floating, floating);
        QCOMPARE(bar.cornerRadius, floating ? 10 : 0);
        QCOMPARE(bar.duration, ui::MessageBar::defaultDuration);
    }

    // The titled bar's bottom edge lies 230 pixels below the window's top, whatever the window's height; in a
    // window lower than that it stays inside the window.
    void titledBarHangsFromTheTop_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bottomEdgeFromTop");
        QTest::newRow("800 high: 570 above the bottom") << 800 << 230;
        QTest::newRow("400 high") << 400 << 230;
        QTest::newRow("200 high: at the bottom") << 200 << 197;
    }
    void titledBarHangsFromTheTop()
    {
        QFETCH(int, height);
        QFETCH(int, bottomEdgeFromTop);
        auto window = shownWindow(QSize(480, height));
        showSnackBar(window.get(), snackBarMethod(QStringLiteral("Montant supérieur au reste à payer")));
        QWidget *bar = ui::MessageBarHost::find(window.get())->currentBar();
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        const QRect card = cardOf(bar);
        QCOMPARE(card.bottom() + 1, bottomEdgeFromTop);
        QVERIFY(card.top() >= 0);
        QCOMPARE(card.left(), 10);
        QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("messageBarTitle"))->text(), QStringLiteral("Important"));
        QVERIFY(bar->findChild<QWidget *>(QStringLiteral("messageBarClose")));
    }

    // Two bars handed over while the page is replaced: the first stays over the new page until its time is up,
    // then the second follows.
    void barsFollowOneAnotherAcrossAPageChange()
    {
        auto window = shownWindow();
        ui::NavigationStack *stack = stackIn(window.get());
        auto *first = new QWidget;
        stack->replaceAll(first);
        auto bar = simpleSnackBarMethod(QStringLiteral("Premier"), BarKind::Success);
        bar.duration = 300ms;
        showSnackBar(first, bar);
        bar.text = QStringLiteral("Second");
        showSnackBar(first, bar);
        auto *host = ui::MessageBarHost::find(window.get());
        QCOMPARE(shownText(host), QStringLiteral("Premier"));

        stack->replaceAll(new QWidget);
        settle();
        QCOMPARE(shownText(host), QStringLiteral("Premier"));
        QVERIFY(host->currentBar()->isVisible());
        QTRY_COMPARE(shownText(host), QStringLiteral("Second"));
        QTRY_VERIFY(!host->currentBar());
    }

    void disabledTotalFieldShowsItsTextButRefusesInput()
    {
        auto window = shownWindow();
        auto *layout = new QVBoxLayout(window.get());
        auto *total = new QLineEdit(QStringLiteral("15000"));
        auto *toPay = new QLineEdit;
        QStringList changes;
        layout->addWidget(new TotalField(QStringLiteral("Total"), total, false));
        layout->addWidget(new TotalField(
            QStringLiteral("Total à payer"), toPay, true, [&changes](const QString &text) { changes << text; }));
        settle();
        QVERIFY(window->findChild<QLabel *>()->text() == u"Total");
        QTest::keyClicks(total, QStringLiteral("9"));
        QCOMPARE(total->text(), QStringLiteral("15000"));
        toPay->setFocus();
        QTest::keyClicks(toPay, QStringLiteral("12"));
        QCOMPARE(toPay->text(), QStringLiteral("12"));
        QCOMPARE(changes, (QStringList {QStringLiteral("1"), QStringLiteral("12")}));
    }
};

QTEST_MAIN(TestSharedComponents)
#include "tst_shared_components.moc"
