#pragma once
// The customer directory: the application-wide list holder.

#include "app/models/customer.h"
#include "app/providers/list_holder.h"

/** Created on first use, which starts its first load; getAllCustomers loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class CustomerNotifier : public state::LoadingHolder<QList<Customer>>
{
public:
    explicit CustomerNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllCustomers() { return load(); }

    /** Sends the new customer (addCustomer of the client); once the server accepted it, starts a reload of
        the list without waiting for it, so the directory and the pickers show the new customer whoever
        asked. Returns the server's answer; never throws. */
    QCoro::Task<ApiResponse<Customer>> addCustomer(QString name, QString phone);
};

inline CustomerNotifier &customerProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<CustomerNotifier>();
}
