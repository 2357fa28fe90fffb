#pragma once
// The customers a customer list shows: the whole directory filtered by the search text, with the ticks of the
// customer selection, for a painting delegate.

#include "app/models/customer.h"

#include <QAbstractListModel>
#include <QColor>

class QAbstractItemDelegate;
class QListView;
#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

/** Whether the customer's name or phone, in lower case, contains the query (already in lower case, not trimmed);
    a missing text counts as empty, and an empty query matches everyone. */
bool customerMatches(const Customer &customer, const QString &query);

/** The customers of the list, in the list's order, whose id is in the selection; customers without an id are
    never chosen. */
QList<Customer> chosenCustomers(const QList<Customer> &customers, const QSet<qint64> &selection);

/** One row per customer matching the query, in the directory's order. */
class CustomerListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1, ///< the name, or none (an invalid QVariant)
        PhoneRole, ///< the phone, or none
        InitialRole, ///< the avatar's letter: the name's first character in upper case, "?" without one
        IdRole, ///< the id, or none
        SelectedRole, ///< whether the id is in the selection
    };

    explicit CustomerListModel(QObject *parent = nullptr);

    void setCustomers(QList<Customer> customers);
    void setQuery(const QString &query);
    void setSelection(QSet<qint64> selection);

    const Customer &customerAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void refilter();

    QList<Customer> _customers;
    QList<int> _rows;
    QString _query;
    QSet<qint64> _selection;
};

/** The list of a customer page, named "customerList": the model's rows painted by the delegate (which the list
    owns), in a pull-to-refresh area that runs refresh; gives the area, the list through list. */
QWidget *customerListArea(CustomerListModel *model, QAbstractItemDelegate *delegate, const QColor &indicator,
    std::function<QCoro::Task<>()> refresh, QListView **list);
