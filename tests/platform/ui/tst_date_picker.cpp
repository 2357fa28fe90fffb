// The date pickers: they give the day pressed and confirmed, none when cancelled, and never a day outside their
// first and last dates; the range picker makes its range from two presses. Their words follow the system's
// language (French on a French system, English on any other); the cases run on a French system unless they say.
// The month grid shows the weeks of the month shown and no blank one.

#include "platform/ui/date_picker.h"
#include "platform/ui/overlay.h"
#include "support/ui_testing.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <QCoroTask>

using namespace uitesting;

namespace {

// Cases start a picker, find its overlay here, press days and buttons as a user would, and then
// wait for the task to give a day, a range or nullopt. The overlay taken is the first one open on
// the window, so an earlier picker must have finished before the next is opened. The default
// locale is shared by the whole process: init() makes it French before each case, a case may
// replace it before opening its picker, and cleanup() puts the system's back.
ui::Overlay *openPicker(QWidget *window)
{
    // value(0) gives null, not a failed assertion, when nothing is open.
    ui::Overlay *picker = ui::Overlay::openOn(window).value(0);
    settle(); // laid out, so that the cells have their places
    return picker;
}

// Searches by type through all descendants, so it relies on the picker holding a single calendar.
QCalendarWidget *calendarOf(ui::Overlay *picker)
{
    return picker->findChild<QCalendarWidget *>();
}

// Presses the day's cell in the month shown, as a user's click does.
void pressDay(QCalendarWidget *calendar, QDate date)
{
    // This is the object name Qt gives the table inside a QCalendarWidget; the calendar has no
    // public way to its cells.
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QAbstractItemModel *model = view->model();
    // The first row holds the weekday initials; the month's first day is the first "1" under it.
    int first = -1;
    // Cells are counted from left to right, seven to a row, so cell / 7 is the row and cell % 7
    // the column. The "1" is searched for because the month may start in the first week row or in
    // the one after it. Days of the month before cannot be taken for it, as the ones shown are its
    // last.
    for (int cell = 7; cell < model->rowCount() * 7 && first < 0; ++cell)
        if (model->index(cell / 7, cell % 7).data().toInt() == 1)
            first = cell;
    // A failed check leaves only this helper; the calling case runs on, without the press.
    QVERIFY(first >= 0);
    // Only the day number is used, so the date must lie in the month shown. For 21 March 2024 with
    // Monday first, the 1st is a Friday in cell 11, and 11 + 21 - 1 = 31 is row 4, column 3, a
    // Thursday.
    const int cell = first + date.day() - 1;
    const QRect rect = view->visualRect(model->index(cell / 7, cell % 7));
    // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

/** The help text, the cancel button's and the confirm button's words. */
QStringList wordsOf(ui::Overlay *picker)
{
    return {picker->findChild<QLabel *>(QStringLiteral("datePickerHelp"))->text(),
        picker->findChild<QPushButton *>(QStringLiteral("cancelButton"))->text(),
        picker->findChild<QPushButton *>(QStringLiteral("confirmButton"))->text()};
}

// The button is found by its object name, not its words, so this works in every language the cases
// use.
void press(ui::Overlay *picker, const char *button)
{
    QTest::mouseClick(picker->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

} // namespace

class TestDatePicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each case and each row of a table, so a locale set by one does not reach the
    // next.
    void init() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void cleanup()
    {
        // Restored before the check, because a failing QVERIFY returns at once.
        QLocale::setDefault(QLocale::system());
        QVERIFY(noWindowLeft());
    }

    void givesThePressedDayOnceConfirmed()
    {
        auto window = shownWindow();
        ui::DatePickerOptions options;
        options.initialDate = QDate(2024, 3, 7);
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2100, 1, 1);
        auto picked = ui::showDatePicker(window.get(), options);
        ui::Overlay *picker = openPicker(window.get());
        QCalendarWidget *calendar = calendarOf(picker);
        QCOMPARE(calendar->selectedDate(), QDate(2024, 3, 7));
        QCOMPARE(
            picker->findChild<QLabel *>(QStringLiteral("datePickerHeadline"))->text(), QStringLiteral("jeu. 7 mars"));

        // Two weeks after the initial day, so again a Thursday: only the number in the headline
        // changes.
        pressDay(calendar, QDate(2024, 3, 21));
        QCOMPARE(
            picker->findChild<QLabel *>(QStringLiteral("datePickerHeadline"))->text(), QStringLiteral("jeu. 21 mars"));
        // A press only selects; the task must wait for the confirm button.
        QVERIFY(!picked.isReady());
        press(picker, "confirmButton");
        QCOMPARE(QCoro::waitFor(picked), std::optional<QDate>(QDate(2024, 3, 21)));
    }

    void givesNoneWhenCancelled_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Annuler") << false;
        QTest::newRow("Escape") << true;
    }
    void givesNoneWhenCancelled()
    {
        QFETCH(bool, escape);
        auto window = shownWindow();
        auto picked = ui::showDatePicker(window.get(), {});
        ui::Overlay *picker = openPicker(window.get());
        // Selects a day other than today, so that there is a choice to throw away. It stays in the
        // current month, as pressDay() needs: the day before, or the 2nd when today is the 1st.
        pressDay(calendarOf(picker), QDate::currentDate().addDays(QDate::currentDate().day() == 1 ? 1 : -1));
        if (escape)
            QTest::keyClick(picker, Qt::Key_Escape);
        else
            press(picker, "cancelButton");
        QCOMPARE(QCoro::waitFor(picked), std::nullopt);
    }

