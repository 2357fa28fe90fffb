#pragma once
// The shop's customer picker: the page on which a sale chooses its buyer among the customers, searched by name or
// phone, or creates the buyer in its "Ajouter un client" sheet.

#include "app/models/customer.h"
#include "app/views/kit/quick_sheet.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>

class CustomerListModel;
class QListView;

namespace ui {
class AsyncValueView;
class EmptyState;
class SearchField;
} // namespace ui

/**
 * Lists the customers of customerProvider, filtered as the user types on the name or the phone, and is popped
 * with the customer tapped, as a map of "customerId" (qint64), "customerName" and "customerPhone" (texts, empty
 * for none); the back arrow pops it with nothing. Its "Ajouter un client" sheet creates the customer through the
 * customer holder (which reloads the list) and pops the page with the new customer the same way; a refused
 * creation keeps the sheet open with what was typed.
 */
class ShopCustomersPage : public QWidget
{
    Q_OBJECT

public:
    explicit ShopCustomersPage(QWidget *parent = nullptr);

    /** The map the page is popped with for a customer (which has an id). */
    static QVariantMap resultFor(const Customer &customer);
    /** The customer a result map stands for; none when the map carries no whole-number "customerId". */
    static std::optional<Customer> customerOf(const QVariantMap &result);

private:
    QWidget *buildAppBar();
    QWidget *buildSearch();
    QWidget *buildBody();
    /** Shows the holder's state through the search. */
    void _filtrerClients();
    void chooseAt(const QModelIndex &index);
    /** Opens the "Ajouter un client" sheet and, once it created a customer, pops the page with it. */
    QCoro::Task<> _openBottomSheet();

    QString _query;
    /** What was typed in the sheet, kept between two openings while the page lives. */
    QuickDraft _typed;
    /** The customer the sheet created, once the server accepted it; shared with the sheet's write, which may end
        after the page. */
    std::shared_ptr<std::optional<Customer>> _created;

    ui::SearchField *_search;
    ui::AsyncValueView *_body;
    ui::EmptyState *_empty;
    QWidget *_refreshAction;
    QListView *_list;
    CustomerListModel *_model;
};

/** Pushes a ShopCustomersPage over the origin's page and gives the customer chosen (or created) there; none when
    the user went back. The customer always has an id. */
QCoro::Task<std::optional<Customer>> chooseShopCustomer(QWidget *origin);
