#pragma once
// The distribution list, the "Répartition" tab: every distribution of the company, narrowed by the driver and the
// plate of the shipment distributed; a row opens the distribution's detail.

#include "app/models/distribution.h"
#include "platform/state/list_derivation.h"

#include <QAbstractListModel>
#include <QWidget>

class QListView;
namespace ui {
class AsyncValueView;
class SearchField;
} // namespace ui

/** The rows of the distribution list: the distributions of the holder that the query keeps, in the holder's
    order. Each row gives its title (display role) and the roles below. */
class DistributionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        SubtitleRole = Qt::UserRole + 1,
        DateRole,
        /** "125000 FCFA", or empty when the total is 0 or none. */
        AmountRole,
        /** The distribution's id, or an invalid value without one. */
        IdRole,
    };

    using QAbstractListModel::QAbstractListModel;

    /** Per distribution: the driver's name and the plate, lower-cased, which the query is looked for in. */
    using SearchKeys = QList<std::pair<QString, QString>>;
    /** The keys of a list, made once per list (on a worker for a long one). */
    static SearchKeys searchKeys(const QList<Distribution> &distributions);

    /** The list and its searchKeys. */
    void setDistributions(QList<Distribution> distributions, SearchKeys keys);
    /** The lower-cased query; empty keeps every row. */
    void setQuery(const QString &query);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void refilter();

    QList<Distribution> _all;
    SearchKeys _keys;
    QList<qsizetype> _shown;
    QString _query;
};

/** The tab's page: its query and search field live as long as the tab; the list follows distributionProvider,
    whoever reloads it. */
class DistributionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit DistributionsPage(QWidget *parent = nullptr);

    /** The search text in lower case, blanks kept. */
    QString query() const { return _query; }

private:
    QLayout *buildTitleBar();
    QWidget *buildList();
    void showDistributions();
    void openDistribution(const QModelIndex &index);

    QString _query;
    ui::SearchField *searchController;
    ui::AsyncValueView *_body;
    QListView *_list;
    DistributionListModel *_model;
    quint64 _shownRevision = ~quint64(0);
    state::ListDerivation<Distribution, DistributionListModel::SearchKeys> _keys;
};

/** The title of a distribution's row and detail: the shipment's sheet number, else "Chargement #" and the
    shipment id, or "Chargement #—" without one. */
QString distributionTitle(const Distribution &distribution);
