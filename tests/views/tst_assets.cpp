// The images the screens show, compiled into the application library: a missing or renamed resource
// would leave the splash screen blank without any error.

#include "support/ui_testing.h"

#include <QColor>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAssets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void logoLoads();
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

QTEST_GUILESS_MAIN(TestAssets)
#include "tst_assets.moc"
