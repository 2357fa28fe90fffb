#pragma once
// Date and date-range pickers: a month calendar in a dialog, in French by default (month names, weekday
// initials, "Annuler" and "OK"), limited to a first and a last date, giving the chosen day or none.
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

struct DatePickerOptions
{
    /** The day shown selected at opening; today when invalid. Outside the allowed days, the nearest one. */
    QDate initialDate;
    /** The first and last days that can be picked; no limit on a side that is invalid. */
    QDate firstDate;
    QDate lastDate;
    QString helpText = QStringLiteral("Sélectionner une date");
    QString cancelText = QStringLiteral("Annuler");
    QString confirmText = QStringLiteral("OK");
    QLocale locale = QLocale(QLocale::French, QLocale::France);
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
    QString helpText = QStringLiteral("Sélectionner une plage");
    QString cancelText = QStringLiteral("Annuler");
    QString confirmText = QStringLiteral("Enregistrer");
    QLocale locale = QLocale(QLocale::French, QLocale::France);
};

/** Opens the picker; gives the day chosen with the confirm button, or none (cancel, Escape, the scrim). */
QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *origin, DatePickerOptions options);

/** Opens the range picker: a first press on a day starts the range, a second ends it (a day before the start
    starts it again). Confirming with only a start gives the range of that one day; nothing chosen gives none. */
QCoro::Task<std::optional<DateRange>> showDateRangePicker(QWidget *origin, DateRangePickerOptions options);

} // namespace ui
