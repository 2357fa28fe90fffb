#pragma once
// Date and date-range pickers: a month calendar in a dialog, limited to a first and a last date, giving the chosen
// day or none. Their own words (month names, weekday initials, the help text and the two buttons) follow the
// system's language: French on a French system ("Annuler", "OK"), English on any other; a screen can still name
// its locale or its words.
//
//     ui::DatePickerOptions options;
//     options.initialDate = loadingDate;  options.firstDate = QDate(2020, 1, 1);  options.lastDate = QDate(2100, 1, 1);
//     const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
//     if (!self || !picked) co_return;

#include <QCoroTask>
#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

class QWidget;

namespace ui {

/** The locale of the pickers: the system's when its language is French, English otherwise. */
QLocale systemPickerLocale();

struct DatePickerOptions
{
    /** The day shown selected at opening; today when invalid. Outside the allowed days, the nearest one. */
    QDate initialDate;
    /** The first and last days that can be picked; no limit on a side that is invalid. */
    QDate firstDate;
    QDate lastDate;
    /** Empty: the picker's own words in the locale's language. */
    QString helpText;
    QString cancelText;
    QString confirmText;
    QLocale locale = systemPickerLocale();
};

/** A span of days, both ends included. */
struct DateRange
{
    QDate start;
    QDate end;
    friend bool operator==(const DateRange &, const DateRange &) = default;
};

struct DateRangePickerOptions
{
    /** The range shown at opening; none shows the month of today with nothing chosen. */
    std::optional<DateRange> initialRange;
    QDate firstDate;
    QDate lastDate;
    /** Empty: the picker's own words in the locale's language. */
    QString helpText;
    QString cancelText;
    QString confirmText;
    QLocale locale = systemPickerLocale();
};

/** Opens the picker; gives the day chosen with the confirm button, or none (cancel, Escape, the scrim). */
QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *origin, DatePickerOptions options);

/** Opens the range picker: a first press on a day starts the range, a second ends it (a day before the start
    starts it again). Confirming with only a start gives the range of that one day; nothing chosen gives none. */
QCoro::Task<std::optional<DateRange>> showDateRangePicker(QWidget *origin, DateRangePickerOptions options);

} // namespace ui
