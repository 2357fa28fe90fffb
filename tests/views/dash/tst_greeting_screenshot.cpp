// The dashboard over the demo, as a person sees it: screenshots/dash_greeting.png. The greeting's waving hand
// must be drawn in colour from the emoji font, not as the empty box of a font without it; the month's figures
// come from the demo of the day.

#include "app/views/dash/home_dash_page.h"
#include "platform/ui/theme.h"
#include "support/demo_data.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QFontDatabase>
#include <QImage>

#include <algorithm>

using namespace screentesting;
using namespace Qt::StringLiterals;

namespace {

/** The pixels of the image in a marked colour: grey text on white has none, the yellow hand many. */
int colouredPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).hsvSaturation() > 120;
    return count;
}

bool showsAmount(const QWidget &window)
{
    const QList<QLabel *> labels = window.findChildren<QLabel *>();
    return std::any_of(labels.cbegin(), labels.cend(),
        [](const QLabel *label) { return label->isVisible() && label->text().endsWith(u" FCFA"_s); });
}

} // namespace

class TestGreetingScreenshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    void theHandWavesInColour()
    {
        QVERIFY2(QFontDatabase::families().contains(u"Noto Color Emoji"_s),
            "the colour emoji font is not installed (scripts/setup installs fonts-noto-color-emoji)");

        Backend server;
        demo::fill(server.backend.store(), QDate::currentDate());
        Window window({480, 900});
        const DashClock morning {
            [] { return QDateTime(QDate::currentDate(), QTime(9, 0)); }, QTimeZone::systemTimeZone()};
        window.stack->replaceAll(new HomeDashPage([](int) {}, morning));

        QLabel *greeting = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((greeting = window.find<QLabel>(u"greeting"_s)) && greeting->isVisible(), 20000);
        QCOMPARE(greeting->text(), u"Bonjour 👋"_s);
        // The month's figures of the demo, rather than the spinner.
        QTRY_VERIFY_WITH_TIMEOUT(showsAmount(*window.window), 20000);
        uitesting::settle();

        QVERIFY(!saveScreenshot(*window.window, u"dash_greeting"_s).isEmpty());
        const QImage drawn = greeting->grab().toImage();
        QVERIFY2(colouredPixels(drawn) > 20, "the waving hand is not drawn in colour");        QVERIFY(server.drain());
    }
};

QTEST_MAIN(TestGreetingScreenshot)
#include "tst_greeting_screenshot.moc"
