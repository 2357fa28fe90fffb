/*
 * Shows a month calendar in a dialog and hands the chosen day, or span of days, back to the
 * waiting coroutine. Both public functions settle the wording, build the shared content, give the
 * confirm button its closing action and only then await the dialog. For a single day the
 * calendar's own selection is the state, read when confirm is pressed. For a range, a helper
 * object holds the two ends and pushes them into the calendar for painting and into the headline
 * after every change.
 */
#include "platform/ui/date_picker.h"

#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/kit.h"
#include "platform/ui/theme.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

/** The picker's own words, in the locale's language. */
struct PickerWords
{
    QString help;
    QString cancel;
    QString confirm;
};

// Compares the language alone, so French of Canada or Belgium counts as French too.
bool isFrench(const QLocale &locale)
{
    return locale.language() == QLocale::French;
}

PickerWords dayWords(const QLocale &locale)
{
    if (isFrench(locale))
        return {QStringLiteral("Sélectionner une date"), QStringLiteral("Annuler"), QStringLiteral("OK")};
    return {QStringLiteral("Select date"), QStringLiteral("Cancel"), QStringLiteral("OK")};
}

PickerWords rangeWords(const QLocale &locale)
{
    if (isFrench(locale))
        return {QStringLiteral("Sélectionner une plage"), QStringLiteral("Annuler"), QStringLiteral("Enregistrer")};
    return {QStringLiteral("Select range"), QStringLiteral("Cancel"), QStringLiteral("Save")};
}

/** The caller's words where it gave some, the picker's own elsewhere. */
PickerWords wordsOf(const QString &help, const QString &cancel, const QString &confirm, const PickerWords &own)
{
    // Each word is settled on its own: a caller that sets only the confirm text still gets the
    // picker's help and cancel texts.
    return {help.isEmpty() ? own.help : help, cancel.isEmpty() ? own.cancel : cancel,
        confirm.isEmpty() ? own.confirm : confirm};
}

// An invalid bound sets no limit on its side. With bounds 10 and 20 March, 5 March becomes 10
// March and 25 March becomes 20 March. The last day is tested second, so it wins if the bounds are
// crossed.
QDate clampDate(QDate date, QDate first, QDate last)
{
    if (first.isValid() && date < first)
        date = first;
    if (last.isValid() && date > last)
        date = last;
    return date;
}