    void speaksTheSystemLanguage_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QStringList>("dayWords");
        QTest::addColumn<QStringList>("rangeWords");
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << QStringLiteral("mars")
                                << QStringLiteral("L M M J V S D") << QStringLiteral("jeu. 7 mars")
                                << QStringList {u"Sélectionner une date"_qs, u"Annuler"_qs, u"OK"_qs}
                                << QStringList {u"Sélectionner une plage"_qs, u"Annuler"_qs, u"Enregistrer"_qs};
        // The language decides, not the country: Senegal gets the same words as France.
        QTest::newRow("French of Senegal")
            << QLocale(QLocale::French, QLocale::Senegal) << QStringLiteral("mars") << QStringLiteral("L M M J V S D")
            << QStringLiteral("jeu. 7 mars") << QStringList {u"Sélectionner une date"_qs, u"Annuler"_qs, u"OK"_qs}
            << QStringList {u"Sélectionner une plage"_qs, u"Annuler"_qs, u"Enregistrer"_qs};
        // Shared by the British and the German rows, which expect the same words.
        const QStringList englishDay {u"Select date"_qs, u"Cancel"_qs, u"OK"_qs};
        const QStringList englishRange {u"Select range"_qs, u"Cancel"_qs, u"Save"_qs};
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << QStringLiteral("March")
                                 << QStringLiteral("M T W T F S S") << QStringLiteral("Thu 7 Mar") << englishDay
                                 << englishRange;
        // Any language other than French falls back to English, not to the system's own.
        QTest::newRow("German falls back to English")
            << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("March") << QStringLiteral("M T W T F S S")
            << QStringLiteral("Thu 7 Mar") << englishDay << englishRange;
    }
    void speaksTheSystemLanguage()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, month);
        QFETCH(QString, initials);
        QFETCH(QString, headline);
        QFETCH(QStringList, dayWords);
        QFETCH(QStringList, rangeWords);
        // Replaces the French default from init(), and has to come before the picker is opened.
        QLocale::setDefault(system);
        auto window = shownWindow();
        ui::DatePickerOptions options;
        options.initialDate = QDate(2024, 3, 7);
        auto picked = ui::showDatePicker(window.get(), options);
        ui::Overlay *picker = openPicker(window.get());
        QCalendarWidget *calendar = calendarOf(picker);
        QCOMPARE(calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"))->text(), month);
        auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QStringList shown;
        // Row 0 holds the weekday initials. Read from left to right, they also show that the week
        // starts on Monday.
        for (int column = 0; column < 7; ++column)
            shown.append(view->model()->index(0, column).data().toString());
        QCOMPARE(shown.join(u' '), initials);
        QCOMPARE(picker->findChild<QLabel *>(QStringLiteral("datePickerHeadline"))->text(), headline);
        QCOMPARE(wordsOf(picker), dayWords);
        press(picker, "cancelButton");
        // The first picker must be finished here, or openPicker() could find it again instead of
        // the range picker.
        QCoro::waitFor(picked);

        auto range = ui::showDateRangePicker(window.get(), {});
        picker = openPicker(window.get());
        // The help text differs from the day picker's, and the confirm button says "Enregistrer"
        // or "Save" where the other says "OK".
        QCOMPARE(wordsOf(picker), rangeWords);
        press(picker, "cancelButton");
        QCoro::waitFor(range);
    }

    void keepsTheWordsAndLocaleAScreenNames()
    {
        // English by default, so that French words can only come from the locale in the options.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto window = shownWindow();
        ui::DatePickerOptions options;
        options.initialDate = QDate(2024, 3, 7);
        options.locale = QLocale(QLocale::French, QLocale::France);
        // Help and confirm texts are named but the cancel text is not, so "Annuler" must still
        // come from the options' locale.
        options.helpText = QStringLiteral("Date du paiement");
        options.confirmText = QStringLiteral("Valider");
        auto picked = ui::showDatePicker(window.get(), options);
        ui::Overlay *picker = openPicker(window.get());
        // The extra parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(wordsOf(picker), (QStringList {u"Date du paiement"_qs, u"Annuler"_qs, u"Valider"_qs}));
        QCOMPARE(calendarOf(picker)->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"))->text(),
            QStringLiteral("mars"));
        press(picker, "cancelButton");
        QCoro::waitFor(picked);
    }

    void neverGivesADayOutsideItsLimits_data()
    {
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("pressed");
        QTest::addColumn<QDate>("expected");
        // Allowed: 5 to 25 March 2024.
        QTest::newRow("a day before the first") << QDate(2024, 3, 10) << QDate(2024, 3, 2) << QDate(2024, 3, 10);
        // A press outside the limits is ignored: the 10th stays selected and is what confirming
        // gives.
        QTest::newRow("a day after the last") << QDate(2024, 3, 10) << QDate(2024, 3, 28) << QDate(2024, 3, 10);
        // The limits are inclusive.
        QTest::newRow("the last day itself") << QDate(2024, 3, 10) << QDate(2024, 3, 25) << QDate(2024, 3, 25);
        // The invalid QDate() means that no day is pressed, so confirming gives the day the picker
        // opened on: 1 June 2019 is moved up to 5 March 2024.
        QTest::newRow("initial day too early opens on the first") << QDate(2019, 6, 1) << QDate() << QDate(2024, 3, 5);
        QTest::newRow("initial day too late opens on the last") << QDate(2101, 6, 1) << QDate() << QDate(2024, 3, 25);
    }
    void neverGivesADayOutsideItsLimits()
    {
        QFETCH(QDate, initial);
        QFETCH(QDate, pressed);
        QFETCH(QDate, expected);
        auto window = shownWindow();
        ui::DatePickerOptions options;
        options.initialDate = initial;
        options.firstDate = QDate(2024, 3, 5);
        options.lastDate = QDate(2024, 3, 25);
        auto picked = ui::showDatePicker(window.get(), options);
        ui::Overlay *picker = openPicker(window.get());
        // pressDay() needs a real day of the month shown, so rows without a press skip it.
        if (pressed.isValid())
            pressDay(calendarOf(picker), pressed);
        press(picker, "confirmButton");
        QCOMPARE(QCoro::waitFor(picked), std::optional<QDate>(expected));
    }

    void rangeComesFromTwoPresses_data()
    {
        QTest::addColumn<QList<QDate>>("presses");
        QTest::addColumn<ui::DateRange>("expected");
        const QDate d3(2024, 3, 3), d10(2024, 3, 10), d20(2024, 3, 20);
        QTest::newRow("start then end") << QList<QDate>({d10, d20}) << ui::DateRange {d10, d20};
        // The 3rd is before the start, so it becomes a new start; the range is not turned round
        // into 3 to 10 March.
        QTest::newRow("an earlier second press starts again") << QList<QDate>({d10, d3}) << ui::DateRange {d3, d3};
        // The first two presses complete 3 to 10 March, so the 20th begins again and stands alone
        // as a one-day range.
        QTest::newRow("a third press starts a new range") << QList<QDate>({d3, d10, d20}) << ui::DateRange {d20, d20};
        QTest::newRow("one press is a one-day range") << QList<QDate>({d10}) << ui::DateRange {d10, d10};
        // The second press is not before the start, so it ends the range on the same day.
        QTest::newRow("the same day twice") << QList<QDate>({d10, d10}) << ui::DateRange {d10, d10};
    }
    void rangeComesFromTwoPresses()
    {
        QFETCH(QList<QDate>, presses);
        QFETCH(ui::DateRange, expected);
        auto window = shownWindow();
        ui::DateRangePickerOptions options;
        // Opens the picker on March 2024 with a complete range that holds none of the pressed
        // days. The first press must therefore start a new range, and no expected result can be
        // the initial one left in place.
        options.initialRange = ui::DateRange {QDate(2024, 3, 1), QDate(2024, 3, 2)};
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2100, 1, 1);
        auto picked = ui::showDateRangePicker(window.get(), options);
        ui::Overlay *picker = openPicker(window.get());
        // The presses are made in the order of the list, which decides what is a start and what is
        // an end.
        for (const QDate &day : presses)
            pressDay(calendarOf(picker), day);
        press(picker, "confirmButton");
        QCOMPARE(QCoro::waitFor(picked), std::optional<ui::DateRange>(expected));
    }

    // The grid shows no week without a day of the month: a month that begins on a Monday was drawn under a blank
    // first week (the week before it, whose days are not drawn), and a short one over blank last weeks.
    void monthShowsNoBlankWeek_data()
    {
        QTest::addColumn<QDate>("day");
        // No days before the 1st and 30 in the month: (0 + 30 + 6) / 7 gives 5 weeks.
        QTest::newRow("June 2026, from a Monday") << QDate(2026, 6, 10);
        // The fewest weeks a month can have: (0 + 28 + 6) / 7 gives 4.
        QTest::newRow("February 2021, four whole weeks") << QDate(2021, 2, 10);
        // Four days before the 1st and 31 in the month fill exactly 35 cells: (4 + 31 + 6) / 7
        // gives 5.
        QTest::newRow("March 2024, from a Friday to a Sunday") << QDate(2024, 3, 10);
    }
    void monthShowsNoBlankWeek()
    {
        QFETCH(QDate, day);
        auto window = shownWindow();
        ui::DateRangePickerOptions options;
        options.initialRange = ui::DateRange {day, day};
        auto picked = ui::showDateRangePicker(window.get(), options);
        ui::Overlay *picker = openPicker(window.get());
        auto *view = calendarOf(picker)->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        // The check reads pixels because the model can hold days that are not drawn.
        const QImage shown = view->viewport()->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        int weeks = 0;
        // The first row holds the weekday initials.
        for (int row = 1; row < view->model()->rowCount(); ++row) {
            // Hidden rows take no place on screen, so they are neither counted nor searched for
            // ink.
            if (view->isRowHidden(row))
                continue;
            ++weeks;
            const QRect band(0, view->rowViewportPosition(row), view->viewport()->width(), view->rowHeight(row));
            bool drawn = false;
            // One pixel darker than 200, on a scale of 0 to 255, counts as drawn, and the search
            // of the row stops there.
            for (int y = int(band.top() * ratio); y < int(band.bottom() * ratio) && !drawn; ++y)
                for (int x = 0; x < shown.width() && !drawn; ++x)
                    drawn = shown.pixelColor(x, y).lightness() < 200;
            QVERIFY2(drawn, qPrintable(QStringLiteral("week row %1 is blank").arg(row)));
        }
        const QDate first(day.year(), day.month(), 1);
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so this is the number of cells
        // before the 1st in a week that starts on Monday, as it does under init()'s French locale.
        const int lead = first.dayOfWeek() - 1;
        // Adding 6 rounds the division up, so a week only partly filled counts as a whole row.
        // This catches a week hidden by mistake, which the pixel check skips.
        QCOMPARE(weeks, (lead + first.daysInMonth() + 6) / 7);
        press(picker, "cancelButton");
        QCOMPARE(QCoro::waitFor(picked), std::nullopt);
    }

    void rangeGivesTheInitialRangeUnchangedOrNoneWhenCancelled()
    {
        auto window = shownWindow();
        ui::DateRangePickerOptions options;
        options.initialRange = ui::DateRange {QDate(2024, 3, 1), QDate(2024, 3, 9)};
        auto kept = ui::showDateRangePicker(window.get(), options);
        // Confirmed without pressing a day, so the result must be the initial range itself.
        press(openPicker(window.get()), "confirmButton");
        QCOMPARE(QCoro::waitFor(kept), options.initialRange);

        // The same options again, once the first picker has given its result: cancelling gives
        // none, not the initial range.
        auto cancelled = ui::showDateRangePicker(window.get(), options);
        press(openPicker(window.get()), "cancelButton");
        QCOMPARE(QCoro::waitFor(cancelled), std::nullopt);
    }
};

QTEST_MAIN(TestDatePicker)
#include "tst_date_picker.moc"
