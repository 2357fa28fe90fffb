#pragma once
// The distribution editor: one tab per customer with that customer's lines of the distribution draft (quantity and
// unit price editable), the date and notes of a new distribution, and the save that creates the distribution
// (a new one) or replaces the lines of a saved one.

#include "app/models/customer.h"
#include "app/models/distribution.h"
#include "app/models/shipment.h"

#include <QAbstractTableModel>
#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <optional>

class QTabWidget;
namespace ui {
class Button;
}

/** One customer's draft lines as a table: "Article", "Qte", "P.U", "Total" and the delete column. The quantity and
    the unit price are edited in place (the draft takes every value that reads as a number); the delete column
    removes the line at once. Follows the draft: totals redraw on each change, and the rows are laid anew when
    lines come or go. */
class DistributionLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ArticleColumn, QuantityColumn, PriceColumn, TotalColumn, RemoveColumn, ColumnCount };

    explicit DistributionLinesModel(qint64 customerId, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /** A quantity or price text ("," read as "."); one that does not read as a number changes nothing. */
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    void removeAt(int row);

private:
    void follow();

    qint64 _customerId;
    QList<DistributionLineDraft> _lines;
};

/** The editor page. It holds no line of its own: everything goes to distributionDraftProvider. */
class AddDistributionLinePage : public QWidget
{
    Q_OBJECT

public:
    /** What the save does, chosen by whoever opens the editor. */
    enum class Mode {
        /** Creates a distribution of the shipment with the draft's lines, the date and the notes. */
        New,
        /** Replaces the lines of `distribution` with the draft's; the date and the notes are not sent. */
        Sync,
    };

    AddDistributionLinePage(Mode mode, Shipment shipment, QList<Customer> customers,
        std::optional<Distribution> distribution = std::nullopt, QWidget *parent = nullptr);

    Mode mode() const { return _mode; }
    /** "Ajouter" for a new distribution, "Modifier" for a saved one. */
    QString title() const;
    const QList<Customer> &customers() const { return _customers; }
    QString notes() const { return _notes; }
    QDateTime distributionDate() const { return _distributionDate; }

private:
    QWidget *buildAppBar();
    QWidget *buildInfoBar();
    QWidget *buildCustomerTab(const Customer &customer);
    QWidget *buildBottomBar();
    void rebuildTabs(int selected);
    void showNotes();
    QCoro::Task<> _selectDistributionDate();
    QCoro::Task<> _editNotes();
    QCoro::Task<> _addCustomer();
    QCoro::Task<> _openSelectArticlePage(qint64 customerId);
    QCoro::Task<> _validateDistribution();

    Mode _mode;
    Shipment _shipment;
    QList<Customer> _customers;
    std::optional<Distribution> _distribution;
    QDateTime _distributionDate;
    QString _notes;
    bool isSaving = false;

    QTabWidget *_tabs = nullptr;
    ui::Button *_dateButton = nullptr;
    ui::Button *_notesButton = nullptr;
    ui::Button *_save = nullptr;
};

/** "Faire la répartition": starts a new distribution of the shipment from an empty draft (no line of an earlier
    distribution is sent with it) and pushes the customer selection "Choisir les clients", which then gives its
    place to the editor. */
void openDistribution(QWidget *origin, const Shipment &shipment);
