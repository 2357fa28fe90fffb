#include "app/services/vehicle_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Vehicle>>> getVehicles()
{
    return fetchList<Vehicle>({Method::Get, path(u"/vehicles"_s), HeaderSet::Token}, "vehicles");
}

QCoro::Task<ApiResponse<Vehicle>> addVehicle(QString plateNumber, QString brand)
{
    return sendForRecord<Vehicle>(
        {Method::Post, path(u"/vehicles"_s), HeaderSet::Json,
            jsonObject({{"plate_number", jsonText(plateNumber)}, {"brand", jsonText(brand)}})},
        Families::recordWithMessageOn422, "vehicle");
}
