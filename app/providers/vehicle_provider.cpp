/*
 * Gives the base holder a loader that maps what getVehicles yields to a list state, and follows an
 * accepted addition with a reload.
 */
#include "app/providers/vehicle_provider.h"

#include "app/services/vehicle_service.h"

VehicleNotifier::VehicleNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getVehicles(), &listState<Vehicle>); })
{ }

QCoro::Task<ApiResponse<Vehicle>> VehicleNotifier::addVehicle(QString plateNumber, QString brand)
{
    // The leading :: picks the service's function; without it this method would call itself.
    return afterSuccess(::addVehicle(std::move(plateNumber), std::move(brand)), {reloads::of(*this)});
}
