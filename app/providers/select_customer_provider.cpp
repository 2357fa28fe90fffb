/*
 * Toggles an id on a copy; remove() returning false means it was absent.
 */
#include "app/providers/select_customer_provider.h"

void SelectedCustomersNotifier::toggleCustomer(qint64 customerId)
{
    QSet<qint64> selection = state();
    if (!selection.remove(customerId))
        selection.insert(customerId);
    setState(std::move(selection));
}
