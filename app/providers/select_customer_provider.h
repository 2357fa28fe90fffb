#pragma once
// The customer selection: the ids of the customers ticked to receive goods in a new distribution.

#include "app/providers/providers.h"

#include <QSet>

/** A set of customer ids, replaced whole on each toggle. Emptied only by a sign-out. */
class SelectedCustomersNotifier : public state::StateHolder<QSet<qint64>>
{
public:
    /** Removes the id when it is selected, adds it otherwise. */
    void toggleCustomer(qint64 customerId);
};

inline SelectedCustomersNotifier &selectedCustomersProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<SelectedCustomersNotifier>();
}
