#include "app/services/driver_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Driver>>> getDrivers()
{
    return fetchList<Driver>({Method::Get, path(u"/drivers"_s), HeaderSet::Token}, "drivers");
}

QCoro::Task<ApiResponse<Driver>> addDriver(QString name)
{
    return sendForRecord<Driver>(
        {Method::Post, path(u"/drivers"_s), HeaderSet::Json, jsonObject({{"name", jsonText(name)}})}, Families::record,
        "driver");
}
