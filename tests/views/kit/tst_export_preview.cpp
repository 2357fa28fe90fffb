// The preview components of the export screens: an info card divides its rows but not after the last, a row
// without a colour shows its value in ink and one with a colour in that colour, a long file name stays on one
// line with an ellipsis, name chips wrap rather than overflow, and the success card's "Ouvrir" runs its action.
// Also the part of an export's file name taken from a record, which must stay one plain name on every system.

#include "app/views/kit/export_page.h"
#include "app/views/kit/export_preview.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "support/ui_testing.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The rows differ only in their label, "Ligne 0", "Ligne 1" and so on. The empty last field leaves
// them without a colour, and a count of 0 gives an empty list.
QList<InfoRow> rowsOf(int count)
{
    QList<InfoRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append({QStringLiteral("Ligne %1").arg(i), QStringLiteral("valeur"), QStringLiteral("tag"), {}});
    return rows;
}

/** The dividers inside a card, counted by the kit's property. */
int dividersIn(QWidget *card)
{
    // The search goes through all descendants, so a divider counts whether it sits in the card
    // itself or inside one of its rows. QLabel is a QFrame too, so labels are visited as well; the
    // property is what tells a divider apart, and a frame without it compares unequal.
    int count = 0;
    for (QFrame *frame : card->findChildren<QFrame *>())
        count += frame->property("kit") == QStringLiteral("divider") ? 1 : 0;
    return count;
}

} // namespace

