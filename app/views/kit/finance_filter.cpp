/*
 * Decides whether a date falls in the chosen period, names that period and builds the sheet that
 * offers the four kinds. PeriodTest reduces the period and "now" to either a day or two instants
 * when it is built, and contains reads just the values its kind has set. In the sheet, choices,
 * actions and FinanceFilter values are matched by position alone, so reordering one means
 * reordering the others. A tap goes from a row's release event to the caller's action; nothing
 * here changes a FinancePeriod.
 */
#include "app/views/kit/finance_filter.h"

#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/kit.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// On 7 March 2025 at 14:05 the range runs from 1 March 00:00 to 7 March 14:05. The end's time of
// day has no effect on the test, since PeriodTest takes the last day up to 23:59:59.
FinancePeriod FinancePeriod::initial(const QDateTime &localNow)
{
    const QDate today = localNow.date();
    return {FinanceFilter::month, localNow,
        QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0), localNow.timeZone()), localNow};
}

// The same instant held in two zones can fail this: 23:30 UTC on the 7th is 00:30 on the 8th at
// UTC+1.
bool isSameDay(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date();
}

bool isSameMonth(const QDateTime &a, const QDateTime &b)
{
    const QDate x = a.date();
    const QDate y = b.date();
    return x.year() == y.year() && x.month() == y.month();
}

PeriodTest::PeriodTest(const FinancePeriod &period, const QDateTime &localNow) : _filter(period.filter)
{
    switch (_filter) {
    case FinanceFilter::month:
    case FinanceFilter::today:
        // The month kind stores the whole day too; contains then compares its year and month only.
        _day = localNow.date();
        break;
    case FinanceFilter::specificDay:
        _day = period.selectedDay.date();
        break;
    case FinanceFilter::period: {
        // Only the calendar days of the range are used, placed in the zone of now whatever zone
        // the picked values carry. At UTC+1, 1 to 7 March becomes 28 February 23:00 UTC to 7 March
        // 22:59:59 UTC. A range whose first day is after its last holds no date.
        const QTimeZone zone = localNow.timeZone();
        _start = QDateTime(period.rangeStart.date(), QTime(0, 0), zone).toMSecsSinceEpoch();
        _end = QDateTime(period.rangeEnd.date(), QTime(23, 59, 59), zone).toMSecsSinceEpoch();
        break;
    }
    }
}

bool PeriodTest::contains(const FinanceStamp &stamp) const
{
    switch (_filter) {
    case FinanceFilter::month:
        // The year is compared as well, so March 2024 does not count in March 2025.
        return stamp.day.year() == _day.year() && stamp.day.month() == _day.month();
    case FinanceFilter::today:
    case FinanceFilter::specificDay:
        return stamp.day == _day;
    case FinanceFilter::period:
        // Compares instants where the other kinds compare days, so a date written with a zone can
        // differ between them. At UTC+1, "2025-02-28T23:30:00Z" belongs to February for the month
        // kind, yet lies in a range starting on 1 March, whose bound is 23:00 UTC.
        return stamp.instant >= _start && stamp.instant <= _end;
    }
    return false;
}

// Sets up a new test on each call; for a list, build one PeriodTest and call contains on it.
bool isInSelectedPeriod(const QDateTime &date, const FinancePeriod &period, const QDateTime &localNow)
{
    return PeriodTest(period, localNow).contains({date.toMSecsSinceEpoch(), date.date()});
}

namespace {

// The day as the user chose it: its own calendar fields, not those of UTC, so that a day picked in a zone ahead
// of UTC is not labelled with the day before.
QString dayText(const QDateTime &date)
{
    return date.date().toString(u"dd-MM-yyyy"_s);
}

} // namespace

QString filterLabel(const FinancePeriod &period, const QDateTime &localNow)
{
    static const std::array<QString, 12> months {u"Janvier"_s, u"Février"_s, u"Mars"_s, u"Avril"_s, u"Mai"_s, u"Juin"_s,
        u"Juillet"_s, u"Août"_s, u"Septembre"_s, u"Octobre"_s, u"Novembre"_s, u"Décembre"_s};
    switch (period.filter) {
    case FinanceFilter::month: {
        const QDate today = localNow.date();
        // Months count from 1 and the array from 0: March, 3, reads index 2. localNow must be
        // valid, because an invalid date has month 0 and at() would throw.
        return months.at(std::size_t(today.month() - 1)) + u' ' + QString::number(today.year());
    }
    case FinanceFilter::today:
        return u"Aujourd'hui"_s;
    case FinanceFilter::specificDay:
        return dayText(period.selectedDay);
    case FinanceFilter::period:
        return dayText(period.rangeStart) + u" → "_s + dayText(period.rangeEnd);
    }
    return {};
}

