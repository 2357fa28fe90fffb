#pragma once
// The articles directory: the searchable grid of the transport catalogue, and the sheet that creates an article
// (also opened by the new-shipment screen) or edits one.

#include "app/models/article.h"
#include "app/views/kit/quick_sheet.h"

#include <QWidget>

#include <optional>

class QLayout;
class QListView;

namespace ui {
class AsyncValueView;
class SearchField;
} // namespace ui

/** The articles directory, pushed as a page: the catalogue of the list holder as tiles, searched by name. */
class ArticlesPage : public QWidget
{
    Q_OBJECT

public:
    explicit ArticlesPage(QWidget *parent = nullptr);

private:
    /** Opens the article sheet, in edit mode for the article given, without waiting for it. */
    void _openArticleSheet(std::optional<Article> article = std::nullopt);
    QWidget *buildTitleBar();
    QLayout *buildSearch();
    QLayout *buildGrid();
    void build();

    ui::SearchField *_searchController;
    QString _query;
    ui::AsyncValueView *_body;
    QListView *_grid;
};

/** The create sheet (no article) or the edit sheet of an article. A created article leaves the sheet open and
    emptied for the next one; an edited one closes it. The list reloads after a success, even with the sheet gone. */
class AddArticleSheet : public QuickAddSheet
{
    Q_OBJECT

public:
    explicit AddArticleSheet(std::optional<Article> article = std::nullopt, QWidget *parent = nullptr);

    /** The price field's text for a price: "" for 0, the digits of a whole number, else its decimal text. */
    static QString formatPrice(double price);
    /** A typed price: 0 when empty, a decimal comma read as a point; none when it does not read as a number. */
    static std::optional<double> readPrice(const QString &text);
};

/** Opens the article sheet over the origin's window, without waiting for it; it gives nothing back. */
void openAddArticleSheet(QWidget *origin, std::optional<Article> article = std::nullopt);
