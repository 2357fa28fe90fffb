/*
 * Gives each employee's name, contact and payment figures as roles of a flat list and paints them
 * as cards of one fixed height. The model turns absent or zero figures into empty or invalid
 * values, and the delegate leaves out the matching line or text when it meets one. The delegate
 * sees an employee only through these roles, so the wording of the figures is settled in data()
 * and the layout in paintItem().
 */
#include "app/views/employee/employee_list_model.h"

#include "app/views/employee/employee_figures.h"
#include "app/views/kit/value_texts.h"
#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

void EmployeeListModel::setEmployees(QList<Employee> employees)
{
    // Views drop their indexes on a reset, so a row number held from before must not be used with
    // employeeAt() afterwards.
    beginResetModel();
    _employees = std::move(employees);
    endResetModel();
}

int EmployeeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_employees.size());
}

QVariant EmployeeListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Employee &employee = _employees.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return employee.name.value_or(u"-"_s);
    case InitialRole:
        return personnel::initialOf(employee.name);
    case ActiveRole:
        // Any value but 1 counts as inactive and gives the grey dot.
        return employee.isActive == 1;
    case PhoneRole:
        return employee.phone ? QVariant(*employee.phone) : QVariant();
    case PaidRole:
        return wholeFrancText(personnel::totalPaid(employee)) + u" payé"_s;
    case PendingRole: {
        const int pending = personnel::pendingCount(employee);
        // The empty text is the sign by which the delegate draws no pending figure.
        if (pending <= 0)
            return QString();
        return QString::number(pending) + u" transaction"_s + (pending >= 2 ? u"s"_s : QString()) + u" en attente"_s;
    }
    case SalaryRole:
        // An absent rate and a rate of 0 look the same to the delegate, which then draws no
        // salary.
        return employee.baseSalary && *employee.baseSalary != 0 ? wholeFrancText(*employee.baseSalary) : QString();
    default:
        return {};
    }
}

namespace {

/** A small dot in the colour, then the text in it. */
qreal drawMiniStat(QPainter &painter, const QPointF &at, const QString &text, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The dot of 6 stands 6 below the top, in the middle of the text line of 18.
    painter.drawEllipse(QRectF(at.x(), at.y() + 6, 6, 6));
    const QFont font = ui::font(12, QFont::Medium);
    painter.setFont(font);
    painter.setPen(color);
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    painter.drawText(QRectF(at.x() + 10, at.y(), width + 2, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
    // The x at which the text ends, without the 2 spare pixels of its rectangle.
    return at.x() + 10 + width;
}

} // namespace

EmployeeCardDelegate::EmployeeCardDelegate(QObject *parent) : ui::ItemDelegate(parent)
{
    // The margins of 6.5 leave a card of 111, which must hold all the lines that paintItem()
    // stacks. With a phone they end at 14 + 24 + 22 + 22 + 18 = 100, so another line needs a
    // greater height here.
    setRowHeight(124);
}

void EmployeeCardDelegate::paintItem(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The half pixels put the path of the outline on pixel centres, as QPainter spreads a pen
    // evenly over both sides of the path.
    const QRectF card = QRectF(option.rect).adjusted(12.5, 6.5, -12.5, -6.5);
    painter->setPen(QPen(ui::color::cardBorder, ui::border::card));
    painter->setBrush(ui::color::white);
    painter->drawRoundedRect(card, ui::radius::compactCard, ui::radius::compactCard);

    const QRectF avatar(card.left() + 14, card.top() + 16, 48, 48);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ui::withAlpha(ui::color::brandGreen, 0.12));
    painter->drawEllipse(avatar);
    painter->setPen(ui::color::brandGreen);
    painter->setFont(ui::font(20, QFont::Bold));
    painter->drawText(avatar, Qt::AlignCenter, index.data(EmployeeListModel::InitialRole).toString());
    const bool active = index.data(EmployeeListModel::ActiveRole).toBool();
    // The white outline sets the status dot apart from the disc it overlaps.
    painter->setPen(QPen(ui::color::white, 2));
    painter->setBrush(active ? ui::color::green : ui::color::grey);
    painter->drawEllipse(QRectF(avatar.right() - 12, avatar.bottom() - 12, 12, 12));

    const qreal left = avatar.right() + 14;
    // Keeps the texts clear of the chevron, which starts 30 pixels from the card's edge.
    const qreal right = card.right() - 36;
    const qreal width = right - left;
    // Trimmed, so a phone of blanks counts as none. The 11 added to the top in that case is half
    // of the 22 that a phone line takes.
    const QString phone = index.data(EmployeeListModel::PhoneRole).toString().trimmed();
    // Without a phone there is no empty line: the other lines stand in the middle of the card.
    qreal top = card.top() + 14 + (phone.isEmpty() ? 11 : 0);
    const QFont nameFont = ui::font(15, QFont::Bold);
    painter->setFont(nameFont);
    painter->setPen(ui::color::ink);
    painter->drawText(QRectF(left, top, width, 22), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(nameFont).elidedText(index.data().toString(), Qt::ElideRight, width));
    top += 24;
    if (!phone.isEmpty()) {
        ui::drawIcon(*painter, QRectF(left, top + 2, 14, 14), u"phone"_s, ui::color::grey);
        painter->setFont(ui::font(12));
        painter->setPen(ui::color::grey);
        painter->drawText(QRectF(left + 18, top, width - 18, 18), Qt::AlignLeft | Qt::AlignVCenter, phone);
        top += 22;
    }
    drawMiniStat(*painter, {left, top}, index.data(EmployeeListModel::PaidRole).toString(), ui::color::green);
    top += 22;
    // The pending figure and the salary share this last line, one at each end, so neither moves
    // top and either can be missing alone.
    if (const QString pending = index.data(EmployeeListModel::PendingRole).toString(); !pending.isEmpty())
        drawMiniStat(*painter, {left, top}, pending, ui::color::orange);
    if (const QString salary = index.data(EmployeeListModel::SalaryRole).toString(); !salary.isEmpty()) {
        painter->setFont(ui::font(13, QFont::Bold));
        painter->setPen(ui::color::green);
        painter->drawText(QRectF(left, top, width, 18), Qt::AlignRight | Qt::AlignVCenter, salary);
    }
    ui::drawIcon(
        *painter, QRectF(card.right() - 30, card.center().y() - 10, 20, 20), u"chevron_right"_s, ui::color::chevron);
    painter->restore();
}
