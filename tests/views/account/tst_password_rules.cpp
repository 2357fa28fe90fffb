// The password-change checks run on what is sent (each text trimmed), so that a form that passes never sends a
// password shorter than six characters or an empty current password.

#include "app/views/account/password_rules.h"
#include "support/ui_testing.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Runs the three password checks as plain functions, with no form or window, over a table of typed
// texts. The data function gives three inputs and three expected messages per row, and Qt Test
// calls checksWhatIsSent() once for each row. An empty expected message means that the field
// passes.
class TestPasswordRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void checksWhatIsSent_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("currentError");
        QTest::addColumn<QString>("newError");
        QTest::addColumn<QString>("confirmationError");
        const QString required = u"Champ requis"_s;
        const QString tooShort = u"Au moins 6 caractères requis"_s;
        const QString differ = u"Les mots de passe ne correspondent pas"_s;
        QTest::newRow("all fine") << u"ancien"_s << u"abcdef"_s << u"abcdef"_s << u""_s << u""_s << u""_s;
        // An empty confirmation equals the empty new password, so only the first two fields report
        // an error.
        QTest::newRow("all empty") << u""_s << u""_s << u""_s << required << required << u""_s;
        QTest::newRow("current blanks only") << u"   "_s << u"abcdef"_s << u"abcdef"_s << required << u""_s << u""_s;
        QTest::newRow("five letters") << u"a"_s << u"abcde"_s << u"abcde"_s << u""_s << tooShort << u""_s;
        // Six characters typed but five once trimmed, so the length check still refuses it.
        QTest::newRow("five letters and a blank") << u"a"_s << u"abcde "_s << u"abcde "_s << u""_s << tooShort << u""_s;
        QTest::newRow("six with accents") << u"a"_s << u"éèàçùô"_s << u"éèàçùô"_s << u""_s << u""_s << u""_s;
        // Trimmed to nothing, six blanks count as a missing password, not as a short one.
        QTest::newRow("new blanks only") << u"a"_s << u"      "_s << u""_s << u""_s << required << u""_s;
        QTest::newRow("other case") << u"a"_s << u"abcdef"_s << u"ABCDEF"_s << u""_s << u""_s << differ;
        QTest::newRow("inner blank differs") << u"a"_s << u"abc def"_s << u"abcdef"_s << u""_s << u""_s << differ;
        // Both texts trim to abcdef, so the confirmation matches.
        QTest::newRow("trailing blank: same text sent")
            << u"a"_s << u"abcdef"_s << u"abcdef "_s << u""_s << u""_s << u""_s;
        QTest::newRow("confirmation empty") << u"a"_s << u"abcdef"_s << u""_s << u""_s << u""_s << differ;
    }
    void checksWhatIsSent()
    {
        QFETCH(QString, current);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, currentError);
        QFETCH(QString, newError);
        QFETCH(QString, confirmationError);
        // value_or() turns "no error" into an empty string, which is how the table writes a pass.
        QCOMPARE(passwordRules::currentPasswordError(current).value_or(QString()), currentError);
        QCOMPARE(passwordRules::newPasswordError(newPassword).value_or(QString()), newError);
        QCOMPARE(passwordRules::confirmationError(confirmation, newPassword).value_or(QString()), confirmationError);
    }
};

// The checks need no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPasswordRules)
#include "tst_password_rules.moc"
