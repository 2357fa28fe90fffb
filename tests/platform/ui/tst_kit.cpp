// The screen kit: its components take their look from the one application style sheet (none carries a style sheet
// of its own), in the theme's exact colours; rows of a card are divided between them, never after the last; and the
// empty and error states wrap their text and grow with it. Guards against colours that drift from the theme, a
// screen that styles its widgets one by one again, and an error text cut at the top and bottom.

#include "platform/state/async_value.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/kit.h"
#include "support/ui_testing.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace uitesting;

namespace {

QColor textColour(QWidget *label)
{
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

/** A page built of the kit alone. */
QWidget *kitPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addWidget(ui::titledSection(QStringLiteral("Informations"),
        ui::labelValueCard(QStringLiteral("infoCard"),
            {{QStringLiteral("Nom"), QStringLiteral("Awa")}, {QStringLiteral("Téléphone"), QStringLiteral("77 200")},
                {QStringLiteral("Ville"), QStringLiteral("Dakar")}})));
    column->addWidget(ui::pill(QStringLiteral("Payé"), ui::Tone::Green, QStringLiteral("statusPill")));
    column->addWidget(ui::iconTile(QStringLiteral("person")));
    auto *empty = new ui::EmptyState;
    empty->setText(QStringLiteral("Aucun chauffeur enregistré"));
    column->addWidget(empty);
    column->addStretch(1);
    return page;
}

} // namespace

class TestKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ui::applyTheme(*qApp); }
    void cleanup() { QVERIFY(noWindowLeft()); }

    // The meanings the screens rely on, in the exact colours of the system.
    void tonesAreTheThemesColours_data()
    {
        QTest::addColumn<ui::Tone>("tone");
        QTest::addColumn<QRgb>("argb");
        QTest::newRow("failure red") << ui::Tone::Red << QRgb(0xFFA32D2D);
        QTest::newRow("success green") << ui::Tone::Green << QRgb(0xFF3B6D11);
        QTest::newRow("brand green") << ui::Tone::BrandGreen << QRgb(0xFF0F6E56);
        QTest::newRow("amber") << ui::Tone::Amber << QRgb(0xFF854F0B);
        // A partly paid status, the pending count of the personnel: no longer reported as outside the theme.
        QTest::newRow("orange") << ui::Tone::Orange << QRgb(0xFFFF9800);
        QTest::newRow("grey") << ui::Tone::Grey << QRgb(0xFF6B6F6C);
        QTest::newRow("ink") << ui::Tone::Ink << QRgb(0xFF1F2421);
    }
    void tonesAreTheThemesColours()
    {
        QFETCH(ui::Tone, tone);
        QFETCH(QRgb, argb);
        auto window = shownWindow({200, 100});
        QLabel *label = ui::text(QStringLiteral("Erreur"), ui::textStyle::body, tone, window.get());
        QCOMPARE(textColour(label).rgba(), argb);
        // A tone set later redraws the label in it.
        ui::setTone(label, ui::Tone::Blue);
        QCOMPARE(textColour(label).rgba(), QRgb(0xFF185FA5));
        QCOMPARE(ui::toneOf(QColor::fromRgba(argb)), std::optional<ui::Tone>(tone));
    }

    void componentsAreDrawnByTheApplicationStyleSheet()
    {
        auto window = shownWindow({360, 600});
        QWidget *page = kitPage();
        page->setParent(window.get());
        page->resize(window->size());
        page->show();
        settle();
        for (QWidget *widget : page->findChildren<QWidget *>())
            QVERIFY2(widget->styleSheet().isEmpty(), qPrintable(widget->objectName()));

        auto *card = page->findChild<QFrame *>(QStringLiteral("infoCard"));
        const QImage image = card->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QPoint middleOfTop(card->width() / 2, 0);
        QCOMPARE(image.pixelColor(middleOfTop * ratio).rgb(), ui::color::cardBorder.rgb());
        QCOMPARE(image.pixelColor(QPoint(card->width() / 2, 3) * ratio).rgb(), ui::color::white.rgb());
        // The rounded corner leaves its very corner unpainted.
        QVERIFY(image.pixelColor(0, 0) != ui::color::cardBorder);

        QLabel *pill = page->findChild<QLabel *>(QStringLiteral("statusPill"));
        QCOMPARE(textColour(pill), ui::color::green);
        // Its wash: the green at a tenth of its strength over the window's background.
        const QImage shown = window->grab().toImage();
        const QPoint inPill = pill->mapTo(window.get(), QPoint(pill->width() / 2, 2));
        const QColor wash = shown.pixelColor(inPill * shown.devicePixelRatio());
        const QColor under = ui::color::background;
        const QColor green = ui::color::green;
        const qreal alpha = 26 / 255.0;
        const auto blend = [alpha](int below, int above) {
            return qRound(below * (1 - alpha) + above * alpha);
        };
        QVERIFY(qAbs(wash.red() - blend(under.red(), green.red())) <= 2);
        QVERIFY(qAbs(wash.green() - blend(under.green(), green.green())) <= 2);
        QVERIFY(qAbs(wash.blue() - blend(under.blue(), green.blue())) <= 2);
    }

    void rowsOfACardAreDividedBetweenThem()
    {
        auto window = shownWindow({360, 400});
        QFrame *card = ui::labelValueCard(QStringLiteral("infoCard"),
            {{QStringLiteral("Nom"), QStringLiteral("Awa")}, {QStringLiteral("Téléphone"), QStringLiteral("77 200")},
                {QStringLiteral("Ville"), QStringLiteral("Dakar")}});
        card->setParent(window.get());
        card->show();
        auto *column = qobject_cast<QVBoxLayout *>(card->layout());
        QStringList order;
        for (int i = 0; i < column->count(); ++i) {
            QWidget *item = column->itemAt(i)->widget();
            if (item->property("kit") == QStringLiteral("divider"))
                order << QStringLiteral("—");
            else
                order << ui::valueOf(item)->text();
        }
        QCOMPARE(order,
            (QStringList {QStringLiteral("Awa"), QStringLiteral("—"), QStringLiteral("77 200"), QStringLiteral("—"),
                QStringLiteral("Dakar")}));
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("value:Téléphone"))->text(), QStringLiteral("77 200"));
    }

    // The finances error ("Erreur : " and a connection text) was cut at the top and the bottom in a narrow area.
    void errorAndEmptyTextsWrapAndGrowTheArea_data()
    {
        QTest::addColumn<bool>("error");
        QTest::newRow("error") << true;
        QTest::newRow("empty") << false;
    }
    void errorAndEmptyTextsWrapAndGrowTheArea()
    {
        QFETCH(bool, error);
        const QString longText = QStringLiteral(
            "Impossible de joindre le serveur. Vérifiez votre connexion à internet puis réessayez dans un instant.");
        auto window = shownWindow({240, 600});
        auto *column = new QVBoxLayout(window.get());
        auto *view = new ui::AsyncValueView;
        view->setDataWidget(new QLabel(QStringLiteral("données")));
        view->setOnRetry([] {});
        column->addWidget(view);
        column->addStretch(1);
        auto showShort = [&] {
            if (error)
                view->showError(QStringLiteral("Hors ligne"));
            else {
                view->setEmptyText(QStringLiteral("Rien"));
                view->showEmpty();
            }
        };
        showShort();
        settle();
        const int shortHeight = view->height();

        if (error)
            view->showError(longText);
        else {
            view->setEmptyText(longText);
            view->showEmpty();
        }
        settle();
        QLabel *label = view->findChild<QLabel *>(error ? QStringLiteral("errorText") : QStringLiteral("emptyText"));
        QVERIFY(label->isVisible());
        QVERIFY(label->wordWrap());
        QVERIFY(label->width() <= view->width());
        // Every line shows: the label is as high as its wrapped text needs, and the area grew for it.
        const int lines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
        QVERIFY2(lines >= 3, qPrintable(QString::number(lines)));
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY(view->height() > shortHeight);
        if (error) {
            auto *retry = view->findChild<QWidget *>(QStringLiteral("retryButton"));
            QVERIFY(retry->isVisible());
            QVERIFY(retry->geometry().top() >= label->geometry().bottom());
        }
    }
};

QTEST_MAIN(TestKit)
#include "tst_kit.moc"
