#pragma once
// The article chooser of one customer's share: the article lines of the shipment with what is still available,
// ticks, and a quantity and unit price per ticked article, merged into the distribution draft on confirming.

#include "app/models/shipment_line.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QWidget>

class QLabel;
class QLayout;
class QListView;
class QVBoxLayout;
class DistributionDraftNotifier;
namespace ui {
class Button;
class SearchField;
} // namespace ui

/** What the shipment line still offers the customer: its arrival quantity minus what the draft gives out of its
    article to the other customers (each customer's own line of the article is replaced when chosen again, so it
    is not counted). 0 for a line whose article has no id; may be negative. */
qint64 availableQuantity(const ShipmentLine &line, qint64 customerId, const DistributionDraftNotifier &draft);

/** The article lines of the shipment with an article, narrowed by the article's name. */
class ArticleChoiceModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        ArticleIdRole = Qt::UserRole + 1,
        AvailableRole,
        TickedRole,
    };

    ArticleChoiceModel(qint64 customerId, QList<ShipmentLine> lines, QObject *parent = nullptr);

    void setQuery(const QString &query);
    void setTicked(const QList<qint64> &ticked);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    qint64 _customerId;
    QList<ShipmentLine> _lines;
    QList<qsizetype> _shown;
    QList<qint64> _ticked;
};

class SelectArticlePage : public QWidget
{
    Q_OBJECT

public:
    SelectArticlePage(qint64 customerId, QList<ShipmentLine> shipmentLines, QWidget *parent = nullptr);

    /** The ticked article ids, in the order ticked. */
    const QList<qint64> &selectedArticleIds() const { return _selectedArticleIds; }

private:
    /** The back arrow, the title and the count ticked. */
    QLayout *buildTitleBar();
    QLayout *buildSearch();
    /** The article cards, or the text that there is none to show. */
    void addArticleList(QVBoxLayout *column);
    /** The confirm button, its text the count ticked. */
    QLayout *buildBottomBar();
    void toggle(const QModelIndex &index);
    void showSelection();
    void _validate();

    qint64 _customerId;
    QList<ShipmentLine> _shipmentLines;
    QString query;
    QList<qint64> _selectedArticleIds;
    QHash<qint64, double> quantities;
    QHash<qint64, double> unitPrices;

    ui::SearchField *searchController;
    QListView *_list;
    ArticleChoiceModel *_model;
    QLabel *_count;
    ui::Button *_confirm;
};

/** A chooser field's first text: the shortest decimal that reads back as the value, ".0" after a whole one. */
QString chooserNumberText(double value);
