/*
 * Builds, fills and paints the grid of article tiles. articleGrid makes the view with its model
 * and delegate, articleGridBody puts that view under a pull-to-refresh and an area for loading,
 * error and empty states, and showArticleList filters the provider's list into the model. The last
 * two cast the grid's model to ArticleGridModel unchecked, so they need a grid from articleGrid
 * with its model still in place. The delegate takes just the name and CountRole from the model;
 * sizes, icon and weights come from its ArticleTileLook.
 */
#include "app/views/kit/article_grid.h"

#include "app/providers/article_provider.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/icon.h"
#include "platform/ui/list_view.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// contentHeight and paintItem both use these two, so the height the grid allows and the height
// drawn change together.
constexpr int circleSize = 64;
constexpr int topPadding = 12;

/** The tile of one article, painted in its grid's look. */
class ArticleTile : public ui::ItemDelegate
{
public:
    ArticleTile(ArticleTileLook look, QObject *parent) : ItemDelegate(parent), _look(std::move(look))
    {
        // Read from the member, because the parameter has already been moved from.
        setHighlightRadius(_look.highlightRadius);
    }

    /** The height of circle and name together: the tallest a cell needs to be. */
    int contentHeight() const
    {
        // With the directory look this is 12 + 64 + 8 + two text lines + 2 + 12, that is 98 pixels
        // plus the two lines. The spare 2 pixels match the text rectangle in paintName.
        return topPadding + circleSize + _look.nameGap + QFontMetrics(nameFont()).height() * 2 + 2
            + _look.bottomPadding;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class gets a copy of the option narrowed to the card, so the hover wash does
        // not fill a wide cell.
        QStyleOptionViewItem card = option;
        card.rect = cardRect(option.rect);
        ItemDelegate::paint(painter, card, index);
    }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view's painter goes on to other cells, so the pen, brush, font and hint set here
        // must not leak out.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect box = option.rect;
        // In a card 176 wide starting at x 0, QRect's whole-number centre is 87, so the circle
        // spans x 55 to 119.
        const QRectF circle(box.center().x() - circleSize / 2.0, box.top() + topPadding, circleSize, circleSize);
        paintCircle(painter, circle, index.data(ArticleGridModel::CountRole));
        paintName(painter, box, circle, index.data().toString());
        painter->restore();
    }

private:
    /** The card of circle and name inside a cell. */
    QRect cardRect(const QRect &cell) const
    {
        // A 300-pixel cell with a 176-pixel card leaves 62 pixels on the left; a cell smaller than
        // the card is used whole.
        const int width = std::min(cell.width(), _look.cardWidth);
        const int height = std::min(cell.height(), contentHeight());
        return QRect(
            cell.left() + (cell.width() - width) / 2, cell.top() + (cell.height() - height) / 2, width, height);
    }

    QFont nameFont() const { return ui::font(13, _look.nameWeight); }

    void paintCircle(QPainter *painter, const QRectF &circle, const QVariant &count) const
    {
        // A valid count decides, not its size: a cart line with quantity 0 still gets the ring and
        // a badge reading 0.
        const bool inCart = _look.showsCartCount && count.isValid();
        painter->setPen(inCart ? QPen(ui::color::green, 2) : QPen(Qt::NoPen));
        painter->setBrush(inCart ? ui::color::lightGreen : ui::color::fieldFill);
        // The cart's circle leaves room for its ring.
        painter->drawEllipse(_look.showsCartCount ? circle.adjusted(1, 1, -1, -1) : circle);
        // An inset of 18 on each side leaves a 28-pixel icon in the 64-pixel circle.
        ui::drawIcon(
            *painter, circle.adjusted(18, 18, -18, -18), _look.icon, inCart ? ui::color::green : ui::color::grey);
        if (!inCart)
            return;
        painter->setFont(ui::font(11, QFont::Bold));
        const QString text = QString::number(count.toLongLong());
        // At the minimum of 22 the 11-pixel corners make a full circle; a longer number stretches
        // it into a pill, so text 30 wide gives 40.
        const qreal width = std::max<qreal>(22, QFontMetrics(painter->font()).horizontalAdvance(text) + 10);
        // The right edge stays 6 pixels outside the circle whatever the width, so a longer number
        // grows leftwards over the circle.
        const QRectF badge(circle.right() - width + 6, circle.top() - 4, width, 22);
        painter->setPen(QPen(ui::color::white, 2));
        painter->setBrush(ui::color::green);
        painter->drawRoundedRect(badge, 11, 11);
        painter->setPen(ui::color::white);
        painter->drawText(badge, Qt::AlignCenter, text);
    }

    /** Two lines at most: the first as it wraps, the rest cut with an ellipsis. */
    void paintName(QPainter *painter, const QRect &box, const QRectF &circle, const QString &name) const
    {
        painter->setPen(ui::color::ink);
        painter->setFont(nameFont());
        const QFontMetrics metrics(painter->font());
        const int width = box.width() - 12;
        QString lines = name;
        // The layout serves only to find where the first line breaks, so it must use the same font
        // as the painter.
        QTextLayout layout(name, painter->font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        if (first.isValid()) {
            first.setLineWidth(width);
            const int cut = first.textLength();
            // A name that fits on one line stays untouched. Otherwise the break is written in as a
            // newline, which drawText follows without a wrap flag, and the remainder is elided to
            // the same width; trimming drops the blanks around the break, which would shift the
            // centred lines.
            if (cut < name.size())
                lines = name.left(cut).trimmed() + u'\n'
                    + metrics.elidedText(name.mid(cut).trimmed(), Qt::ElideRight, width);
        }
        layout.endLayout();
        painter->drawText(QRect(box.left() + 6, int(circle.bottom()) + _look.nameGap, width, metrics.height() * 2 + 2),
            Qt::AlignHCenter | Qt::AlignTop, lines);
    }

    ArticleTileLook _look;
};

} // namespace

