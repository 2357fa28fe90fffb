/*
 * Decides which transactions belong to the period the user picked, words that period in French,
 * and builds the sheet where it is chosen. PeriodTest turns a FinancePeriod and the current local
 * time once into a plain day or a pair of millisecond bounds, so that testing many stamps costs
 * only comparisons; isInSelectedPeriod() wraps it for a single date. filterBottomSheet() lays out
 * one FilterOption per kind of filter, and a tap runs the action handed in for that kind.
 */
#include "app/views/finance/finance_filter.h"

#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FinancePeriod FinancePeriod::initial(const QDateTime &localNow)
{
    // Today is read from localNow's own calendar, and the range start is midnight on the first of
    // that month in the same zone: 17 March 14:30 gives 1 March 00:00.
    const QDate today = localNow.date();
    return {FinanceFilter::month, localNow,
        QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0), localNow.timeZone()), localNow};
}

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

// Only the members the chosen filter needs are set; contains() switches on the same _filter and so
// reads just those.
PeriodTest::PeriodTest(const FinancePeriod &period, const QDateTime &localNow) : _filter(period.filter)
{
    switch (_filter) {
    case FinanceFilter::month:
    case FinanceFilter::today:
        _day = localNow.date();
        break;
    case FinanceFilter::specificDay:
        _day = period.selectedDay.date();
        break;
    case FinanceFilter::period: {
        const QTimeZone zone = localNow.timeZone();
        // The picked day is kept as written, its time dropped, and set in localNow's zone: a start
        // picked as 5 March 15:00 counts from 5 March 00:00 there.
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
        return stamp.day.year() == _day.year() && stamp.day.month() == _day.month();
    case FinanceFilter::today:
    case FinanceFilter::specificDay:
        return stamp.day == _day;
    case FinanceFilter::period:
        // Both bounds are included, and a range whose end lies before its start matches nothing.
        return stamp.instant >= _start && stamp.instant <= _end;
    }
    return false;
}

bool isInSelectedPeriod(const QDateTime &date, const FinancePeriod &period, const QDateTime &localNow)
{
    // The instant is the same in any zone, but the day is read in date's own zone while PeriodTest
    // takes today from localNow. Callers need date in that zone: 31 March 23:30 UTC is already 1
    // April at UTC+2.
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
        // Months count from 1 and the array from 0, so March takes index 2. localNow must be
        // valid: an invalid date has month 0, and at() throws for the index that gives.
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

FilterOption::FilterOption(const QString &icon, const QString &title, const QString &subtitle, bool selected,
    std::function<void()> onTap, QWidget *parent)
    : QFrame(parent), _onTap(std::move(onTap))
{
    setObjectName(u"filterOption:"_s + title);
    setProperty("selected", selected);
    setCursor(Qt::PointingHandCursor);
    const QColor accent = ui::color::brandGreen;
    // The leading dot limits the rule to widgets whose meta-object reports exactly QFrame, as a
    // subclass without Q_OBJECT does. It keeps the border off the labels inside, since QLabel
    // derives from QFrame.
    setStyleSheet(selected ? u".QFrame { background: %1; border: 1.5px solid %2; border-radius: 14px; }"_s.arg(
                      ui::withAlpha(accent, 0.08).name(QColor::HexArgb), accent.name())
                           : u".QFrame { background: white; border: 1px solid #E4E6E3; border-radius: 14px; }"
                             u".QFrame:hover { border-color: #C9CCC8; }"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 14, 12);
    row->setSpacing(14);
    auto *tile = new QLabel;
    tile->setFixedSize(42, 42);
    tile->setAlignment(Qt::AlignCenter);
    const QColor iconColour = selected ? accent : ui::color::grey;
    tile->setStyleSheet(u"background: %1; border: none; border-radius: 10px;"_s.arg(
        selected ? ui::withAlpha(accent, 0.14).name(QColor::HexArgb) : u"#F1F2F0"_s));
    tile->setPixmap(ui::iconPixmap(icon, iconColour, 22, devicePixelRatioF()));
    row->addWidget(tile);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = new QLabel(title);
    heading->setFont(ui::font(15, QFont::DemiBold));
    heading->setStyleSheet(u"color: %1; border: none; background: transparent;"_s.arg(ui::color::ink.name()));
    auto *detail = new QLabel(subtitle);
    detail->setFont(ui::font(12));
    detail->setStyleSheet(u"color: %1; border: none; background: transparent;"_s.arg(ui::color::grey.name()));
    texts->addWidget(heading);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    if (selected) {
        auto *check = new ui::IconLabel(u"check_circle"_s, accent, 22);
        check->setObjectName(u"selectedMark"_s);
        check->setStyleSheet(u"border: none; background: transparent;"_s);
        row->addWidget(check);
    }
}

void FilterOption::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press, even when the pointer has left it;
    // the rect() test lets the user cancel by sliding off. An empty action is skipped.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
}

QWidget *filterBottomSheet(FinanceFilter current, std::array<std::function<void()>, 4> actions)
{
    struct Choice
    {
        FinanceFilter kind;
        QString icon;
        QString title;
        QString subtitle;
    };
    // The order must be that of actions, as the two are paired by position: actions[2] runs for
    // the card of specificDay.
    const std::array<Choice, 4> choices {{
        {FinanceFilter::month, u"calendar_month"_s, u"Ce mois-ci"_s, u"Afficher les paiements du mois en cours"_s},
        {FinanceFilter::today, u"today"_s, u"Aujourd'hui"_s, u"Afficher les paiements du jour"_s},
        {FinanceFilter::specificDay, u"event"_s, u"Un jour précis"_s, u"Choisir une date spécifique"_s},
        {FinanceFilter::period, u"date_range"_s, u"Une période"_s, u"Choisir une plage de dates"_s},
    }};
    // Made without a parent, so the caller has to place or delete it; the layout makes the cards
    // its children.
    auto *sheet = new QWidget;
    sheet->setObjectName(u"filterBottomSheet"_s);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(10);
    auto *title = new QLabel(u"Filtrer les paiements"_s);
    title->setFont(ui::font(18, QFont::Bold));
    title->setStyleSheet(u"color: %1;"_s.arg(ui::color::ink.name()));
    column->addWidget(title);
    auto *line = new QLabel(u"Choisissez la période à afficher."_s);
    line->setFont(ui::font(13));
    line->setStyleSheet(u"color: %1;"_s.arg(ui::color::grey.name()));
    column->addWidget(line);
    column->addSpacing(6);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const Choice &choice = choices.at(i);
        column->addWidget(new FilterOption(
            choice.icon, choice.title, choice.subtitle, choice.kind == current, std::move(actions.at(i))));
    }
    return sheet;
}
