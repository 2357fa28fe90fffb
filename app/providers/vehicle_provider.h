#pragma once
// The vehicle directory: the application-wide list holder.

#include "app/models/vehicle.h"
#include "app/providers/list_holder.h"

/** Created on first use, which starts its first load; getAllVehicles loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class VehicleNotifier : public state::LoadingHolder<QList<Vehicle>>
{
public:
    explicit VehicleNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllVehicles() { return load(); }

    /** Sends the new vehicle (addVehicle of the client); once the server accepted it, starts a reload of the
        list without waiting for it. Returns the server's answer; never throws. */
    QCoro::Task<ApiResponse<Vehicle>> addVehicle(QString plateNumber, QString brand);
};

inline VehicleNotifier &vehicleProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<VehicleNotifier>();
}
