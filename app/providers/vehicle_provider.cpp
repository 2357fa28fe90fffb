#include "app/providers/vehicle_provider.h"

#include "app/services/vehicle_service.h"

VehicleNotifier::VehicleNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getVehicles(), &listState<Vehicle>); })
{ }
