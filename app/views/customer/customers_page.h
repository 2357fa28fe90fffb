#pragma once
// The customer directory, and in selection mode the first step of a new distribution: the customers ticked
// there go into the distribution draft. AddCustomerSheet is the quick form that creates a customer.

#include "app/models/customer.h"
#include "app/models/shipment.h"
#include "app/views/kit/quick_sheet.h"

#include <QWidget>

class CustomerListModel;
class QListView;
namespace ui {
class AsyncValueView;
class Button;
class SearchField;
} // namespace ui

/** Lists the customers of customerProvider, searched by name or phone; in selection mode ticks them in
    selectedCustomersProvider and hands the ticked ones on with "Continuer (n)". */
class CustomersPage : public QWidget
{
    Q_OBJECT
public:
    CustomersPage(QString title, bool selectionMode, Shipment shipment, QWidget *parent = nullptr);

    const QString &title() const { return _title; }
    bool selectionMode() const { return _selectionMode; }
    const Shipment &shipment() const { return _shipment; }

private:
    QWidget *buildAppBar();
    QWidget *buildSearch();
    QWidget *buildBody();
    QWidget *buildSelectionBar();
    void showCustomers();
    void _openAddCustomerSheet();
    void _buildSelectionBottomBar(int selected);
    void _validateSelection();
    void toggleAt(const QModelIndex &index);

    QString _title;
    bool _selectionMode;
    Shipment _shipment;
    /** The search text in lower case, not trimmed. */
    QString query;

    ui::SearchField *_search;
    ui::AsyncValueView *_body;
    QListView *_list;
    CustomerListModel *_model;
    ui::Button *_continue = nullptr;
};

/** "Nouveau client": a name (required) and a phone, saved through the customer holder, which reloads the list
    after a success; stays open after a success, emptied for the next customer, and with what was typed after a
    refusal. */
class AddCustomerSheet : public QuickAddSheet
{
    Q_OBJECT
public:
    explicit AddCustomerSheet(QWidget *parent = nullptr);
};
