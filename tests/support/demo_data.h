#pragma once
// The demo that the fake-backend program serves for a local trial: six months of a carrier's and shop's
// business up to the day it starts, the same on every start of the same day.

#include "support/fake_store.h"

#include <QDate>

#include <cstdint>

namespace demo {

/** The demo account. The sign-in form asks for six characters at least. */
inline constexpr char username[] = "demo";
inline constexpr char password[] = "demo1234";

/** The months of data before and including the current one. */
inline constexpr int months = 6;
/** The dice's seed: one seed, so that two starts on one day serve the same records. */
inline constexpr std::uint32_t diceSeed = 1848;

/** Replaces every collection of the store with the demo records, dated from `today` back over `months` months
    (nothing after today): the user, the directories, shipments in every status with their lines, parcels and
    distributions, the shop's products, purchase orders and sales, the salaries, and the transactions of them
    all, each naming its record under "ref_model", with payments spread over the months up to today. */
void fill(FakeStore &store, QDate today);

} // namespace demo
