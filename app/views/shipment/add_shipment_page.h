#pragma once
// The first step of a new shipment: the catalogue as a grid of tiles with the cart's quantities as badges, its
// search, and the sheet that puts an article into the shipment cart with a departure quantity and a transport
// unit price (or corrects its line).

#include "app/models/article.h"
#include "app/models/shipment_cart_line.h"
#include "app/views/kit/quantity_sheet.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLayout;
class QLineEdit;
class QListView;
class QToolButton;

namespace ui {
class AsyncValueView;
class Button;
} // namespace ui

/** Pushed without arguments; keeps the shipment cart as it finds it. */
class AddShipmentPage : public QWidget
{
    Q_OBJECT

public:
    explicit AddShipmentPage(QWidget *parent = nullptr);

    /** What the tiles' model gives besides the name (Qt::DisplayRole): the departure quantity of the article's
        cart line, invalid when the article is not in the cart. */
    static constexpr int CountRole = Qt::UserRole + 3;

private:
    QLayout *buildBar();
    QWidget *buildBottomBar();
    void _startSearch();
    void _stopSearch();
    void _openAddArticleSheet();
    void _openArticleSheet(const Article &article);
    void _goToRecap();
    void build();

    bool _searching = false;
    QString _query;
    QLabel *_title;
    QLineEdit *_searchController;
    QToolButton *_searchButton;
    QToolButton *_closeSearchButton;
    ui::AsyncValueView *_body;
    QListView *_grid;
    QWidget *_bottomBar;
    QLabel *_countPill;
};

/** The quantity sheet of one article: opened with the article's cart line when it has one. */
class ArticleQuantitySheet : public QuantitySheet
{
    Q_OBJECT

public:
    ArticleQuantitySheet(Article article, std::optional<ShipmentCartLine> existingLine, QWidget *parent = nullptr);

    /** The quantity as typed: a whole number above 0, none otherwise. */
    static std::optional<qint64> readQuantity(const QString &text);
    /** The price as typed: a decimal number of 0 or more ("," read as "."), none otherwise. */
    static std::optional<double> readPrice(const QString &text);
};
