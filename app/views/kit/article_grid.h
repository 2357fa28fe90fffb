#pragma once
// The catalogue's articles as a grid of round tiles, three to a row: the articles directory shows it, and the new
// shipment shows it with the shipment cart's quantities as badges.

#include "app/models/article.h"

#include <QAbstractListModel>
#include <QFont>
#include <QList>

#include <functional>
#include <map>
#include <optional>

class QListView;
namespace ui {
class AsyncValueView;
class GridView;
} // namespace ui

/** The articles shown, in the order given, each with its cart quantity (none: not in the cart): the article grids'
    tiles and the article rows of the shipment's lines alike. */
class ArticleGridModel : public QAbstractListModel
{
    Q_OBJECT

public:
    /** Besides the name (Qt::DisplayRole, the unnamed text when none): the screen's second line of the article
        (invalid without one), whether the cart holds a line of the article, and the departure quantity of that
        line, invalid when the article is not in the cart. */
    static constexpr int SubtitleRole = Qt::UserRole + 1;
    static constexpr int InCartRole = Qt::UserRole + 2;
    static constexpr int CountRole = Qt::UserRole + 3;
    using Counts = std::map<std::optional<qint64>, qint64>;

    using QAbstractListModel::QAbstractListModel;

    /** The name shown of an article without one; "—" unless set. */
    void setUnnamedText(QString text) { _unnamedText = std::move(text); }
    /** The second line of each article; none unless set. */
    void setSubtitle(std::function<QString(const Article &)> subtitle) { _subtitle = std::move(subtitle); }
    void setArticles(QList<Article> articles, Counts counts = {});
    const Article &articleAt(int row) const { return _articles[row]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Article> _articles;
    Counts _counts;
    QString _unnamedText = QStringLiteral("—");
    std::function<QString(const Article &)> _subtitle;
};

/** How the tiles of one grid look. Each tile is a 64-pixel circle with the icon and the name under it on at most
    two lines; circle and name stand together, centred in the cell, and the hover washes only their rounded card. */
struct ArticleTileLook
{
    QString icon;
    QFont::Weight nameWeight = QFont::DemiBold;
    /** The card's width at most, whatever the window makes of the cell. */
    int cardWidth = 176;
    /** Between the circle and the name, and under the name. */
    int nameGap = 8;
    int bottomPadding = 12;
    int highlightRadius = 14;
    /** An article in the cart: its circle light green with a green ring and icon, and its quantity in a badge. */
    bool showsCartCount = false;

    /** The directory's tiles: the grey circle with the shopping bag. */
    static ArticleTileLook directory();
    /** The shipment cart's tiles: the article icon, green with the count for an article in the cart. */
    static ArticleTileLook cart();
};

/** A grid view named objectName on an ArticleGridModel, painted as tiles of that look, with room left under the
    last row for a bottom bar. */
ui::GridView *articleGrid(const QString &objectName, const ArticleTileLook &look, QWidget *parent);

/** The area that shows the article list holder through the grid: the grid under a pull that reloads the holder,
    inside a loading/error/empty view named "articleBody" with the empty icon. A press on a tile hands its article
    to onPress. */
ui::AsyncValueView *articleGridBody(
    QListView *grid, const QString &emptyIcon, std::function<void(const Article &)> onPress, QWidget *parent);

/** Shows the holder's state in the area: the articles whose name in lower case holds the query (all for an empty
    query), in the holder's order, with their cart quantities; or the empty state, "Aucun article enregistré", or
    Aucun résultat pour "<query>" when a search left nothing. */
void showArticleList(ui::AsyncValueView *body, QListView *grid, const QString &query, ArticleGridModel::Counts counts);
