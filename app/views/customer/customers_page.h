#pragma once
// The customer directory, and in selection mode the first step of a new distribution: the customers ticked
// there go into the distribution draft. AddCustomerSheet is the quick form that creates a customer.

#include "app/models/customer.h"
#include "app/models/shipment.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class CustomerListModel;
class TextFormField;
class QLabel;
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

/** "Nouveau client": a name (required) and a phone, saved by addCustomer; stays open after a success, ready for the
    next customer, and closes on a failure. */
class AddCustomerSheet : public QWidget
{
    Q_OBJECT
public:
    explicit AddCustomerSheet(QWidget *parent = nullptr);

    bool isSaving() const { return _isSaving; }

private:
    QCoro::Task<> _submit();
    void setSaving(bool saving);

    TextFormField *_name;
    TextFormField *_phone;
    ui::Button *_save;
    bool _isSaving = false;
};
