// Message bars: one at a time, in the order handed over, each for its display time, kept when the pages change
// (the greeting after sign-in is shown while the stack is replaced), and placed as its kind says. Guards against
// bars that hide one another, a bar deleted with the page that showed it, and a bar pushed off a low window.

#include "platform/ui/bottom_sheet.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"
#include "support/ui_testing.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroTask>

#include <optional>

using namespace std::chrono_literals;
using namespace uitesting;

namespace {

ui::MessageBar bar(const QString &text, std::chrono::milliseconds duration = 1h)
{
    ui::MessageBar bar;
    bar.text = text;
    bar.duration = duration;
    return bar;
}

QString shownText(ui::MessageBarHost *host)
{
    if (!host->currentBar())
        return {};
    return host->currentBar()->findChild<QLabel *>(QStringLiteral("messageBarText"))->text();
}

// The box of the pixels painted exactly in the colour: what the user sees of a card of that colour.
QRect boxOf(const QImage &image, QColor color)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

// The bar's kinds as the screens build them: the simple one, the titled one placed from the top, the plain one.
ui::MessageBar kind(const QString &name)
{
    ui::MessageBar kind = bar(QStringLiteral("Message"));
    kind.background = QColor(0x12, 0x34, 0x56);
    if (name == u"simple") {
        kind.floating = true;
        kind.margins = {20, 5, 20, 10};
        kind.cornerRadius = 10;
    } else if (name == u"titled") {
        kind.title = QStringLiteral("Important");
        kind.floating = true;
        kind.cornerRadius = 12;
        kind.marginsForSize = [](QSize size) {
            return QMargins(10, 0, 10, size.height() - 230);
        };
        kind.closeButtonColor = ui::color::red;
        kind.swipe = ui::MessageBar::Swipe::Up;
    }
    return kind;
}

/** What a bar lying over something says: where the bar stands, what it covers and where. */
QString barOver(const QRect &bar, const QString &what, const QRect &box)
{
    return QStringLiteral("bar %1,%2 %3x%4 over %5 at %6,%7")
        .arg(bar.x())
        .arg(bar.y())
        .arg(bar.width())
        .arg(bar.height())
        .arg(what)
        .arg(box.x())
        .arg(box.y());
}

/** The line sheet of a form, three fields under a title with their labels, refused: the first and last fields show
    their messages and the window its bar. Closed again when it goes. */
struct RefusedSheet
{
    explicit RefusedSheet(QWidget *window) : host(ui::MessageBarHost::of(window)), content(new QWidget)
    {
        auto *column = new QVBoxLayout(content);
        column->addWidget(new QLabel(QStringLiteral("Sac de riz 50 kg")));
        QList<QLabel *> messages;
        for (const char *name : {"Quantité au départ", "Quantité à l'arrivée", "Prix unitaire"}) {
            column->addWidget(new QLabel(QString::fromUtf8(name)));
            auto *field = new QLineEdit;
            field->setFixedHeight(40);
            column->addWidget(field);
            fields << field;
            auto *message = new QLabel(QStringLiteral("Saisissez une valeur."));
            message->hide();
            column->addWidget(message);
            messages << message;
        }
        auto *add = new QPushButton(QStringLiteral("Ajouter au chargement"));
        add->setFixedHeight(48);
        ui::markPrimary(add);
        column->addWidget(add);
        sheet.emplace(ui::showModalBottomSheet<bool>(window, content));
        settle();
        messages[0]->show();
        messages[2]->show();
        host->show(::kind(QStringLiteral("plain")));
        settle();
    }
    ~RefusedSheet()
    {
        ui::closeSheet(content);
        QCoro::waitFor(*sheet);
        host->clear();
    }
    RefusedSheet(const RefusedSheet &) = delete;
    RefusedSheet &operator=(const RefusedSheet &) = delete;

    ui::MessageBarHost *host;
    QWidget *content;
    QList<QLineEdit *> fields;
    std::optional<QCoro::Task<std::optional<bool>>> sheet;
};

} // namespace

class TestMessageBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY(noWindowLeft()); }

    void barsComeOneAtATimeInOrder()
    {
        auto window = shownWindow();
        auto *host = ui::MessageBarHost::of(window.get());
        QStringList seen;
        connect(host, &ui::MessageBarHost::barShown, this, [&] { seen.append(shownText(host)); });

        host->show(bar(QStringLiteral("premier"), 30ms));
        host->show(bar(QStringLiteral("deuxième"), 30ms));
        host->show(bar(QStringLiteral("troisième")));
        QCOMPARE(shownText(host), QStringLiteral("premier"));
        QCOMPARE(host->queuedCount(), 2);
        QCOMPARE(window->findChildren<QWidget *>(QStringLiteral("messageBar")).size(), 1);

        QTRY_COMPARE(shownText(host), QStringLiteral("troisième"));
        QCOMPARE(
            seen, QStringList({QStringLiteral("premier"), QStringLiteral("deuxième"), QStringLiteral("troisième")}));
        QTRY_COMPARE(window->findChildren<QWidget *>(QStringLiteral("messageBar")).size(), 1);
        host->clear();
    }

    void barStaysForItsDisplayTime()
    {
        auto window = shownWindow();
        auto *host = ui::MessageBarHost::of(window.get());
        QSignalSpy hidden(host, &ui::MessageBarHost::barHidden);
        host->show(bar(QStringLiteral("long")));
        // However long the event loop runs meanwhile, a bar with an hour to go is still there.
        QTest::qWait(100);
        QCOMPARE(shownText(host), QStringLiteral("long"));
        QCOMPARE(hidden.size(), 0);
        host->hideCurrent();

        host->show(bar(QStringLiteral("court"), 20ms));
        QTRY_VERIFY(!host->currentBar());
        QCOMPARE(hidden.size(), 2);
    }

    void defaultDisplayTimeIsTheFacilitysOwn() { QCOMPARE(ui::MessageBar().duration, 4000ms); }

    // The process's display time (tests shorten it) is what a bar made afterwards takes when it sets none of its
    // own; a bar keeps the time it was made with, and one that sets its own keeps that.
    void processDisplayTimeGoesToTheBarsMadeAfterIt()
    {
        const auto restore = qScopeGuard([] { ui::MessageBar::setDisplayTime(ui::MessageBar::defaultDuration); });
        const ui::MessageBar before;
        ui::MessageBar::setDisplayTime(20ms);
        const ui::MessageBar after;
        const ui::MessageBar ownTime = bar(QStringLiteral("long"));
        QCOMPARE(before.duration, ui::MessageBar::defaultDuration);
        QCOMPARE(after.duration, 20ms);
        QCOMPARE(ownTime.duration, 1h);

        auto window = shownWindow();
        auto *host = ui::MessageBarHost::of(window.get());
        host->show(after);
        QVERIFY(host->currentBar());
        QTRY_VERIFY_WITH_TIMEOUT(!host->currentBar(), 1000);

        ui::MessageBar::setDisplayTime(ui::MessageBar::defaultDuration);
        QCOMPARE(ui::MessageBar().duration, 4000ms);
    }

    void barSurvivesTheStackBeingReplaced()
    {
        auto window = shownWindow();
        auto *stack = new ui::NavigationStack(window.get());
        stack->resize(window->size());
        stack->show();
        stack->replaceAll(new QLabel(QStringLiteral("connexion")));
        // The page that shows the bar is about to go: the greeting after a sign-in.
        ui::MessageBarHost::of(stack->top())->show(bar(QStringLiteral("Welcome Awa")));
        stack->replaceAll(new QLabel(QStringLiteral("accueil")));
        settle();

        auto *host = ui::MessageBarHost::find(window.get());
        QVERIFY(host->currentBar());
        QCOMPARE(shownText(host), QStringLiteral("Welcome Awa"));
        QVERIFY(showsAt(window.get(), host->currentBar(), host->currentBar()->geometry().center()));
        host->clear();
    }

    void barStaysAboveASheetOpenedAfterIt()
    {
        auto window = shownWindow();
        auto *host = ui::MessageBarHost::of(window.get());
        host->show(bar(QStringLiteral("Enregistré")));
        auto *content = new QLabel(QStringLiteral("formulaire"));
        content->setMinimumHeight(300);
        auto sheet = ui::showModalBottomSheet<bool>(window.get(), content);
        QVERIFY(showsAt(window.get(), host->currentBar(), host->currentBar()->geometry().center()));
        ui::closeSheet(content);
        QCoro::waitFor(sheet);
        host->clear();
    }

    // A bar at the bottom of the window once lay for seconds over the save button of the sheet open there, and
    // over a page's main button: whichever its kind, it now stands just above the button, over a sheet opened
    // before it or after it.
    void barLeavesTheMainButtonClear_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("sheetFirst");
        QTest::newRow("plain bar, sheet open before") << QStringLiteral("plain") << true;
        QTest::newRow("simple bar, sheet open before") << QStringLiteral("simple") << true;
        QTest::newRow("plain bar, sheet opened after") << QStringLiteral("plain") << false;
        QTest::newRow("simple bar, sheet opened after") << QStringLiteral("simple") << false;
    }
    void barLeavesTheMainButtonClear()
    {
        QFETCH(QString, kind);
        QFETCH(bool, sheetFirst);
        auto window = shownWindow({480, 600});
        auto *host = ui::MessageBarHost::of(window.get());
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(new QLabel(QStringLiteral("formulaire")));
        auto *save = new QPushButton(QStringLiteral("Enregistrer"));
        save->setFixedHeight(48);
        ui::markPrimary(save);
        column->addWidget(save);
        if (!sheetFirst)
            host->show(::kind(kind));
        auto sheet = ui::showModalBottomSheet<bool>(window.get(), content);
        if (sheetFirst)
            host->show(::kind(kind));
        settle();
        const QRect button(save->mapTo(window.get(), QPoint(0, 0)), save->size());
        QTRY_VERIFY(!host->currentBar()->geometry().intersects(button));
        QVERIFY(host->currentBar()->geometry().bottom() < button.top());
        QVERIFY(host->currentBar()->geometry().top() >= 0);
        ui::closeSheet(content);
        QCoro::waitFor(sheet);
        host->clear();
    }

    void barLeavesTheFieldsClearOnceTheSheetHasGrown()
    {
        // A refused form shows its fields' messages, which grow the sheet upwards once its layout runs, and its
        // bar in the same turn: the bar is placed where the fields then stand, not where they stood.
        auto window = shownWindow({800, 600});
        RefusedSheet refused(window.get());
        const QRect bar = refused.host->currentBar()->geometry();
        for (QLineEdit *field : std::as_const(refused.fields)) {
            const QRect box(field->mapTo(window.get(), QPoint(0, 0)), field->size());
            QVERIFY2(!bar.intersects(box), qPrintable(barOver(bar, QStringLiteral("a field"), box)));
        }
    }

    void barLeavesTheSheetsTextsReadable()
    {
        // The title, the fields' labels and their messages stay readable under a refusal's bar.
        auto window = shownWindow({800, 600});
        RefusedSheet refused(window.get());
        const QRect bar = refused.host->currentBar()->geometry();
        for (QLabel *text : refused.content->findChildren<QLabel *>()) {
            if (!text->isVisible())
                continue;
            const QRect box(text->mapTo(window.get(), QPoint(0, 0)), text->size());
            QVERIFY2(!bar.intersects(box), qPrintable(barOver(bar, u'"' + text->text() + u'"', box)));
        }
    }

    void barIsPlacedAsItsKindSays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("bottom"); // the last row of the card, -1: only check it stays on screen
        QTest::newRow("plain: a strip along the bottom") << QStringLiteral("plain") << 800 << 0 << 479 << 799;
        QTest::newRow("simple: 20 at the sides, 10 below") << QStringLiteral("simple") << 800 << 20 << 459 << 789;
        QTest::newRow("titled: bottom edge 230 below the top") << QStringLiteral("titled") << 800 << 10 << 469 << 229;
        QTest::newRow("titled in a low window stays on it") << QStringLiteral("titled") << 150 << 10 << 469 << -1;
    }
    void barIsPlacedAsItsKindSays()
    {
        QFETCH(QString, kind);
        QFETCH(int, windowHeight);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, bottom);
        auto window = shownWindow({480, windowHeight});
        window->setStyleSheet(QStringLiteral("background: white;"));
        auto *host = ui::MessageBarHost::of(window.get());
        const ui::MessageBar shown = ::kind(kind);
        host->show(shown);
        QTRY_VERIFY(host->currentBar()->isVisible());

        const QRect card = boxOf(window->grab().toImage(), shown.background);
        QVERIFY(!card.isEmpty());
        QCOMPARE(card.left(), left);
        QCOMPARE(card.right(), right);
        if (bottom >= 0) {
            QCOMPARE(card.bottom(), bottom);
        } else {
            QVERIFY(card.top() >= 0);
            QVERIFY(card.bottom() < windowHeight);
        }
        host->clear();
    }

    void titledBarGoesByItsCloseButtonOrASwipeUp_data()
    {
        QTest::addColumn<bool>("swipe");
        QTest::newRow("close button") << false;
        QTest::newRow("swipe up") << true;
    }
    void titledBarGoesByItsCloseButtonOrASwipeUp()
    {
        QFETCH(bool, swipe);
        auto window = shownWindow();
        auto *host = ui::MessageBarHost::of(window.get());
        host->show(kind(QStringLiteral("titled")));
        host->show(bar(QStringLiteral("suivant")));
        QWidget *titled = host->currentBar();
        QCOMPARE(titled->findChild<QLabel *>(QStringLiteral("messageBarTitle"))->text(), QStringLiteral("Important"));
        if (swipe) {
            const QPoint middle = titled->rect().center();
            drag(titled, middle, middle - QPoint(0, 60));
        } else {
            QTest::mouseClick(titled->findChild<QToolButton *>(QStringLiteral("messageBarClose")), Qt::LeftButton);
        }
        QCOMPARE(shownText(host), QStringLiteral("suivant"));
        host->clear();
    }

    // The texts take their colours from the one application style sheet (a tone of the theme) or, for a colour
    // outside the tones, from their palette; the screens' tests read a failure or a success that way.
    void textsShowTheColoursTheBarNames_data()
    {
        QTest::addColumn<QColor>("textColor");
        QTest::addColumn<QColor>("titleColor");
        QTest::newRow("failure") << ui::color::red << ui::color::white;
        QTest::newRow("success") << ui::color::green << ui::color::white;
        QTest::newRow("plain bar's light text") << ui::MessageBar().textColor << ui::MessageBar().titleColor;
        QTest::newRow("colours outside the tones") << QColor(0x12, 0x34, 0x56) << QColor(0xAB, 0xCD, 0xEF);
    }
    void textsShowTheColoursTheBarNames()
    {
        QFETCH(QColor, textColor);
        QFETCH(QColor, titleColor);
        qApp->setStyleSheet(ui::applicationStyleSheet());
        const auto plainAgain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        auto window = shownWindow();
        auto *host = ui::MessageBarHost::of(window.get());
        ui::MessageBar titled = kind(QStringLiteral("titled"));
        titled.textColor = textColor;
        titled.titleColor = titleColor;
        host->show(titled);
        QWidget *shown = host->currentBar();
        const auto colourOf = [shown](const char *name) {
            auto *label = shown->findChild<QLabel *>(QLatin1StringView(name));
            label->ensurePolished();
            return label->palette().color(QPalette::WindowText);
        };
        QCOMPARE(colourOf("messageBarText"), textColor);
        QCOMPARE(colourOf("messageBarTitle"), titleColor);
        for (const QWidget *part : shown->findChildren<QWidget *>())
            QVERIFY2(part->styleSheet().isEmpty(), qPrintable(part->objectName()));
        host->clear();
    }

    void plainBarIgnoresADrag()
    {
        auto window = shownWindow();
        auto *host = ui::MessageBarHost::of(window.get());
        host->show(bar(QStringLiteral("reste")));
        QWidget *shown = host->currentBar();
        drag(shown, shown->rect().center(), shown->rect().center() - QPoint(0, 60));
        QCOMPARE(host->currentBar(), shown);
        host->clear();
    }
};

QTEST_MAIN(TestMessageBar)
#include "tst_message_bar.moc"
