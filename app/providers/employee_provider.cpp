/*
 * Connects the employee list to the client functions: a load passes the answer of getEmployees
 * through listState, and both writes go through afterSuccess, whose list reload also recomputes
 * the per-record holders.
 */
#include "app/providers/employee_provider.h"

#include "app/services/employee_service.h"

EmployeeNotifier::EmployeeNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getEmployees(), &listState<Employee>); })
{ }

QCoro::Task<ApiResponse<Employee>> EmployeeNotifier::addEmployee(
    QString name, QString phone, QString address, QString position, double salaryRate)
{
    // The leading :: selects the client's free function; without it the name would resolve to this
    // member, which would call itself endlessly.
    return afterSuccess(
        ::addEmployee(std::move(name), std::move(phone), std::move(address), std::move(position), salaryRate),
        {reloads::of(*this)});
}

QCoro::Task<ApiResponse<Employee>> EmployeeNotifier::updateEmployee(
    qint64 employeeId, QString name, QString phone, QString position, double salaryRate)
{
    return afterSuccess(
        ::updateEmployee(employeeId, std::move(name), std::move(phone), std::move(position), salaryRate),
        {reloads::of(*this)});
}

SingleEmployeeNotifier::SingleEmployeeNotifier(state::Scope &scope, qint64 id)
    : RecordHolder(scope.get<EmployeeNotifier>(), id)
{ }
