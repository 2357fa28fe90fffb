#pragma once
// The personnel of the signed-in company: the application-wide list holder and the per-record holder taken out of it.

#include "app/models/employee.h"
#include "app/providers/list_holder.h"

/** Created on first use, which starts its first load; getAllEmployees loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class EmployeeNotifier : public state::LoadingHolder<QList<Employee>>
{
public:
    explicit EmployeeNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllEmployees() { return load(); }

    /** Sends the new employee (addEmployee of the client); once the server accepted it, starts a reload of the
        list without waiting for it. Returns the server's answer; never throws. */
    QCoro::Task<ApiResponse<Employee>> addEmployee(
        QString name, QString phone, QString address, QString position, double salaryRate);
    /** Sends the changed employee (updateEmployee of the client); once the server accepted it, starts a reload
        of the list, which refreshes the per-record holders. Returns the server's answer; never throws. */
    QCoro::Task<ApiResponse<Employee>> updateEmployee(
        qint64 employeeId, QString name, QString phone, QString position, double salaryRate);
};

inline EmployeeNotifier &employeeProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<EmployeeNotifier>();
}

/** One Employee out of employeeProvider, in that list's state: loading while it loads, its error after a failed load,
    then the first record with the member's id, or none when the loaded list has no such id. Recomputed on
    every change of the list. */
class SingleEmployeeNotifier : public RecordHolder<Employee>
{
public:
    SingleEmployeeNotifier(state::Scope &scope, qint64 id);
};

inline SingleEmployeeNotifier &singleEmployeeProvider(qint64 id, state::Scope &scope = state::Scope::current())
{
    return scope.member<SingleEmployeeNotifier>(id);
}
