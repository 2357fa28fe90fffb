#pragma once
// The one place where the screens of one feature open those of another: each function builds the page (or opens
// the sheet) that another feature owns, so a screen includes this header instead of that feature's page, and the
// include picture runs one way (features and the shell → routes → pages). Pages of one feature still open one
// another directly.
//
//     if (auto *stack = ui::NavigationStack::of(this))
//         stack->pushPage(routes::driversPage());

#include "app/models/customer.h"
#include "app/models/shipment.h"
#include "app/models/transaction.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace routes {

// The shell: the sign-in screen, the main navigation and its five destinations, each made in the place that
// holds it (moved in once made, a screen would have every widget it holds styled again).
QWidget *loginPage();
QWidget *masterApp();
QWidget *homeDashPage(std::function<void(int)> onTabSelected, QWidget *place);
QWidget *shipmentsPage(QWidget *place);
QWidget *distributionsPage(QWidget *place);
QWidget *homeStorePage(QWidget *place);
QWidget *financesPage(QWidget *place);

// The directories and the account, opened from the dashboard's menu.
QWidget *accountPage();
QWidget *articlesPage();
QWidget *customersPage(QString title, bool selectionMode, Shipment shipment);
QWidget *driversPage();
QWidget *vehiculesPage();
QWidget *employeesPage(QString title);

/** The new-shipment page (the article cart). */
QWidget *addShipmentPage();
/** Opens the new-article sheet over the origin's window, without waiting for it. */
void openAddArticleSheet(QWidget *origin);

/** The editor of a new distribution of the shipment among the customers chosen. */
QWidget *newDistributionPage(Shipment shipment, QList<Customer> customers);
/** Starts the distribution of a shipment over the origin's page: an empty draft, then the customers to choose. */
void openDistribution(QWidget *origin, const Shipment &shipment);

/** The detail page of a transaction, by id. */
QWidget *transactionDetailPage(qint64 transactionId);
/** Pushes the detail of the transaction over the origin's page; false when it has no id or no stack holds the
    origin. */
bool openTransactionDetail(QWidget *from, const Transaction &transaction);

/** The kinds of the expense form, in the order the new-expense sheet offers them; each is also the form's title. */
QStringList expenseKinds();
/** The expense form of a kind. */
QWidget *addTransactionPage(QString kind);

/** The shop's customer chooser over the origin's page: the customer chosen or created there, none when the user
    went back. */
QCoro::Task<std::optional<Customer>> chooseShopCustomer(QWidget *origin);

/** The records a picker offers, each with the form that adds one. */
enum class PickedRecord { Vehicle, Customer, Driver };

/** What "Ajouter" of a record picker opens over the picker: the vehicle, customer or driver form of the records it
    offers. Not awaited: a saved record reaches the picker through the holder the form reloads. */
std::function<void(QWidget *)> pickerAddAction(PickedRecord records);

} // namespace routes
