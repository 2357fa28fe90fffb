#include "app/services/employee_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Employee>>> getEmployees()
{
    return fetchList<Employee>({Method::Get, path(u"/employees/"_s, storedCompanyId), HeaderSet::Token}, "employees");
}

QCoro::Task<ApiResponse<Employee>> addEmployee(
    QString name, QString phone, QString address, QString position, double salaryRate)
{
    return sendForRecord<Employee>(
        {Method::Post, path(u"/employees"_s), HeaderSet::FullJson,
            jsonObject({{"name", jsonText(name)}, {"phone", jsonText(phone)}, {"address", jsonText(address)},
                {"position", jsonText(position)}, {"salary_rate", decimalTextJson(salaryRate)}})},
        Families::record, "employee");
}

QCoro::Task<ApiResponse<Employee>> updateEmployee(
    qint64 employeeId, QString name, QString phone, QString position, double salaryRate)
{
    return sendForRecord<Employee>(
        {Method::Put, path(u"/employees/"_s, employeeId), HeaderSet::Json,
            jsonObject({{"name", jsonText(name)}, {"phone", jsonText(phone)}, {"position", jsonText(position)},
                {"salary_rate", decimalTextJson(salaryRate)}})},
        Families::record, "employee");
}
