// The images the screens show, compiled into the application library: a missing or renamed resource
// would leave the splash screen blank without any error.

#include "support/ui_testing.h"

#include <QColor>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

class TestAssets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void logoLoads();
    void firstFrameLogoIsTheBigOneScaled();
};

// Shown 400 logical pixels high, so it is drawn at twice that; the page behind it shows through.
void TestAssets::logoLoads()
{
    const QImage logo(u":/assets/logo-tramelo.png"_s);
    QVERIFY(!logo.isNull());
    QCOMPARE(logo.size(), QSize(800, 800));
    QVERIFY(logo.hasAlphaChannel());
    QCOMPARE(logo.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(logo.pixelColor(799, 799).alpha(), 0);
    // The tile in the middle is opaque brand green, not an empty picture.
    const QColor centreOfTile = logo.pixelColor(400, 120);
    QCOMPARE(centreOfTile.alpha(), 255);
    QVERIFY(centreOfTile.green() > centreOfTile.red() && centreOfTile.green() > centreOfTile.blue());
}

// The splash screen's first frames copy this one instead of scaling the big one: made from an older or
// another big logo, it would show a different picture until the pulse starts.
void TestAssets::firstFrameLogoIsTheBigOneScaled()
{
    QImage big(u":/assets/logo-tramelo.png"_s);
    QImage first(u":/assets/logo-tramelo-first.png"_s);
    QVERIFY(!big.isNull() && !first.isNull());
    QCOMPARE(first.size(), QSize(360, 360));
    big.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QImage expected = big.scaled(first.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
    first.convertTo(QImage::Format_ARGB32);
    // Stored straight, a faint pixel's colour may round differently once premultiplied again.
    int worst = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb a = qPremultiply(first.pixel(x, y));
            const QRgb b = qPremultiply(expected.pixel(x, y));
            worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    QVERIFY2(worst <= 1, qPrintable(u"a channel differs by %1"_s.arg(worst)));
}

QTEST_GUILESS_MAIN(TestAssets)
#include "tst_assets.moc"
