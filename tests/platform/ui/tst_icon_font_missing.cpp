// Without the icon font (a program shipped without its fonts folder) icons are blank: one warning, no crash,
// and the rest of the look still applies.

#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

class TestIconFontMissing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconsAreBlankWithOneWarning()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no icon font could be loaded")));
        QVERIFY(!ui::loadIconFont({QStringLiteral("/nonexistent/MaterialIcons-Regular.ttf")}));

        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        ui::applyTheme(*qApp); // does not look again
        QCOMPARE(QApplication::palette().color(QPalette::Window), ui::color::background);
        QVERIFY(ui::iconFontFamily().isEmpty());
        QVERIFY(!ui::hasIcon(QStringLiteral("home")));
        QVERIFY(ui::icon(QStringLiteral("home"), ui::color::brandGreen).isNull());
        QCOMPARE(ui::iconPixmap(QStringLiteral("home"), ui::color::brandGreen, 24).size(), QSize(24, 24));
        ui::IconLabel label(QStringLiteral("home"), ui::color::brandGreen, 24);
        QVERIFY(!label.grab().isNull());
    }
};

QTEST_MAIN(TestIconFontMissing)
#include "tst_icon_font_missing.moc"
