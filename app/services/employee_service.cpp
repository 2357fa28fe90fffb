/*
 * Lists, adds and changes employees through the shared api helpers. The number after "/employees/"
 * has two meanings: the GET puts the stored company's id there, the PUT the id of the employee to
 * change. Both writes read the resulting record under "employee".
 */
#include "app/services/employee_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Employee>>> getEmployees()
{
    return api::fetchList<Employee>(
        {api::Method::Get, api::path(u"/employees/"_s, api::storedCompanyId), api::HeaderSet::Token}, "employees");
}

QCoro::Task<ApiResponse<Employee>> addEmployee(
    QString name, QString phone, QString address, QString position, double salaryRate)
{
    // The company is not among the fields sent, and the salary rate goes through decimalTextJson
    // instead of as a bare double.
    return api::sendForRecord<Employee>(
        {api::Method::Post, api::path(u"/employees"_s), api::HeaderSet::FullJson,
            api::jsonObject(
                {{"name", api::jsonText(name)}, {"phone", api::jsonText(phone)}, {"address", api::jsonText(address)},
                    {"position", api::jsonText(position)}, {"salary_rate", api::decimalTextJson(salaryRate)}})},
        api::Families::record, "employee");
}

QCoro::Task<ApiResponse<Employee>> updateEmployee(
    qint64 employeeId, QString name, QString phone, QString position, double salaryRate)
{
    // The id is in the path only: employee 12 gives "/employees/12".
    return api::sendForRecord<Employee>(
        {api::Method::Put, api::path(u"/employees/"_s, employeeId), api::HeaderSet::Json,
            api::jsonObject({{"name", api::jsonText(name)}, {"phone", api::jsonText(phone)},
                {"position", api::jsonText(position)}, {"salary_rate", api::decimalTextJson(salaryRate)}})},
        api::Families::record, "employee");
}
