// The lines a list's delegate keeps between frames: drawn from the cache they must be the very pixels that
// QPainter::drawText gives for the same text, rect and alignment (cut with an ellipsis when too long), the first
// time and every time after; a text of several lines is drawn as it stands.

#include "platform/ui/line_cache.h"
#include "platform/ui/theme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Compares text drawn through the line cache with text drawn by plain QPainter calls, pixel for
// pixel. Each check paints twice through this helper, once the plain way and once from the cache,
// so size, white ground, antialiasing and pen are equal and a difference can only come from the
// text drawing. Rects used here must stay within 320 by 80, since whatever falls outside is
// clipped from both images and goes unchecked.
QImage painted(const std::function<void(QPainter &)> &paint)
{
    QImage image(320, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(30, 30, 30));
    paint(painter);
    return image;
}

/** The two lines as the rows drew them before they were kept. */
void drawTwoLinesPlainly(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    // Only the first line is laid out here; its length tells where the text splits, and the
    // remainder goes on the second line as one piece.
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return;
    }
    // The break is made by this call, so the text length may be read only after it.
    first.setLineWidth(rect.width());
    const int firstLength = first.textLength();
    layout.endLayout();
    painter.setFont(font);
    const qreal lineHeight = metrics.height();
    // The first part needs no ellipsis, having been broken to the width. Trimming drops the blanks
    // around the break, which would otherwise shift the text.
    painter.drawText(QRectF(rect.left(), rect.top(), rect.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
        text.left(firstLength).trimmed());
    const QString rest = text.mid(firstLength).trimmed();
    if (!rest.isEmpty())
        painter.drawText(QRectF(rect.left(), rect.top() + lineHeight, rect.width(), lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(rest, Qt::ElideRight, rect.width()));
}

} // namespace

