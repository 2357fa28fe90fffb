/*
 * Holds the customers, the search text and the selected ids for the customer list, and builds the
 * list view with pull-to-refresh around it. _rows maps each visible row to a position in
 * _customers, and refilter rebuilds it whenever the customers or the query change. The selection
 * is kept by customer id, so it survives filtering and reloading.
 */
#include "app/views/customer/customer_list_model.h"

#include "platform/ui/list_view.h"
#include "platform/ui/pull_to_refresh.h"

using namespace Qt::StringLiterals;

bool customerMatches(const Customer &customer, const QString &query)
{
    if (query.isEmpty())
        return true;
    // Only the customer's texts are lowered, so the query must arrive in lower case: "an" finds
    // "Anna", "AN" does not.
    return customer.name.value_or(QString()).toLower().contains(query)
        || customer.phone.value_or(QString()).toLower().contains(query);
}

// Keeps the order of the list; customers without an id are left out.
QList<Customer> chosenCustomers(const QList<Customer> &customers, const QSet<qint64> &selection)
{
    QList<Customer> chosen;
    for (const Customer &customer : customers)
        if (customer.id && selection.contains(*customer.id))
            chosen.append(customer);
    return chosen;
}

CustomerListModel::CustomerListModel(QObject *parent) : QAbstractListModel(parent) { }

void CustomerListModel::setCustomers(QList<Customer> customers)
{
    beginResetModel();
    _customers = std::move(customers);
    // The positions in _rows refer to the old list, so they are rebuilt before the reset ends and
    // views read again.
    refilter();
    endResetModel();
}

void CustomerListModel::setQuery(const QString &query)
{
    if (query == _query)
        return;
    beginResetModel();
    _query = query;
    refilter();
    endResetModel();
}

void CustomerListModel::setSelection(QSet<qint64> selection)
{
    _selection = std::move(selection);
    // The rows stay the same, so a repaint of the selection is enough and no reset is needed. An
    // empty list has no index to announce.
    if (!_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(_rows.size()) - 1), {SelectedRole});
}

// The row must be a visible one; the reference holds only until the customers are replaced.
const Customer &CustomerListModel::customerAt(int row) const
{
    return _customers.at(_rows.at(row));
}

int CustomerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant CustomerListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Customer &customer = customerAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return customer.name.value_or(u"-"_s);
    case NameRole:
        // An absent name gives an invalid value here, unlike the "-" of DisplayRole, so a delegate
        // can tell the two apart.
        return customer.name ? QVariant(*customer.name) : QVariant();
    case PhoneRole:
        return customer.phone ? QVariant(*customer.phone) : QVariant();
    case InitialRole:
        return customer.name && !customer.name->isEmpty() ? customer.name->left(1).toUpper() : u"?"_s;
    case IdRole:
        return customer.id ? QVariant(*customer.id) : QVariant();
    case SelectedRole:
        return customer.id && _selection.contains(*customer.id);
    default:
        return {};
    }
}

void CustomerListModel::refilter()
{
    _rows.clear();
    for (int i = 0; i < int(_customers.size()); ++i)
        if (customerMatches(_customers.at(i), _query))
            _rows.append(i);
}

QWidget *customerListArea(CustomerListModel *model, QAbstractItemDelegate *delegate, const QColor &indicator,
    std::function<QCoro::Task<>()> refresh, QListView **list)
{
    auto *view = new ui::ListView;
    view->setObjectName(u"customerList"_s);
    view->setModel(model);
    // A view does not own its delegate, so the parent is set here to delete both together. The
    // model's ownership is left unchanged.
    delegate->setParent(view);
    view->setItemDelegate(delegate);
    auto *refresher = new ui::PullToRefresh(view);
    refresher->setIndicatorColor(indicator);
    refresher->setOnRefresh(std::move(refresh));
    if (list)
        *list = view;
    // The caller gets the outer refresh widget to place in its layout; the inner view is available
    // only through `list`.
    return refresher;
}