// Each test builds its own widgets on the stack, so none depends on what another left behind. Only
// the application's theme is shared.
class TestExportPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test, so the theme is in place before any card is built.
    void initTestCase()
    {
        uitesting::failOnAnyWarning();
        ui::applyTheme(*qApp);
    }

    // Each character that Windows or Linux refuses in a file name, alone and among others: one left in would make
    // the save fail, or write the file into another folder.
    void fileNamePartsLoseEveryForbiddenCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");
        // One character gives one underscore: "AB/CD" becomes "AB_CD", with the text on both sides
        // kept.
        for (const char c : {'<', '>', ':', '"', '/', '\\', '|', '?', '*'})
            QTest::addRow("%c", c) << QStringLiteral("AB%1CD").arg(QLatin1Char(c)) << QStringLiteral("AB_CD");
        // These characters cannot be read in a row's name, so the name gives their code instead,
        // such as U+0009 for the tab. U+007F is listed apart because it lies outside the range
        // below U+0020.
        for (const char16_t c : {u'\x01', u'\t', u'\n', u'\r', u'\x1F', u'\x7F'})
            QTest::addRow("control U+%04X", unsigned(c)) << QStringLiteral("AB") + QChar(c) + QStringLiteral("CD")
                                                       << QStringLiteral("AB_CD");
        // Nine printable characters and a NUL give ten underscores: a run of forbidden characters
        // is not merged into one.
        QTest::newRow("all at once") << QStringLiteral("<>:\"/\\|?*") + QChar(0) << QStringLiteral("__________");
        // The accented letter must survive, so replacing everything outside ASCII would fail here,
        // as would replacing spaces, dots or parentheses.
        QTest::newRow("what a name may hold is kept")
            << QStringLiteral("AB 12-Dakar.é_(2)") << QStringLiteral("AB 12-Dakar.é_(2)");
    }
    void fileNamePartsLoseEveryForbiddenCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        QCOMPARE(safeFileNamePart(text), safe);
    }

    void infoCardDividesAllButTheLastRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("dividers");
        // Five rows have four gaps between them. Without rows the count must stay at 0.
        QTest::newRow("five rows") << 5 << 4;
        QTest::newRow("one row") << 1 << 0;
        QTest::newRow("no row") << 0 << 0;
    }

    void infoCardDividesAllButTheLastRow()
    {
        QFETCH(int, rows);
        QFETCH(int, dividers);
        InfoCard card(rowsOf(rows));
        QCOMPARE(dividersIn(&card), dividers);
        QCOMPARE(card.rows().size(), rows);
        // Exactly one row, the one at index rows - 1, may call itself last; with no row the loop
        // checks nothing.
        for (int i = 0; i < rows; ++i)
            QCOMPARE(card.rows().at(i)->isLast(), i == rows - 1);
    }

    void valueTakesTheRowColourOrInk()
    {
        InfoCard card({{QStringLiteral("Chauffeur"), QStringLiteral("Awa"), QStringLiteral("person"), {}},
            {QStringLiteral("Statut"), QStringLiteral("Contrôlé"), QStringLiteral("flag"), ui::color::green}});
        // The tone is compared by its name in the label's property, not by painted pixels. The
        // second row was given a colour, and the label must carry the tone that matches it.
        QCOMPARE(card.rows().at(0)->valueLabel()->property("tone").toString(), ui::toneName(ui::Tone::Ink));
        QCOMPARE(card.rows().at(1)->valueLabel()->property("tone").toString(), ui::toneName(ui::Tone::Green));
        // A value label is found by "value:" followed by its row's label.
        QCOMPARE(card.findChild<QLabel *>(QStringLiteral("value:Statut"))->text(), QStringLiteral("Contrôlé"));
    }

    void longFileNameStaysOnOneLine()
    {
        // The name has 140 characters (15 + 120 + 5) and no space, far more than fits in a card
        // 320 wide.
        const QString name
            = QStringLiteral("fiche_stockage_") + QString(120, QLatin1Char('A')) + QStringLiteral(".xlsx");
        SuccessCard card(name, {});
        card.resize(320, card.sizeHint().height());
        card.show();
        auto *label = card.findChild<QLabel *>(QStringLiteral("exportFileName"));
        QVERIFY(label);
        QVERIFY(!label->wordWrap());
        // The label keeps the whole name as its text, so shortening must not alter it, and the
        // tooltip gives the name in full.
        QCOMPARE(label->text(), name);
        QCOMPARE(label->toolTip(), name);
        // Two lines of text would need at least twice the font's height.
        QVERIFY(label->height() < 2 * label->fontMetrics().height());
        QVERIFY(card.sizeHint().width() < 2000);
    }

    void openRunsTheAction()
    {
        int opened = 0;
        // The action holds a reference to the counter, which is therefore declared before the card
        // and outlives it.
        SuccessCard card(QStringLiteral("f.xlsx"), [&opened] { ++opened; });
        card.show();
        QTest::mouseClick(card.findChild<QPushButton *>(QStringLiteral("openFileButton")), Qt::LeftButton);
        QCOMPARE(opened, 1);
    }

    void chipsWrapWithinTheWidth()
    {
        ClientChips chips({QStringLiteral("Alimentation Fall"), QStringLiteral("Boutique Diop"),
            QStringLiteral("Quincaillerie du Port"), QStringLiteral("Awa")});
        // The rectangles are asked for a given width, so the chips need not be shown or resized.
        const QList<QRect> narrow = chips.chipRects(200);
        QCOMPARE(narrow.size(), 4);
        // QRect's right edge is the last column inside it, so 199 is the furthest a chip may reach
        // in a width of 200.
        for (const QRect &rect : narrow)
            QVERIFY(rect.right() < 200);
        QVERIFY(chips.heightForWidth(200) > chips.heightForWidth(2000));
        // In a width of 2000 the last chip still has its top at 0, so all four share the first
        // line.
        QCOMPARE(chips.chipRects(2000).last().top(), 0);
    }

    void screenshot()
    {
        QWidget page;
        ui::fillBackground(&page, ui::color::background);
        // The layout belongs to the page, and the widgets added to it become the page's children,
        // so they are freed with it.
        auto *column = new QVBoxLayout(&page);
        column->addWidget(new DocHeader(QStringLiteral("local_shipping"), ui::color::brandGreen,
            QStringLiteral("Fiche de Stockage"), QStringLiteral("DK-2045-AB")));
        column->addWidget(new SectionLabel(QStringLiteral("Chargement concerné")));
        column->addWidget(new InfoCard(
            {{QStringLiteral("Camion"), QStringLiteral("DK-2045-AB"), QStringLiteral("local_shipping"), {}},
                {QStringLiteral("Statut"), QStringLiteral("Contrôlé"), QStringLiteral("flag"), ui::color::green}}));
        column->addWidget(new SectionLabel(QStringLiteral("Clients inclus dans l'export")));
        column->addWidget(new ClientChips({QStringLiteral("Alimentation Fall"), QStringLiteral("Boutique Diop"),
            QStringLiteral("Quincaillerie du Port")}));
        column->addWidget(new ContentPreview({QStringLiteral("Ligne TOTAL automatique"),
            QStringLiteral("Tableau : articles, Qté départ, Qté arrivée, Différence, P.U, Total")}));
        column->addWidget(new SuccessCard(QStringLiteral("fiche_stockage_DK-2045-AB_20250307.xlsx"), {}));
        column->addWidget(new ErrorCard(QStringLiteral("Une erreur est survenue sur le serveur.")));
        column->addWidget(new ExportButton(QStringLiteral("Exporter à nouveau"), QStringLiteral("refresh"), {}));
        // The stretch takes the height left over, so the components above are not spread out to
        // fill the page.
        column->addStretch(1);
        page.resize(400, 820);
        page.show();
        // The picture is taken only once the window is really on screen. An empty result from
        // saving it fails the test.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!saveScreenshot(page, QStringLiteral("export_preview")).isEmpty());
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestExportPreview)
#include "tst_export_preview.moc"
