/*
 * Reads the vehicles and adds one from its plate number and brand, both on "/vehicles".
 */
#include "app/services/vehicle_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Vehicle>>> getVehicles()
{
    return api::fetchList<Vehicle>({api::Method::Get, api::path(u"/vehicles"_s), api::HeaderSet::Token}, "vehicles");
}

QCoro::Task<ApiResponse<Vehicle>> addVehicle(QString plateNumber, QString brand)
{
    // This uses the recordWithMessageOn422 family, where new customers and drivers use the plain
    // record one.
    return api::sendForRecord<Vehicle>(
        {api::Method::Post, api::path(u"/vehicles"_s), api::HeaderSet::Json,
            api::jsonObject({{"plate_number", api::jsonText(plateNumber)}, {"brand", api::jsonText(brand)}})},
        api::Families::recordWithMessageOn422, "vehicle");
}
