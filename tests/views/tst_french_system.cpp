// On a French system the toolkit's own texts (the buttons of its dialogs, the menus of text fields) are French:
// the entry point loads Qt's French translations from the toolkit's translations folder. Guards against a
// machine where those translations are not installed, or an entry point that looks for them in the wrong place,
// which left every such text in English. This program runs with a French system locale of its own.

#include "app/main.h"
#include "platform/ui/date_picker.h"
#include "support/ui_testing.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

class TestFrenchSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    void systemIsFrench() { QCOMPARE(QLocale::system().language(), QLocale::French); }

    void translationsAreInstalled()
    {
        const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm");
        QVERIFY2(QFileInfo::exists(file), qPrintable(file + QStringLiteral(" is missing: run scripts/setup")));
    }

    void toolkitTextsAreFrenchOnceStarted_data()
    {
        QTest::addColumn<QDialogButtonBox::StandardButton>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("cancel") << QDialogButtonBox::Cancel << QStringLiteral("Annuler");
        QTest::newRow("close") << QDialogButtonBox::Close << QStringLiteral("Fermer");
        QTest::newRow("yes") << QDialogButtonBox::Yes << QStringLiteral("Oui");
    }
    void toolkitTextsAreFrenchOnceStarted()
    {
        QFETCH(QDialogButtonBox::StandardButton, button);
        QFETCH(QString, text);
        std::unique_ptr<QWidget> root(appMain());
        QVERIFY(root);
        QDialogButtonBox box(button);
        QCOMPARE(box.button(button)->text().remove(u'&'), text);
    }

    void pickersSpeakFrench()
    {
        QCOMPARE(ui::systemPickerLocale().language(), QLocale::French);
        QCOMPARE(ui::DatePickerOptions().locale.language(), QLocale::French);
    }
};

int main(int argc, char *argv[])
{
    // The system's language as the toolkit reads it on this platform, set before the application exists.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    qputenv("LANG", "fr_FR.UTF-8");
    qputenv("LANGUAGE", "fr");
    QApplication application(argc, argv);
    TestFrenchSystem test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_french_system.moc"
