#include "app/providers/customer_provider.h"

#include "app/services/customer_service.h"

CustomerNotifier::CustomerNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getCustomers(), &listState<Customer>); })
{ }
