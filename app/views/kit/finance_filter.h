#pragma once
// The period of the finances screen: which period is chosen, how a date is tested against it, how it is named,
// and the sheet of four choices through which the user changes it. Pure functions over a "now" that the screen
// reads from its clock, so that tests choose the day and the time zone.

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QWidget>

#include <array>
#include <functional>

/** The kind of period, in the order of the period sheet. */
enum class FinanceFilter { month, today, specificDay, period };

/** A date as the period tests read it: its instant, and the calendar day of its own fields (UTC fields for a
    date written with a zone, local fields for one written without). */
struct FinanceStamp
{
    qint64 instant = 0;
    QDate day;
};

/** The period state of the finances screen. The three dates keep their values when the kind changes; only a pick
    in the matching picker changes them. */
struct FinancePeriod
{
    FinanceFilter filter = FinanceFilter::month;
    QDateTime selectedDay;
    QDateTime rangeStart;
    QDateTime rangeEnd;

    /** The month of localNow; the chosen day and the end of the range are localNow, the start of the range is
        local midnight of the first of its month. */
    static FinancePeriod initial(const QDateTime &localNow);
};

/** Year, month and day of each value's own fields are equal. */
bool isSameDay(const QDateTime &a, const QDateTime &b);
/** Year and month of each value's own fields are equal. */
bool isSameMonth(const QDateTime &a, const QDateTime &b);

/** The test of one period, set up once for a "now" so that a long list is tested without recomputing bounds. */
class PeriodTest
{
public:
    PeriodTest(const FinancePeriod &period, const QDateTime &localNow);
    bool contains(const FinanceStamp &stamp) const;

private:
    FinanceFilter _filter;
    QDate _day;
    qint64 _start = 0;
    qint64 _end = 0;
};

/** Whether the date lies in the period: month and day kinds compare the date's own calendar fields with those of
    now (or of the chosen day); a range holds from local midnight of its first day to 23:59:59.000 local of its
    last day, both bounds included, compared as instants. */
bool isInSelectedPeriod(const QDateTime &date, const FinancePeriod &period, const QDateTime &localNow);

/** "Mars 2025", "Aujourd'hui", "07-03-2025" or "01-03-2025 → 07-03-2025". */
QString filterLabel(const FinancePeriod &period, const QDateTime &localNow);

/** One row of a period sheet: a square icon tile, the title over the subtitle, a check mark when selected. The
    whole row answers a tap. */
class FilterOption : public QWidget
{
public:
    FilterOption(const QString &icon, const QString &title, const QString &subtitle, bool selected,
        std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> _onTap;
};

/** One choice of a period sheet. */
struct PeriodChoice
{
    QString icon;
    QString title;
    QString subtitle;
};

/** The content of a period sheet: its title, the line under it (none when empty) and four choices in the order of
    FinanceFilter, the current one selected, each running its action. */
QWidget *periodSheet(const QString &objectName, const QString &title, const QString &line, FinanceFilter current,
    const std::array<PeriodChoice, 4> &choices, std::array<std::function<void()>, 4> actions);

/** The content of the period sheet: the title, the line under it and the four choices, each running its action
    (in the order of FinanceFilter). */
QWidget *filterBottomSheet(FinanceFilter current, std::array<std::function<void()>, 4> actions);
