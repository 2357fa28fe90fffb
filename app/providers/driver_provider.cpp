/*
 * Loads the driver list through the client and ties a reload of it to each accepted new driver.
 */
#include "app/providers/driver_provider.h"

#include "app/services/driver_service.h"

DriverNotifier::DriverNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getDrivers(), &listState<Driver>); })
{ }

QCoro::Task<ApiResponse<Driver>> DriverNotifier::addDriver(QString name)
{
    return afterSuccess(::addDriver(std::move(name)), {reloads::of(*this)});
}