// The look is fixed at construction: a selected row gets the tinted tile and the check mark, and
// showing another choice as selected takes a new row.
FilterOption::FilterOption(const QString &icon, const QString &title, const QString &subtitle, bool selected,
    std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _onTap(std::move(onTap))
{
    // The title is part of the object name, which tells the rows of one sheet apart:
    // "filterOption:Aujourd'hui".
    setObjectName(u"filterOption:"_s + title);
    setProperty("selected", selected);
    setCursor(Qt::PointingHandCursor);
    auto *outer = new QVBoxLayout(this);
    // Without margins the card fills the widget, so the area tested for a tap is the card the user
    // sees.
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame *card = ui::card(u"filterOptionCard"_s, ui::CardLook::Compact);
    ui::setCardHover(card, ui::CardHover::Quiet);
    ui::setCardChosen(card, selected);
    outer->addWidget(card);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 14, 12);
    row->setSpacing(14);
    const QColor accent = ui::color::brandGreen;
    if (selected)
        row->addWidget(ui::tintedTile(icon, accent, 42, 22, ui::radius::field, 0.14));
    else
        row->addWidget(ui::iconTile(icon, 42, 22));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::text(title, 15, QFont::DemiBold, ui::Tone::Ink));
    // Without a subtitle the title stands alone, in the middle of the row.
    if (!subtitle.isEmpty())
        texts->addWidget(ui::text(subtitle, 12, QFont::Normal, ui::Tone::Grey));
    // The stretch gives the texts all the spare width and keeps the check mark at the row's end.
    row->addLayout(texts, 1);
    if (selected) {
        auto *check = new ui::IconLabel(u"check_circle"_s, accent, 22);
        check->setObjectName(u"selectedMark"_s);
        row->addWidget(check);
    }
}

// Acts on release and only inside the row, so a press can be abandoned by dragging off it. A row
// with an empty action ignores the tap.
void FilterOption::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
}

// The sheet is returned without a parent, so the caller has to take ownership; the rows and texts
// belong to the sheet through its layout.
QWidget *periodSheet(const QString &objectName, const QString &title, const QString &line, FinanceFilter current,
    const std::array<PeriodChoice, 4> &choices, std::array<std::function<void()>, 4> actions)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(objectName);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(10);
    column->addWidget(ui::text(title, ui::textStyle::sheetTitle, ui::Tone::Ink));
    if (!line.isEmpty())
        column->addWidget(ui::text(line, ui::textStyle::label, ui::Tone::Grey));
    column->addSpacing(6);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const PeriodChoice &choice = choices.at(i);
        // The index is cast to the enum to find the current row: index 2 is specificDay. Each
        // action is moved into its row, leaving the array spent after the loop.
        column->addWidget(new FilterOption(
            choice.icon, choice.title, choice.subtitle, FinanceFilter(i) == current, std::move(actions.at(i))));
    }
    return sheet;
}

QWidget *filterBottomSheet(FinanceFilter current, std::array<std::function<void()>, 4> actions)
{
    // Listed in enum order, so the action at index 3 belongs to "Une période".
    const std::array<PeriodChoice, 4> choices {{
        {u"calendar_month"_s, u"Ce mois-ci"_s, u"Afficher les paiements du mois en cours"_s},
        {u"today"_s, u"Aujourd'hui"_s, u"Afficher les paiements du jour"_s},
        {u"event"_s, u"Un jour précis"_s, u"Choisir une date spécifique"_s},
        {u"date_range"_s, u"Une période"_s, u"Choisir une plage de dates"_s},
    }};
    return periodSheet(u"filterBottomSheet"_s, u"Filtrer les paiements"_s, u"Choisissez la période à afficher."_s,
        current, choices, std::move(actions));
}
