// The look the screens share: icons drawn from the Material Design icon font by name, colours and fonts.
// The icon tests guard against icons that come out as their names in letters (no ligature, a fallback font),
// blurry on a high-density screen, or off centre.

#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace {

// The box of the pixels that are not fully transparent.
QRect inkBounds(const QImage &image)
{
    // Starts as a null rectangle, which a union ignores, so the box begins at the first inked
    // pixel rather than at the origin. An image with no ink returns it null, and that never
    // matches the boxes expected below.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Zero means that nothing at all was painted, which is how the blank icon tests use it. On an icon
// with fully covered pixels the result is the opacity the whole icon was painted with.
int maxAlpha(const QImage &image)
{
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
    return alpha;
}

// Whether some fully opaque pixel has exactly this colour.
bool hasOpaquePixel(const QImage &image, const QColor &color)
{
    // The comparison includes alpha, since rgba() carries it: an opaque colour matches only pixels
    // of alpha 255, and the blended pixels on an icon's edge do not count.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color.rgba())
                return true;
    return false;
}

// Antialiasing may cover one pixel more or less on each side.
bool sameBoxAsDrawn(const QRect &drawn, const QRect &expected)
{
    // All four edges are compared, so a shift and a wrong size both fail. QRect's right and bottom
    // are inclusive: QRect(4, 6, 40, 36) ends at 43 and 41, so a drawn right edge of 42 to 44
    // passes.
    return std::abs(drawn.left() - expected.left()) <= 1 && std::abs(drawn.top() - expected.top()) <= 1
        && std::abs(drawn.right() - expected.right()) <= 1 && std::abs(drawn.bottom() - expected.bottom()) <= 1;
}

QString describe(const QRect &rect)
{
    // Text for a failed box check; an image without ink reads "drawn in (0, 0) 0x0".
    return QStringLiteral("drawn in (%1, %2) %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has uninitialised pixels. Without this fill, leftover memory could
    // count as ink in inkBounds and maxAlpha.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Makes a warning raised while the theme is applied a failure as well; init() has not run
        // yet at this point.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        ui::applyTheme(*qApp);
        QCOMPARE(ui::iconFontFamily(), QStringLiteral("Material Icons"));
    }

    // Qt Test forgets the pattern when a test function ends, so it is set again before each one
    // and each data row.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    // Tests must destroy the top-level widgets they make, shown or not. They keep them on the
    // stack, where children go with their parent.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    // Each name is shaped by the font's ligatures into its own drawing, not into the glyph of a letter.
    void namesShapeToTheirOwnGlyphs()
    {
        const QImage home = ui::iconPixmap(QStringLiteral("home"), Qt::black, 24).toImage();
        const QImage search = ui::iconPixmap(QStringLiteral("search"), Qt::black, 24).toImage();
        // Two icons that both came out blank would be equal and fail here too.
        QVERIFY(home != search);
        // Counts the pixels that are more than half covered, so faint edges do not pass for a
        // drawing. More than 40 of the 576 pixels must be inked.
        for (const QImage &image : {home, search}) {
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += qAlpha(image.pixel(x, y)) > 128;
            QVERIFY2(inked > 40, "the icon is drawn, not left blank");
        }
    }

    // The names the screens use, against the font version that the program ships with.
    void theAppsIconsAreInTheFont_data()
    {
        QTest::addColumn<QString>("name");
        // The name serves as both row title and data, so a failure says which icon is absent. A
        // name newly used by a screen needs adding here to be covered.
        for (const char *name : {"home", "local_shipping", "call_split", "store", "account_balance_wallet", "add",
                 "search", "close", "arrow_back", "check", "person", "logout", "lock", "refresh", "inventory_2",
                 "people", "badge", "directions_car", "edit", "delete", "payments", "calendar_today", "download",
                 "visibility", "visibility_off", "chevron_right"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void theAppsIconsAreInTheFont()
    {
        QFETCH(QString, name);
        QVERIFY(ui::hasIcon(name));
        QVERIFY(!ui::icon(name, ui::color::brandGreen).isNull());
    }

    void unknownNameGivesBlankIconAndOneWarning_data()
    {
        // The rows from "homex" on hold letters that nearly form an icon name. A name counts only
        // when the whole of it gives one icon, so a valid beginning or two valid words are
        // refused.
        QTest::addColumn<QString>("name");
        QTest::newRow("no such icon") << QStringLiteral("no_such_icon");
        QTest::newRow("empty") << QString();
        QTest::newRow("one letter, an empty glyph") << QStringLiteral("x");
        QTest::newRow("an icon and a letter") << QStringLiteral("homex");
        QTest::newRow("capitalised") << QStringLiteral("Home");
        QTest::newRow("two icons") << QStringLiteral("home add");
    }

    void unknownNameGivesBlankIconAndOneWarning()
    {
        QFETCH(QString, name);
        // Must be registered before the call that warns, and the test fails if the warning does
        // not come. As a name warns only the first time, no earlier test may ask for these names.
        // The name is escaped so that it is matched literally.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("no icon named \"%1\"").arg(QRegularExpression::escape(name))));
        QVERIFY(ui::icon(name, ui::color::brandGreen, 24).isNull());

        // Asked for again, in every form: still blank, no second warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QVERIFY(!ui::hasIcon(name));
        QVERIFY(ui::icon(name, ui::color::red).isNull());
        // An unknown name still gives a pixmap of the requested size, only fully transparent, so
        // code that places it keeps its measurements.
        const QPixmap pixmap = ui::iconPixmap(name, ui::color::brandGreen, 24);
        QCOMPARE(pixmap.size(), QSize(24, 24));
        QCOMPARE(maxAlpha(pixmap.toImage()), 0);
        ui::IconLabel label(name, ui::color::ink, 24);
        // The label is never shown and has no layout to size it, so it takes its size hint before
        // the image is made to match and the label is rendered into it.
        label.resize(label.sizeHint());
        QImage painted = transparentImage(label.size());
        label.render(&painted, QPoint(), QRegion(), QWidget::RenderFlags()); // without the window's background
        QCOMPARE(maxAlpha(painted), 0);
    }

    // The "home" glyph covers x 2..22 and y 3..21 of its 24-unit em square, whose bottom is the baseline. Drawn as
    // the word "home" it would be several times as wide; drawn off the em square it would shift.
    void iconIsDrawnCentredOnTheEmSquare_data()
    {
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QRect>("expected");
        // The em square fills the 48-pixel canvas at 2 pixels a unit: x 2..22 becomes 4..44, 40
        // wide, and y 3..21 becomes 6..42, 36 high.
        QTest::newRow("square") << QSize(48, 48) << QRect(4, 6, 40, 36);
        // The shorter side sets the scale, so the icon keeps its size and the spare 48 pixels are
        // split: 24 + 4 = 28 from the left. The tall canvas does the same downwards, 24 + 6 = 30.
        QTest::newRow("wide: centred across") << QSize(96, 48) << QRect(28, 6, 40, 36);
        QTest::newRow("tall: centred down") << QSize(48, 96) << QRect(4, 30, 40, 36);
    }

    void iconIsDrawnCentredOnTheEmSquare()
    {
        QFETCH(QSize, canvas);
        QFETCH(QRect, expected);
        QImage image = transparentImage(canvas);
        {
            // The painter lives only in this block, so painting has ended before the image is
            // read.
            QPainter painter(&image);
            ui::drawIcon(painter, QRectF(QPointF(0, 0), canvas), QStringLiteral("home"), ui::color::brandGreen);
        }
        const QRect bounds = inkBounds(image);
        QVERIFY2(sameBoxAsDrawn(bounds, expected), qPrintable(describe(bounds)));
        QVERIFY(hasOpaquePixel(image, ui::color::brandGreen));
    }

    void iconPixmapHonoursTheDevicePixelRatio()
    {
        const QPixmap pixmap = ui::iconPixmap(QStringLiteral("home"), ui::color::blue, 24, 2.0);
        QCOMPARE(pixmap.size(), QSize(48, 48));
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(24, 24));
        // Drawn at device resolution, not scaled up from 24 pixels.
        const QRect bounds = inkBounds(pixmap.toImage());
        // 24 logical pixels at ratio 2 make 48 device pixels, hence the same box as the 48-pixel
        // square canvas above.
        QVERIFY2(sameBoxAsDrawn(bounds, QRect(4, 6, 40, 36)), qPrintable(describe(bounds)));
        QVERIFY(hasOpaquePixel(pixmap.toImage(), ui::color::blue));
    }

    void iconFollowsItsModeAndSize()
    {
        const QIcon icon = ui::icon(QStringLiteral("check"), ui::color::green, 24);
        QCOMPARE(icon.availableSizes(), QList<QSize> {QSize(24, 24)});

        const QImage normal = icon.pixmap(QSize(24, 24), 1.0).toImage();
        QCOMPARE(normal.size(), QSize(24, 24));
        QVERIFY(hasOpaquePixel(normal, ui::color::green));

        const QImage disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
        // The normal icon has fully opaque pixels, so the strongest alpha left here is the
        // disabled opacity itself: 0.38 * 255 = 96.9, rounded to 97.
        QCOMPARE(maxAlpha(disabled), qRound(0.38 * 255));

        // The requested size is logical: at ratio 2 the icon delivers 48 device pixels and marks
        // the pixmap with that ratio, so it still takes up 24.
        const QPixmap sharp = icon.pixmap(QSize(24, 24), 2.0);
        QCOMPARE(sharp.size(), QSize(48, 48));
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
    }

    void withAlphaSetsTheOpacity_data()
    {
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<int>("alpha");
        // 0.1 * 255 is 25.5, which has to come out as 26, not be cut to 25. The last two rows
        // expect opacities outside 0 to 1 to be clamped.
        QTest::newRow("10 %") << 0.1 << 26;
        QTest::newRow("none") << 0.0 << 0;
        QTest::newRow("full") << 1.0 << 255;
        QTest::newRow("above 1 is full") << 1.5 << 255;
        QTest::newRow("below 0 is none") << -0.2 << 0;
    }

    void withAlphaSetsTheOpacity()
    {
        QFETCH(qreal, opacity);
        QFETCH(int, alpha);
        const QColor color = ui::withAlpha(ui::color::brandGreen, opacity);
        QCOMPARE(color.alpha(), alpha);
        // QColor::rgb() reports alpha as 255 whatever it is, so this compares red, green and blue
        // alone.
        QCOMPARE(color.rgb(), ui::color::brandGreen.rgb());
    }

    void fontHasTheLogicalPixelSizeAndWeight_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QFont::Weight>("weight");
        QTest::newRow("small") << 12 << QFont::Normal;
        QTest::newRow("light") << 16 << QFont::Light;
        QTest::newRow("title, bold") << 32 << QFont::Bold;
    }

    void fontHasTheLogicalPixelSizeAndWeight()
    {
        QFETCH(int, pixelSize);
        QFETCH(QFont::Weight, weight);
        const QFont font = ui::font(pixelSize, weight);
        // QFontInfo describes the font that was really matched, not the one requested, so a
        // substitute of another size would show.
        QCOMPARE(QFontInfo(font).pixelSize(), pixelSize);
        QCOMPARE(font.weight(), weight);
        // In pixels, not points: at 96 dpi a 32-point font would be a third taller.
        const int height = QFontMetrics(font).height();
        // The line height includes ascent and descent, hence the margin: a 32-pixel font may
        // measure 32 to 41. The same number taken as points would be about 42.7 pixels before any
        // margin.
        QVERIFY2(height >= pixelSize && height <= pixelSize * 1.3, qPrintable(QString::number(height)));
        QCOMPARE(font.family(), QApplication::font().family());
    }

    void themeIsAppliedOnce()
    {
        // Relies on initTestCase having applied the theme, and on no earlier test leaving the
        // application's palette changed.
        QCOMPARE(QApplication::palette().color(QPalette::Window), ui::color::background);
        QCOMPARE(QApplication::palette().color(QPalette::WindowText), ui::color::ink);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), ui::color::brandGreen);
        QCOMPARE(QFontInfo(QApplication::font()).pixelSize(), ui::defaultFontPixelSize);

        // A palette the application sets later survives a second call (the entry point may run again).
        const QPalette before = QApplication::palette();
        QPalette changed = before;
        changed.setColor(QPalette::Window, ui::color::white);
        QApplication::setPalette(changed);
        ui::applyTheme(*qApp);
        QCOMPARE(QApplication::palette().color(QPalette::Window), ui::color::white);
        // The palette belongs to the whole application, so it is put back for the tests that
        // follow.
        QApplication::setPalette(before);
    }

    void screenshotOfIconsInTheBrandColours()
    {
        QWidget strip;
        strip.setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(&strip);
        // Kept in the same order as labels, because the check after the grab pairs the two by
        // index.
        const QList<std::pair<const char *, QColor>> icons {{"home", ui::color::brandGreen},
            {"local_shipping", ui::color::brandGreen}, {"call_split", ui::color::blue}, {"store", ui::color::ink},
            {"payments", ui::color::green}, {"calendar_today", ui::color::amber}, {"delete", ui::color::red},
            {"person", ui::color::grey}, {"visibility_off", ui::color::ink}};
        QList<ui::IconLabel *> labels;
        for (const auto &[name, color] : icons) {
            labels.append(new ui::IconLabel(QString::fromLatin1(name), color, 32));
            // The layout gives the label to the strip as its child. The strip is on the stack, so
            // everything in it is gone before cleanup() looks for leftover widgets.
            layout->addWidget(labels.last());
        }
        // The chip and the tinted box are there for the picture only; the loop below checks the
        // labels alone.
        auto *chip = new QToolButton;
        chip->setIcon(ui::icon(QStringLiteral("add"), ui::color::white, 20));
        chip->setIconSize(QSize(20, 20));
        chip->setText(QStringLiteral("Nouveau"));
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setStyleSheet(QStringLiteral("background: #0F6E56; color: white; border-radius: 10px; padding: 6px;"));
        layout->addWidget(chip);
        auto *tinted = new QWidget;
        // A child widget does not paint its palette's Window colour unless this is set, and the
        // tint would not show.
        tinted->setAutoFillBackground(true);
        QPalette tint = tinted->palette();
        tint.setColor(QPalette::Window, ui::withAlpha(ui::color::brandGreen, 0.1));
        tinted->setPalette(tint);
        (new QHBoxLayout(tinted))
            ->addWidget(new ui::IconLabel(QStringLiteral("inventory_2"), ui::color::brandGreen, 24));
        layout->addWidget(tinted);
        strip.resize(strip.sizeHint());

        const QImage image = strip.grab().toImage();
        for (int i = 0; i < labels.size(); ++i) {
            // Each icon is looked for in its own label's rectangle, so a neighbour of the same
            // colour, such as the two brandGreen ones at the start, cannot stand in for a missing
            // one.
            const QImage cell = image.copy(labels[i]->geometry());
            QVERIFY2(hasOpaquePixel(cell, icons[i].second), icons[i].first);
        }
        const QString path = saveScreenshot(strip, QStringLiteral("theme_icons"));
        QVERIFY(!path.isEmpty());
        qInfo("screenshot: %s", qUtf8Printable(path));
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
