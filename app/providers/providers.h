#pragma once
// The application's state holders ("providers"): what every screen watches, reads and changes.
//
// One form for every holder. A provider is a free function named after the holder that returns its
// notifier out of the application-wide scope, making it on first use and keeping it for the whole run:
//
//     ShipmentNotifier &shipmentProvider(state::Scope &scope = state::Scope::current());
//     SingleShipmentNotifier &singleShipmentProvider(qint64 id, state::Scope &scope = state::Scope::current());
//
// The notifier is a state::HolderBase: state() gives the current state, changed() fires after every
// replacement, and its operations (getAllShipments, addOrUpdate, toggleCustomer, ...) are members. Calling
// the provider is a use of the holder: a list holder starts its first load then (and again after a
// sign-out, which resets the scope). Tests pass the scope of their state::ScopeOverride, or rely on it
// being current.
//
// A page watching a list and a per-record holder, and reloading the list after a change it saved:
//
//     state::watchNow(shipmentProvider(), this, [this](const ShipmentNotifier::State &shipments) {
//         if (shipments.isLoading()) showLoading();
//         else if (shipments.hasError()) showError(shipments.errorText());
//         else showShipments(shipments.value());
//     });
//     state::watchNow(singleShipmentProvider(_shipmentId), this, [this](const Shipment &s) { showDetail(s); });
//     ...
//     shipmentProvider().getAllShipments(); // no need to await it: the watchers redraw
//
// The carts, the distribution draft and the customer selection are plain holders of a value
// (state::StateHolder) with their operations; the list holders are state::LoadingHolder (the most
// recently started load decides; an older answer is dropped), the per-record holders
// state::DerivedHolder over their list holder. Nothing here includes a widget header.

#include "platform/state/state.h"
