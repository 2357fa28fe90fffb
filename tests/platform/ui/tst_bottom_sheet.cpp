// The modal bottom sheet: it gives its content's value back, the user dismisses it by the scrim, Escape or a drag of
// its handle (none) even while it saves, sheets stack and close from the top, and its height follows its size
// mode. Guards against a user locked in a sheet by a request that never answers, a picker left over its form, and
// a sheet taller than the window.

#include "platform/ui/bottom_sheet.h"
#include "support/ui_testing.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace uitesting;
// Each case opens a sheet over a shown window, keeps the task it returns, and reaches the sheet
// through ui::Overlay::of() with the content it passed in. A task gives the value on closing, or
// nullopt. Cases that end with a sheet still open close it and wait for its task, so that the
// check in cleanup() finds no window. SheetOptions is a metatype for the sake of the table of
// heights.
Q_DECLARE_METATYPE(ui::SheetOptions)

namespace {

/** A form of a given height with a button that closes the sheet with a value. */
QWidget *form(int height, const QString &name = QStringLiteral("form"))
{
    // Created without a parent: the sheet it is given to becomes its owner.
    auto *form = new QWidget;
    form->setObjectName(name);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 0, 20, 20);
    auto *save = new QPushButton(QStringLiteral("Enregistrer"), form);
    save->setObjectName(QStringLiteral("save"));
    // The form is also the connection's context, so the captured pointer is not used after the
    // form is gone. The value is a QString, the type the cases ask showModalBottomSheet for.
    QObject::connect(save, &QPushButton::clicked, form, [form] { ui::closeSheet(form, QStringLiteral("saved")); });
    layout->addWidget(save);
    // A fixed height makes the panel's height predictable: a form of 300 and the handle zone of 28
    // give 328.
    form->setFixedHeight(height);
    return form;
}

QWidget *panelOf(QWidget *content)
{
    // The content must already be in an overlay, as the result is used without a null check.
    return ui::Overlay::of(content)->panel();
}

} // namespace

class TestBottomSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY(noWindowLeft()); }

    void contentClosesItWithAValue()
    {
        auto window = shownWindow();
        // QPointer turns null when the widget is destroyed, which lets the last line of the case
        // see the deletion.
        QPointer<QWidget> content = form(200);
        auto sheet = ui::showModalBottomSheet<QString>(window.get(), content);
        QPushButton *save = content->findChild<QPushButton *>(QStringLiteral("save"));
        QTRY_VERIFY(save->isVisible());
        QTest::mouseClick(save, Qt::LeftButton);
        // waitFor() runs an event loop until the task finishes, then gives its result.
        QCOMPARE(QCoro::waitFor(sheet), std::optional<QString>(QStringLiteral("saved")));
        QTRY_VERIFY(!content); // the sheet owned its content
    }

    // A save that never answers must not keep the user in the sheet: every way out works while it runs.
    void userDismissesItEvenWhileItSaves_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("busy");
        // Three gestures, each idle and busy, make six rows.
        for (const QString &gesture : {QStringLiteral("scrim"), QStringLiteral("escape"), QStringLiteral("handle")}) {
            QTest::newRow(qPrintable(gesture)) << gesture << false;
            QTest::newRow(qPrintable(gesture + QStringLiteral(" while saving"))) << gesture << true;
        }
    }
    void userDismissesItEvenWhileItSaves()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, busy);
        auto window = shownWindow();
        QWidget *content = form(300);
        auto sheet = ui::showModalBottomSheet<QString>(window.get(), content);
        auto *overlay = ui::Overlay::of(content);
        ui::setSheetBusy(content, busy);
        QTRY_VERIFY(overlay->isVisible());

        if (gesture == u"scrim") {
            // Half way across and 40 pixels from the top, away from the panel, which sits at the
            // bottom.
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(window->width() / 2, 40));
        } else if (gesture == u"escape") {
            QTest::keyClick(overlay, Qt::Key_Escape);
        } else {
            // The handle belongs to BottomSheet and not to the general Overlay, hence the cast.
            auto *sheetWidget = qobject_cast<ui::BottomSheet *>(overlay);
            QWidget *handle = sheetWidget->handle();
            const QPoint middle = handle->rect().center();
            // 200 pixels down is far enough to dismiss; shortDragSnapsBack() covers 30 pixels,
            // which is not.
            drag(handle, middle, middle + QPoint(0, 200));
        }
        settle();

        // Checked before waiting, because waitFor() would not come back from a sheet that stayed
        // open.
        QVERIFY(sheet.isReady());
        QCOMPARE(QCoro::waitFor(sheet), std::nullopt);
    }

    void shortDragSnapsBack()
    {
        auto window = shownWindow();
        QWidget *content = form(300);
        auto sheet = ui::showModalBottomSheet<QString>(window.get(), content);
        auto *overlay = qobject_cast<ui::BottomSheet *>(ui::Overlay::of(content));
        const QRect before = overlay->panel()->geometry();
        const QPoint middle = overlay->handle()->rect().center();
        drag(overlay->handle(), middle, middle + QPoint(0, 30));
        settle();
        QVERIFY(!sheet.isReady());
        QCOMPARE(overlay->panel()->geometry(), before);
        // The drag left the sheet open, so it is closed here, without a value.
        ui::closeSheet(content);
        QCoro::waitFor(sheet);
    }

    void stackedSheetsCloseFromTheTop()
    {
        auto window = shownWindow();
        QWidget *formContent = form(400, QStringLiteral("form"));
        auto formSheet = ui::showModalBottomSheet<QString>(window.get(), formContent);
        QWidget *pickerContent = form(200, QStringLiteral("picker"));
        // Opened from the form's content, not from the window, yet both sheets are listed on the
        // window, the top one last.
        auto pickerSheet = ui::showModalBottomSheet<QString>(formContent, pickerContent);
        const auto open = ui::Overlay::openOn(window.get());
        QCOMPARE(open.size(), 2);
        QCOMPARE(open.last()->content(), pickerContent);
        // The picker lies over the form: a press where both are hits the picker.
        QVERIFY(showsAt(window.get(), panelOf(pickerContent), QPoint(window->width() / 2, window->height() - 20)));

        // Escape goes to whatever has the focus, so the case also needs the focus to be in the
        // picker.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(pickerSheet), std::nullopt);
        QVERIFY(!formSheet.isReady());
        QCOMPARE(ui::Overlay::openOn(window.get()).size(), 1);

        // The focus is read again: it must have come back to the form's sheet for this key to
        // close it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(formSheet), std::nullopt);
    }

    void closingTheLowerSheetClosesTheOneOpenedFromIt()
    {
        auto window = shownWindow();
        QWidget *formContent = form(400);
        auto formSheet = ui::showModalBottomSheet<QString>(window.get(), formContent);
        auto pickerSheet = ui::showModalBottomSheet<QString>(formContent, form(200, QStringLiteral("picker")));
        // Only the form is closed, with a value. The picker above it must end too, and with none,
        // while the form keeps its "done".
        ui::closeSheet(formContent, QStringLiteral("done"));
        QCOMPARE(QCoro::waitFor(pickerSheet), std::nullopt);
        QCOMPARE(QCoro::waitFor(formSheet), std::optional<QString>(QStringLiteral("done")));
    }

    void heightFollowsTheSizeMode_data()
    {
        QTest::addColumn<ui::SheetOptions>("options");
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<int>("expectedHeight");
        // The window is 800 high; the handle zone is 28.
        QTest::newRow("as high as the content") << ui::SheetOptions() << 300 << 328;
        // 1200 and 28 would make 1228, so the limit applies: 90 % of 800 is 720.
        QTest::newRow("content taller than 90 %") << ui::SheetOptions() << 1200 << 720;
        // Half of 800 is 400, although the content and the handle zone need only 128.
        QTest::newRow("half the window") << ui::SheetOptions::fraction(0.5) << 100 << 400;
        // The first number is the opening size: 0.5 of 800 is 400.
        QTest::newRow("draggable opens at its start") << ui::SheetOptions::draggable(0.5, 0.3, 0.9) << 100 << 400;
    }
    void heightFollowsTheSizeMode()
    {
        QFETCH(ui::SheetOptions, options);
        QFETCH(int, contentHeight);
        QFETCH(int, expectedHeight);
        auto window = shownWindow({480, 800});
        QWidget *content = form(contentHeight);
        auto sheet = ui::showModalBottomSheet<QString>(window.get(), content, options);
        settle();
        const QRect panel = panelOf(content)->geometry();
        QCOMPARE(panel.height(), expectedHeight);
        // QRect::bottom() is top + height - 1, so a panel that touches the window's lower edge
        // ends at 799.
        QCOMPARE(panel.bottom(), window->height() - 1);
        ui::closeSheet(content);
        QCoro::waitFor(sheet);
    }

    void draggableSheetGrowsUpToItsLargestSize()
    {
        auto window = shownWindow({480, 800});
        QWidget *content = form(100);
        auto sheet
            = ui::showModalBottomSheet<QString>(window.get(), content, ui::SheetOptions::draggable(0.5, 0.3, 0.9));
        auto *overlay = qobject_cast<ui::BottomSheet *>(ui::Overlay::of(content));
        const QPoint middle = overlay->handle()->rect().center();
        // The sheet opens at 400, so 600 more would ask for 1000; it stops at 0.9 of 800, which is
        // 720.
        drag(overlay->handle(), middle, middle - QPoint(0, 600));
        QCOMPARE(overlay->panel()->height(), 720);
        QVERIFY(!sheet.isReady());
        ui::closeSheet(content);
        QCoro::waitFor(sheet);
    }

    void sheetFollowsTheWindowAndItsContent()
    {
        auto window = shownWindow({480, 800});
        QWidget *content = form(200);
        auto sheet = ui::showModalBottomSheet<QString>(window.get(), content);
        // Wider and lower at once, with the sheet open: the panel must move up to the new bottom
        // edge, whose last row is 599, and stop widening at 640.
        window->resize(1200, 600);
        settle();
        QRect panel = panelOf(content)->geometry();
        QCOMPARE(panel.bottom(), 599);
        QCOMPARE(panel.width(), 640); // centred at its largest width on a wide window
        QCOMPARE(panel.left(), (1200 - 640) / 2);

        content->setFixedHeight(300); // a list that arrived, say
        // 300 and the handle zone of 28. The new layout may come a little later, so the check is
        // repeated until it holds.
        QTRY_COMPARE(panelOf(content)->height(), 328);
        ui::closeSheet(content);
        QCoro::waitFor(sheet);
    }
};

QTEST_MAIN(TestBottomSheet)
#include "tst_bottom_sheet.moc"
