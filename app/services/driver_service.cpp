/*
 * Builds the two requests on "/drivers": a GET whose list is read under "drivers", and a POST with
 * the name as its one JSON field, answered under "driver".
 */
#include "app/services/driver_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Driver>>> getDrivers()
{
    return api::fetchList<Driver>({api::Method::Get, api::path(u"/drivers"_s), api::HeaderSet::Token}, "drivers");
}

QCoro::Task<ApiResponse<Driver>> addDriver(QString name)
{
    return api::sendForRecord<Driver>({api::Method::Post, api::path(u"/drivers"_s), api::HeaderSet::Json,
                                          api::jsonObject({{"name", api::jsonText(name)}})},
        api::Families::record, "driver");
}
