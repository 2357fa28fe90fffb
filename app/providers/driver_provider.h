#pragma once
// The driver directory: the application-wide list holder.

#include "app/models/driver.h"
#include "app/providers/list_holder.h"

/** Created on first use, which starts its first load; getAllDrivers loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class DriverNotifier : public state::LoadingHolder<QList<Driver>>
{
public:
    explicit DriverNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllDrivers() { return load(); }

    /** Sends the new driver (addDriver of the client); once the server accepted it, starts a reload of the
        list without waiting for it. Returns the server's answer; never throws. */
    QCoro::Task<ApiResponse<Driver>> addDriver(QString name);
};

inline DriverNotifier &driverProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<DriverNotifier>();
}