/** The month grid: days drawn as circles, the chosen ones filled, today ringed, a range as a band. */
class Calendar : public QCalendarWidget
{
public:
    Calendar(const QLocale &locale, QWidget *parent) : QCalendarWidget(parent)
    {
        setObjectName(QStringLiteral("calendar"));
        setLocale(locale);
        setFirstDayOfWeek(Qt::Monday);
        setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        setGridVisible(false);
        setFont(ui::font(14));
        QTextCharFormat header;
        header.setForeground(color::grey);
        header.setFont(ui::font(13, QFont::DemiBold));
        header.setBackground(color::white);
        setHeaderTextFormat(header);
        // QCalendarWidget gives weekend days a red format of their own, which would override the
        // header format; setting each weekday replaces it.
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
            setWeekdayTextFormat(Qt::DayOfWeek(day), header);
        // The navigation bar and its buttons take their look from the application style sheet.
        setProperty("kit", QStringLiteral("calendar"));
        // These buttons are found by Qt's internal object names. If a name does not match, the
        // lookup gives null and the button keeps its default arrow.
        if (auto *previous = findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
            previous->setIcon(icon(QStringLiteral("chevron_left"), color::ink, 24));
        if (auto *next = findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
            next->setIcon(icon(QStringLiteral("chevron_right"), color::ink, 24));
        setMinimumSize(320, 300);
        // The number of weeks to hide changes with the month, so each page change works it out
        // again. The direct call below covers the first page, for which no change has been
        // signalled.
        connect(this, &QCalendarWidget::currentPageChanged, this, [this] { hideEmptyWeeks(); });
        hideEmptyWeeks();
    }

    void setRange(QDate start, QDate end)
    {
        // Nothing sets this back: after the first call, painting follows the two ends and ignores
        // the widget's own selection. Either end may be invalid while the range is unmade.
        _rangeMode = true;
        _start = start;
        _end = end;
        // The widget knows nothing of these two dates, so the cells must be told to repaint.
        updateCells();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QCalendarWidget::showEvent(event);
        // Worked out again at each show, since a change of the first weekday or header format
        // signals no page change.
        hideEmptyWeeks();
    }

    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The base painting is not called, so this fill also covers what the cell held before.
        // Both ways out of the method must restore the painter, which is shared between cells.
        painter->fillRect(rect, color::white);
        if (date.month() != monthShown() || date.year() != yearShown()) {
            painter->restore();
            return; // only the days of the month shown
        }
        const bool allowed = date >= minimumDate() && date <= maximumDate();
        const qreal side = std::min(rect.width(), rect.height()) - 4.0;
        // QRect::center() is a whole pixel: a cell 45 wide starting at 0 gives 22, while its true
        // middle is 22.5, hence the added half.
        const QRectF circle(rect.center().x() - side / 2 + 0.5, rect.center().y() - side / 2 + 0.5, side, side);
        bool chosen = false;
        if (_rangeMode) {
            chosen = date == _start || date == _end;
            // The band runs from the middle of the first day to the middle of the last. For 5 to 8
            // March, the 5th gets its right half, the 6th and 7th the full width, the 8th its left
            // half. A one-day range has no band, only its circle. It is painted first so that the
            // circles lie over it.
            if (_start.isValid() && _end.isValid() && date >= _start && date <= _end && _start != _end) {
                QRectF band(rect.left(), circle.top(), rect.width(), circle.height());
                if (date == _start)
                    band.setLeft(rect.center().x());
                if (date == _end)
                    band.setRight(rect.center().x());
                painter->fillRect(band, withAlpha(color::brandGreen, 0.14));
            }
        } else {
            chosen = date == selectedDate();
        }
        painter->setPen(Qt::NoPen);
        if (chosen) {
            painter->setBrush(color::brandGreen);
            painter->drawEllipse(circle);
        } else if (date == QDate::currentDate()) {
            painter->setPen(QPen(color::brandGreen, 1.2));
            painter->setBrush(Qt::NoBrush);
            // The pen is centred on the outline, so the ring is drawn slightly smaller to keep its
            // stroke close to the size of a filled circle.
            painter->drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        // The order matters: a chosen day stays white on its green circle even outside the limits,
        // and a forbidden today is faded though it keeps its ring.
        const QColor ink = chosen          ? color::white
            : !allowed                     ? withAlpha(color::ink, 0.28)
            : date == QDate::currentDate() ? color::brandGreen
                                           : color::ink;
        painter->setPen(ink);
        painter->setFont(ui::font(14, chosen ? QFont::DemiBold : QFont::Normal));
        painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
        painter->restore();
    }

private:
    /** The grid always has six weeks, and a month that begins on its first day gets the whole week before it:
        the weeks that hold no day of the month shown (drawn blank) are left out, the others share the height. */
    void hideEmptyWeeks()
    {
        auto *view = findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        // Without the inner table the grid simply keeps its six weeks.
        if (!view)
            return;
        const QDate first(yearShown(), monthShown(), 1);
        // Counts the days between the week's first day and the 1st. Adding 7 keeps the result from
        // going negative when the week starts later than Monday.
        const int column = (first.dayOfWeek() - int(firstDayOfWeek()) + 7) % 7;
        // As the widget lays it out: a first that would fall in the first column starts the second week.
        const int offset = column == 0 ? 7 : column;
        // The weekday header is itself a row of the table, so it shifts the weeks down by one.
        const int headerRows = horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
        for (int week = 0; week < 6; ++week) {
            // March 2024 begins on a Friday: the offset is 4, week 0 starts on 26 February, and
            // week 5 starts on 1 April and is hidden. April 2024 begins on a Monday: the offset is
            // 7, and week 0, 25 to 31 March, is hidden.
            const QDate start = first.addDays(week * 7 - offset);
            const bool holdsTheMonth = start.addDays(6) >= first && start < first.addMonths(1);
            // Set for every week, not just the empty ones, so that a row hidden for the previous
            // month comes back.
            view->setRowHidden(week + headerRows, !holdsTheMonth);
        }
    }

    bool _rangeMode = false;
    QDate _start;
    QDate _end;
};

/** The dialog's content: the help text, the chosen day in large letters, the calendar and the two buttons. */
class PickerContent : public QWidget
{
public:
    PickerContent(const QLocale &locale, const QString &helpText, const QString &cancelText, const QString &confirmText,
        QDate first, QDate last)
        : _locale(locale), _calendar(new Calendar(locale, this))
    {
        setObjectName(QStringLiteral("datePicker"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 12);
        column->setSpacing(0);
        auto *header = new QVBoxLayout;
        header->setContentsMargins(24, 20, 24, 12);
        header->setSpacing(8);
        auto *help = text(helpText, 13, QFont::Medium, Tone::Grey, this);
        help->setObjectName(QStringLiteral("datePickerHelp"));
        header->addWidget(help);
        _headline = text(QString(), 28, QFont::Normal, Tone::Ink, this);
        _headline->setObjectName(QStringLiteral("datePickerHeadline"));
        header->addWidget(_headline);
        column->addLayout(header);
        column->addWidget(divider(DividerLook::Plain, this));
        column->addSpacing(4);
        if (first.isValid())
            _calendar->setMinimumDate(first);
        if (last.isValid())
            _calendar->setMaximumDate(last);
        auto *calendarBox = new QHBoxLayout;
        calendarBox->setContentsMargins(12, 0, 12, 0);
        calendarBox->addWidget(_calendar);
        column->addLayout(calendarBox, 1);
        auto *buttons = new QHBoxLayout;
        buttons->setContentsMargins(12, 8, 16, 0);
        buttons->addStretch(1);
        _cancel = new Button(cancelText, Button::Kind::Text, this);
        _cancel->setObjectName(QStringLiteral("cancelButton"));
        _confirm = new Button(confirmText, Button::Kind::Text, this);
        _confirm->setObjectName(QStringLiteral("confirmButton"));
        for (Button *button : {_cancel, _confirm}) {
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            buttons->addWidget(button);
        }
        column->addLayout(buttons);
        // Closes without a value, which the caller receives as none.
        QObject::connect(_cancel, &QPushButton::clicked, this, [this] { closeDialog(this); });
    }

    Calendar *calendar() const { return _calendar; }
    // The content leaves this button unconnected: the day picker closes with a QDate, the range
    // picker with a DateRange.
    Button *confirmButton() const { return _confirm; }
    void setHeadline(const QString &text) { _headline->setText(text); }
    /** The day as the headline shows it: "jeu. 7 mars", or "7 mars" in a range. */
    QString dayText(QDate date, bool withWeekday = true) const
    {
        // The dash stands for an end not chosen yet, so a range with only a start reads "7 mars –
        // —".
        if (!date.isValid())
            return QStringLiteral("—");
        return _locale.toString(date, withWeekday ? QStringLiteral("ddd d MMM") : QStringLiteral("d MMM"));
    }

private:
    QLocale _locale;
    Calendar *_calendar;
    QLabel *_headline;
    Button *_cancel;
    Button *_confirm;
};

/** The range picker's choice: the presses on days make and remake the range. */
class RangeChoice : public QObject
{
public:
    // The content is the parent and so deletes this object; nobody else needs to keep the pointer.
    RangeChoice(PickerContent *content, std::optional<DateRange> initial) : QObject(content), _content(content)
    {
        if (initial && initial->start.isValid()) {
            _start = initial->start;
            // An end that is invalid or before the start is dropped, leaving a started range that
            // the next press can finish.
            _end = initial->end.isValid() && initial->end >= initial->start ? initial->end : QDate();
            content->calendar()->setCurrentPage(_start.year(), _start.month());
        }
        QObject::connect(content->calendar(), &QCalendarWidget::clicked, this, &RangeChoice::press);
        // Enter on a day emits activated, so a range can be made from the keyboard as well.
        QObject::connect(content->calendar(), &QCalendarWidget::activated, this, &RangeChoice::press);
        QObject::connect(content->confirmButton(), &QPushButton::clicked, this, [this] {
            if (!_start.isValid())
                closeDialog(_content);
            else
                closeDialog(_content, DateRange {_start, _end.isValid() ? _end : _start});
        });
        refresh();
    }

private:
    // From nothing, pressing 10 then 15 gives 10 to 15; a further press on 12 starts again at 12,
    // and one on 8 moves the start to 8. Pressing 8 once more ends the range there, as a single
    // day. The end is thus never before the start.
    void press(QDate date)
    {
        if (!_start.isValid() || _end.isValid() || date < _start) {
            _start = date;
            _end = QDate();
        } else {
            _end = date;
        }
        refresh();
    }

    void refresh()
    {
        _content->calendar()->setRange(_start, _end);
        _content->setHeadline(
            _content->dayText(_start, false) + QStringLiteral(" – ") + _content->dayText(_end, false));
    }

    PickerContent *_content;
    QDate _start;
    QDate _end;
};

} // namespace

QLocale systemPickerLocale()
{
    // QLocale() is the system's locale unless the application set another default.
    const QLocale system;
    if (isFrench(system))
        return system;
    // Everything but French ends here, British English included, so dates follow the American
    // locale.
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *origin, DatePickerOptions options)
{
    const PickerWords words
        = wordsOf(options.helpText, options.cancelText, options.confirmText, dayWords(options.locale));
    auto *content = new PickerContent(
        options.locale, words.help, words.cancel, words.confirm, options.firstDate, options.lastDate);
    Calendar *calendar = content->calendar();
    // Clamped here because the same day also sets the page and the headline, which must agree with
    // the calendar's selection.
    const QDate initial = clampDate(options.initialDate.isValid() ? options.initialDate : QDate::currentDate(),
        options.firstDate, options.lastDate);
    calendar->setSelectedDate(initial);
    calendar->setCurrentPage(initial.year(), initial.month());
    // Set by hand, as the connection that keeps the headline up to date is only made afterwards.
    content->setHeadline(content->dayText(initial));
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, content,
        [content, calendar] { content->setHeadline(content->dayText(calendar->selectedDate())); });
    QObject::connect(content->confirmButton(), &QPushButton::clicked, content,
        [content, calendar] { closeDialog(content, calendar->selectedDate()); });
    DialogOptions dialog;
    dialog.objectName = QStringLiteral("datePickerDialog");
    dialog.maxWidth = 380;
    // The type asked for must match the one the confirm button closes with.
    co_return co_await showDialog<QDate>(origin, content, dialog);
}

QCoro::Task<std::optional<DateRange>> showDateRangePicker(QWidget *origin, DateRangePickerOptions options)
{
    const PickerWords words
        = wordsOf(options.helpText, options.cancelText, options.confirmText, rangeWords(options.locale));
    auto *content = new PickerContent(
        options.locale, words.help, words.cancel, words.confirm, options.firstDate, options.lastDate);
    // Must exist before the dialog is awaited, since it is what connects the days and the confirm
    // button.
    new RangeChoice(content, options.initialRange);
    DialogOptions dialog;
    dialog.objectName = QStringLiteral("dateRangePickerDialog");
    dialog.maxWidth = 380;
    co_return co_await showDialog<DateRange>(origin, content, dialog);
}

} // namespace ui