void ArticleGridModel::setArticles(QList<Article> articles, Counts counts)
{
    // Articles and counts change inside one reset, so views never pair new articles with old
    // counts. References obtained from articleAt do not survive this call.
    beginResetModel();
    _articles = std::move(articles);
    _counts = std::move(counts);
    endResetModel();
}

int ArticleGridModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is an article, and articles have no children.
    return parent.isValid() ? 0 : int(_articles.size());
}

QVariant ArticleGridModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, foreign and out-of-range indexes, which keeps the list access below
    // within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Article &article = _articles[index.row()];
    if (role == Qt::DisplayRole)
        return article.name.value_or(_unnamedText);
    if (role == SubtitleRole)
        return _subtitle ? QVariant(_subtitle(article)) : QVariant();
    if (role == InCartRole)
        return _counts.find(article.id) != _counts.end();
    if (role == CountRole) {
        // The key is the optional id itself, so an article without an id matches a count stored
        // under no id.
        const auto found = _counts.find(article.id);
        return found == _counts.end() ? QVariant() : QVariant(found->second);
    }
    return {};
}

ArticleTileLook ArticleTileLook::directory()
{
    ArticleTileLook look;
    look.icon = u"shopping_bag"_s;
    look.nameWeight = QFont::DemiBold;
    look.cardWidth = 176;
    look.nameGap = 8;
    look.bottomPadding = 12;
    look.highlightRadius = ui::radius::compactCard;
    return look;
}

// Setting showsCartCount is what makes the tile look at CountRole; without it the counts given to
// showArticleList change nothing on screen.
ArticleTileLook ArticleTileLook::cart()
{
    ArticleTileLook look;
    look.icon = u"inventory_2"_s;
    look.nameWeight = QFont::Bold;
    look.cardWidth = 168;
    look.nameGap = 6;
    look.bottomPadding = 8;
    look.highlightRadius = 14;
    look.showsCartCount = true;
    return look;
}

ui::GridView *articleGrid(const QString &objectName, const ArticleTileLook &look, QWidget *parent)
{
    auto *grid = new ui::GridView(3, parent);
    grid->setObjectName(objectName);
    grid->setTileAspect(0.78);
    auto *tile = new ArticleTile(look, grid);
    // In a wide window the three columns are wide too; a cell stays as tall as what it shows.
    grid->setMaxTileHeight(tile->contentHeight());
    grid->setSpacing(12, 18);
    grid->setBottomSpace(100);
    // The view does not take ownership of its model or delegate, so both are made children of the
    // grid.
    grid->setModel(new ArticleGridModel(grid));
    grid->setItemDelegate(tile);
    return grid;
}

ui::AsyncValueView *articleGridBody(
    QListView *grid, const QString &emptyIcon, std::function<void(const Article &)> onPress, QWidget *parent)
{
    // The clicked row indexes the article list directly, which rules out a sorting or filtering
    // proxy in between. onPress gets a reference into the model and must copy the article if it
    // needs it beyond the next setArticles.
    QObject::connect(grid, &QListView::clicked, parent, [grid, onPress = std::move(onPress)](const QModelIndex &index) {
        onPress(static_cast<ArticleGridModel *>(grid->model())->articleAt(index.row()));
    });
    auto *pull = new ui::PullToRefresh(grid);
    pull->setOnRefresh([] { return articleProvider().getAllArticles(); });
    auto *body = new ui::AsyncValueView(parent);
    body->setObjectName(u"articleBody"_s);
    body->setDataWidget(pull);
    body->setEmptyIcon(emptyIcon);
    return body;
}

void showArticleList(ui::AsyncValueView *body, QListView *grid, const QString &query, ArticleGridModel::Counts counts)
{
    const ArticleNotifier::State &value = articleProvider().state();
    QList<Article> shown;
    // Without a loaded value the list stays empty and the grid is cleared. Only the name is
    // lowered here, so the query must already be in lower case: "sac" finds "Sac", while "Sac"
    // finds nothing. An article without a name drops out of any search.
    if (const QList<Article> *articles = value.valueOrNull())
        for (const Article &article : *articles)
            if (query.isEmpty() || article.name.value_or(QString()).toLower().contains(query))
                shown << article;
    static_cast<ArticleGridModel *>(grid->model())->setArticles(shown, std::move(counts));
    body->setEmptyText(query.isEmpty() ? u"Aucun article enregistré"_s : ui::noResultsText(query));
    // Emptiness is judged on the filtered list, so a search without hits shows the empty state
    // even when the provider has articles. The lambda refers to a local and must not be kept after
    // this call.
    body->showValue(value, [&shown](const QList<Article> &) { return shown.isEmpty(); });
}
