/*
 * Loads the customer list through the client and ties a reload of it to each accepted new
 * customer.
 */
#include "app/providers/customer_provider.h"

#include "app/services/customer_service.h"

CustomerNotifier::CustomerNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getCustomers(), &listState<Customer>); })
{ }

QCoro::Task<ApiResponse<Customer>> CustomerNotifier::addCustomer(QString name, QString phone)
{
    return afterSuccess(::addCustomer(std::move(name), std::move(phone)), {reloads::of(*this)});
}
