// The theme leaves the icon font to the first icon: loading it sets up the whole font machinery, which a first
// screen without text or icons (the splash screen) must not wait for. Its own process, so that nothing has asked
// for an icon before.

#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

class TestIconFontOnFirstIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void themeDoesNotLoadTheIconFont()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        ui::applyTheme(*qApp);
        QCOMPARE(QApplication::palette().color(QPalette::Window), ui::color::background);
        // Had the theme loaded the font, this first explicit load would give its result without looking.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no icon font could be loaded")));
        QVERIFY(!ui::loadIconFont({QStringLiteral("/nonexistent/MaterialIcons-Regular.ttf")}));
        QVERIFY(ui::iconFontFamily().isEmpty());
    }
};

QTEST_MAIN(TestIconFontOnFirstIcon)
#include "tst_icon_font_on_first_icon.moc"
