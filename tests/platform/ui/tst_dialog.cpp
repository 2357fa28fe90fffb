// Dialogs: a confirmation gives true only for its confirm button, and awaiting it never runs a nested event loop
// (QDialog::exec would: the coroutines beneath would resume inside it, on widgets that may be gone).

#include "platform/ui/dialog.h"
#include "support/ui_testing.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <QCoroTask>

using namespace uitesting;

// Opens dialogs over a fresh window, answers them with simulated keys and clicks, and compares
// what the awaited task gives. Each test keeps the task returned by the call, finds the overlay
// through the window or the content, acts on it, and only then calls QCoro::waitFor. That order
// matters: the answer has to be given before the wait, since nothing else in the test would end
// the dialog.
class TestDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every test function and every data row, when the local window of the
    // test has already been destroyed.
    void cleanup() { QVERIFY(noWindowLeft()); }

    void confirmationAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("expected");
        QTest::newRow("confirm button") << QStringLiteral("confirmButton") << true;
        QTest::newRow("cancel button") << QStringLiteral("cancelButton") << false;
        QTest::newRow("Escape") << QStringLiteral("escape") << false;
        QTest::newRow("press on the scrim") << QStringLiteral("scrim") << false;
    }
    void confirmationAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, expected);
        auto window = shownWindow();
        auto question = ui::confirm(window.get(), QStringLiteral("Supprimer l'article ?"),
            QStringLiteral("Cette action est définitive."), QStringLiteral("Supprimer"), QStringLiteral("Annuler"),
            true);
        // The call came back at once: the dialog waits in the ordinary event loop, not in one of its own.
        QVERIFY(!question.isReady());
        // value(0) gives null on an empty list, so a dialog that did not open fails at the next
        // check rather than crashing here.
        ui::Overlay *dialog = ui::Overlay::openOn(window.get()).value(0);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
            QStringLiteral("Supprimer l'article ?"));

        // "escape" and "scrim" select a gesture; any other answer is the object name of the button
        // to click, so "cancelButton" goes straight to findChild.
        if (answer == u"escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (answer == u"scrim")
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(answer), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(question), expected);
    }

    void pressInsideTheCardDoesNotDismiss()
    {
        auto window = shownWindow();
        auto question = ui::confirm(window.get(), QStringLiteral("Se déconnecter ?"), QStringLiteral("Texte"));
        ui::Overlay *dialog = ui::Overlay::openOn(window.get()).value(0);
        // The point is relative to the panel, so (10, 10) falls on the card; the same numbers sent
        // to the dialog itself press the scrim.
        QTest::mouseClick(dialog->panel(), Qt::LeftButton, {}, QPoint(10, 10));
        settle();
        QVERIFY(!question.isReady());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(question), false);
    }

    void genericDialogGivesItsValue()
    {
        auto window = shownWindow();
        auto *content = new QPushButton(QStringLiteral("Choisir"));
        // The value passed to closeDialog has the type showDialog is asked for below: the click
        // hands over 3, and the task gives an optional holding 3.
        QObject::connect(content, &QPushButton::clicked, content, [content] { ui::closeDialog(content, 3); });
        auto choice = ui::showDialog<int>(window.get(), content);
        QTRY_VERIFY(content->isVisible());
        QTest::mouseClick(content, Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(choice), std::optional<int>(3));
    }

    void notDismissibleDialogWaitsForItsButtons()
    {
        auto window = shownWindow();
        auto *content = new QPushButton(QStringLiteral("OK"));
        QObject::connect(content, &QPushButton::clicked, content, [content] { ui::closeDialog(content, true); });
        ui::DialogOptions options;
        options.dismissible = false;
        auto task = ui::showDialog<bool>(window.get(), content, options);
        ui::Overlay *dialog = ui::Overlay::of(content);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        settle();
        // The same Escape and scrim press end a confirmation with false; here they must leave the
        // task pending until the button is clicked.
        QVERIFY(!task.isReady());
        QTest::mouseClick(content, Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(task), std::optional<bool>(true));
    }

    void alertEndsWithItsButton()
    {
        auto window = shownWindow();
        auto notice = ui::alert(window.get(), QStringLiteral("Important"), QStringLiteral("Texte"));
        ui::Overlay *dialog = ui::Overlay::openOn(window.get()).value(0);
        // An alert offers a single way on, so there must be no cancel button to find.
        QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QCoro::waitFor(notice);
        QVERIFY(ui::Overlay::openOn(window.get()).isEmpty());
    }
};

QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