// Expected images are made afresh in each test and no golden files are kept, so the checks hold
// whatever fonts the machine has.
class TestLineCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineIsWhatDrawTextDraws_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("rect");
        // Alignments and weights travel as plain int: QFETCH needs the very type the column was
        // declared with, hence the casts in the rows.
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        const QRectF wide(10, 10, 280, 24);
        // The half-pixel origin catches a cache that rounds positions differently from drawText.
        const QRectF narrow(12.5, 20.5, 90, 22);
        const int leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("fits, left, half pixels")
            << u"Transport"_s << QRectF(12, 20.5, 90, 21) << leftMiddle << 15 << int(QFont::DemiBold);
        QTest::newRow("fits, left") << u"Transport Dakar – Bamako"_s << wide << leftMiddle << 15
                                    << int(QFont::DemiBold);
        QTest::newRow("cut, left, half pixels")
            << u"Transport Dakar – Bamako"_s << narrow << leftMiddle << 15 << int(QFont::DemiBold);
        QTest::newRow("right") << u"+1 250 000 FCFA"_s << wide << int(Qt::AlignRight | Qt::AlignVCenter) << 15
                               << int(QFont::Bold);
        QTest::newRow("cut, right") << u"+1 250 000 000 000 FCFA"_s << narrow << int(Qt::AlignRight | Qt::AlignVCenter)
                                    << 12 << int(QFont::Normal);
        QTest::newRow("centre, top") << u"Payée • 12 000"_s << wide << int(Qt::AlignHCenter | Qt::AlignTop) << 12
                                     << int(QFont::Normal);
        QTest::newRow("bottom") << u"Aucun paiement • 07-03-2025"_s << wide << int(Qt::AlignLeft | Qt::AlignBottom)
                                << 12 << int(QFont::Normal);
        QTest::newRow("empty") << QString() << wide << leftMiddle << 12 << int(QFont::Normal);
        QTest::newRow("two lines, as they stand")
            << u"Ligne une\nLigne deux"_s << QRectF(10, 10, 280, 60) << leftMiddle << 12 << int(QFont::Normal);
    }

    void lineIsWhatDrawTextDraws()
    {
        QFETCH(QString, text);
        QFETCH(QRectF, rect);
        QFETCH(int, alignment);
        QFETCH(int, size);
        QFETCH(int, weight);
        const QFont font = ui::font(size, QFont::Weight(weight));
        // drawText does not shorten text by itself, so the expected side elides to the rect's
        // width first; a text that fits comes back unchanged.
        const QImage expected = painted([&](QPainter &painter) {
            painter.setFont(font);
            painter.drawText(rect, alignment, QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
        });
        ui::LineCache cache;
        for (int time = 0; time < 2; ++time) // laid out, then from the cache
            QCOMPARE(painted([&](QPainter &painter) {
                cache.drawLine(painter, rect, Qt::Alignment(alignment), text, font);
            }),
                expected);
    }

    // Sweeps 10 sizes, 4 offsets and 2 alignments, 80 cases in all, through one cache, so a line
    // kept for one font or place and wrongly reused for another shows up as well.
    void lineIsPlacedAsDrawTextPlacesItAtEverySizeAndOffset()
    {
        ui::LineCache cache;
        for (int size = 11; size <= 20; ++size)
            for (int quarter = 0; quarter < 4; ++quarter)
                for (const int alignment :
                    {int(Qt::AlignLeft | Qt::AlignVCenter), int(Qt::AlignRight | Qt::AlignBottom)}) {
                    const QFont font = ui::font(size, QFont::DemiBold);
                    // Quarter 3 gives left 10.75, top 20.75 and height 22; quarter 2 gives 10.5,
                    // 20.5 and 21. Odd and even heights matter because vertical centring halves
                    // the space left over.
                    const QRectF rect(10 + quarter / 4.0, 20 + quarter / 4.0, 300, 21 + quarter % 2);
                    const QString text = u"Encaissements 1 250 000"_s;
                    const QImage expected = painted([&](QPainter &painter) {
                        painter.setFont(font);
                        // Not elided here, so the 300 width has to hold the text even at size 20;
                        // a cut line from the cache would not match.
                        painter.drawText(rect, alignment, text);
                    });
                    const QImage ours = painted([&](QPainter &painter) {
                        cache.drawLine(painter, rect, Qt::Alignment(alignment), text, font);
                    });
                    // A plain comparison with QFAIL names the failing combination, which QCOMPARE
                    // inside the loops would not.
                    if (ours != expected)
                        QFAIL(
                            qPrintable(u"size %1, offset %2/4, alignment %3"_s.arg(size).arg(quarter).arg(alignment)));
                }
    }

    void twoLinesAreWhatTheRowsDrew_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one line") << u"Carburant"_s;
        QTest::newRow("two lines") << u"Achat de pièces pour le camion de la ligne Dakar"_s;
        QTest::newRow("cut on the second") << u"Achat de pièces détachées pour le camion de la ligne Dakar – Bamako, "
                                              u"avec le transport et la main-d’œuvre du garage"_s;
        QTest::newRow("blanks around the break") << u"   Réparation      du frein    arrière   "_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("a line break, as it stands") << u"Vidange\nFiltre à huile et main-d’œuvre du garage de Bamako"_s;
    }

    void twoLinesAreWhatTheRowsDrew()
    {
        QFETCH(QString, text);
        const QFont font = ui::font(12);
        // Width 180 decides which samples wrap and which are cut; changing it or the font size can
        // leave a row no longer testing what its name says.
        const QRectF rect(14, 8, 180, 34);
        const QImage expected = painted([&](QPainter &painter) { drawTwoLinesPlainly(painter, rect, text, font); });
        // One cache serves both passes: the first lays the text out, the second must give the same
        // pixels from what was kept.
        ui::LineCache cache;
        for (int time = 0; time < 2; ++time)
            QCOMPARE(painted([&](QPainter &painter) { cache.drawTwoLines(painter, rect, text, font); }), expected);
    }

    void keepsTheLinesDrawnLately()
    {
        // After 100 different texts the cache may hold at most 8 lines, twice the 4 it was given.
        // The check bounds the growth without fixing which lines are dropped.
        ui::LineCache cache(4);
        const QFont font = ui::font(12);
        QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        for (int row = 0; row < 100; ++row)
            cache.drawLine(painter, QRectF(0, 0, 200, 20), Qt::AlignLeft, QString::number(row), font);
        QVERIFY(cache.size() <= 8);
        // The same line at another width is another line: it is cut to that width.
        const QImage wide = painted([&](QPainter &p) {
            // Both calls use the same cache, text and font; if the width were left out when
            // looking a line up, the 60-wide call would get the 300-wide line and the images would
            // match.
            cache.drawLine(p, QRectF(10, 10, 300, 20), Qt::AlignLeft, u"Réparation du frein arrière"_s, font);
        });
        const QImage narrow = painted([&](QPainter &p) {
            cache.drawLine(p, QRectF(10, 10, 60, 20), Qt::AlignLeft, u"Réparation du frein arrière"_s, font);
        });
        QVERIFY(wide != narrow);
    }
};

// Fonts and text layout need a GUI application object, so the guiless main would not do here.
QTEST_MAIN(TestLineCache)
#include "tst_line_cache.moc"
