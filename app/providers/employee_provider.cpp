#include "app/providers/employee_provider.h"

#include "app/services/employee_service.h"

EmployeeNotifier::EmployeeNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getEmployees(), &listState<Employee>); })
{ }

SingleEmployeeNotifier::SingleEmployeeNotifier(state::Scope &scope, qint64 id)
    : RecordHolder(scope.get<EmployeeNotifier>(), id)
{ }
