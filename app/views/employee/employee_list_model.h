#pragma once
// The rows of the personnel list: one card per employee with its payment figures, painted by a delegate.

#include "app/models/employee.h"
#include "platform/ui/list_view.h"

#include <QAbstractListModel>

/** The employees in the order given; the display role is the name ("-" for none). */
class EmployeeListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        InitialRole = Qt::UserRole + 1,
        ActiveRole,
        /** The phone, or an invalid value when the employee has none. */
        PhoneRole,
        /** "150000 FCFA payé". */
        PaidRole,
        /** "1 transaction en attente", "3 transactions en attente", or empty when none waits. */
        PendingRole,
        /** The salary rate, "150000 FCFA", or empty when it is none or 0. */
        SalaryRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setEmployees(QList<Employee> employees);
    const Employee &employeeAt(int row) const { return _employees.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Employee> _employees;
};

/** An employee card: the initial in a disc with the status dot, the name, the phone, the paid and pending
    figures, the salary rate at the end of the last line, and a chevron. */
class EmployeeCardDelegate : public ui::ItemDelegate
{
    Q_OBJECT

public:
    explicit EmployeeCardDelegate(QObject *parent = nullptr);

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
