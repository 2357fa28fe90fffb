/*
 * Lets the user tick article lines of a shipment for one customer and type a quantity and unit
 * price for each, then adds them to the distribution draft. The page holds the ticks and the typed
 * numbers by article id; the model holds the filtered rows and a copy of the ticks, and the
 * delegate reads and writes the numbers through two callbacks. As the numbers live outside the
 * editors, they survive a search or an untick. A change of ticks or query ends in showSelection,
 * which brings editors, row heights, count and button back in step. The draft is written on
 * confirming, in _validate.
 */
#include "app/views/distribution/select_article_page.h"

#include "app/providers/distribution_draft_provider.h"
#include "app/views/kit/kit.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/search_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Measured from the row's top, not the card's. The row height, the editor's place and the painted
// head all use it, so they change together.
constexpr int headHeight = 52;
/** The ticked card's fields: 4 above, the caption, 2, a field of the kit's height, and 8 under. */
constexpr int fieldsHeight = 4 + 16 + 2 + ui::fieldHeight + 8;

// Once this holds, the line's article can be dereferenced; its id may still be missing.
bool isArticleLine(const ShipmentLine &line)
{
    return line.type == u"article"_s && line.article;
}

// Accepts a comma or a dot: "12,5" gives 12.5. Empty text and a lone separator give none.
std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/** A card per article line: the tick, the name and what is available; a ticked card is taller and shows the
    quantity and unit price fields (an editor that stays open) under its head. */
class ArticleCardDelegate : public ui::ItemDelegate
{
public:
    using FieldChanged = std::function<void(qint64 articleId, bool quantity, double value)>;
    using FieldValue = std::function<double(qint64 articleId, bool quantity)>;

    // The delegate keeps no numbers itself: value supplies a field's first number and changed
    // receives each valid edit.
    ArticleCardDelegate(FieldValue value, FieldChanged changed, QObject *parent)
        : ItemDelegate(parent), _value(std::move(value)), _changed(std::move(changed))
    { }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // An unticked row is 52 + 8 = 60 high, a ticked one taller by fieldsHeight. The height
        // depends on the tick, so the list must be laid out again after a tick changes.
        return {0, headHeight + (index.data(ArticleChoiceModel::TickedRole).toBool() ? fieldsHeight : 0) + 8};
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The editor is tied to the article's id, not to its row, so its edits reach the right
        // article whatever the filter does to row numbers.
        const qint64 articleId = index.data(ArticleChoiceModel::ArticleIdRole).toLongLong();
        auto *fields = new QWidget(parent);
        auto *row = new QHBoxLayout(fields);
        // Inside the card, which is drawn 12 in from the row's sides: its own padding of 12 on the right.
        row->setContentsMargins(44, 4, 24, 8);
        row->setSpacing(10);
        for (const bool quantity : {true, false}) {
            auto *column = new QVBoxLayout;
            column->setSpacing(2);
            column->addWidget(ui::text(quantity ? u"Quantité"_s : u"P.U"_s, ui::textStyle::caption, ui::Tone::Grey));
            // The first text is set before textChanged is connected, so opening an editor stores
            // nothing. An untouched field leaves the page on its default.
            auto *field = new QLineEdit(chooserNumberText(_value(articleId, quantity)), fields);
            field->setObjectName(quantity ? u"chooserQuantityField"_s : u"chooserPriceField"_s);
            field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            ui::setFieldLook(field, ui::FieldLook::Filled);
            // The copy lets the lambda work without the delegate, and the field as context ends
            // the connection when the field is destroyed.
            const FieldChanged changed = _changed;
            QObject::connect(
                field, &QLineEdit::textChanged, field, [field, changed, articleId, quantity](const QString &text) {
                    // The pattern also matches nothing at all, so there is always a match: "12a"
                    // keeps "12", "1,5,2" keeps "1,5", and "-3" keeps an empty text, which rules
                    // out negative numbers.
                    static const QRegularExpression allowed(u"^\\d*[.,]?\\d*"_s);
                    const QString kept = allowed.match(text).captured(0);
                    if (kept != text) {
                        // setText fires this handler again with the kept text, which passes
                        // unchanged and is stored then. Returning here avoids handling it twice.
                        field->setText(kept);
                        return;
                    }
                    // Text that is no number leaves the last stored value in place: deleting "12"
                    // one character at a time stores 1, then nothing for the empty field.
                    if (const auto value = readNumber(kept))
                        changed(articleId, quantity, *value);
                });
            column->addWidget(field);
            row->addLayout(column, 1);
        }
        return fields;
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Starts under the head and stops 8 above the row's bottom, which leaves exactly the
        // fieldsHeight that sizeHint added.
        editor->setGeometry(option.rect.adjusted(0, headHeight, 0, -8));
    }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool ticked = index.data(ArticleChoiceModel::TickedRole).toBool();
        // The inset of 4 above and below leaves 8 between two neighbouring cards. An unticked row
        // of 60 holds a card of 52.
        const QRectF card = QRectF(option.rect).adjusted(12, 4, -12, -4);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(ticked ? ui::color::brandGreen : ui::color::cardBorder, ticked ? 1.5 : 1));
        painter->setBrush(ui::color::white);
        painter->drawRoundedRect(card, ui::radius::card, ui::radius::card);
        const QRectF box(card.left() + 12, card.top() + headHeight / 2.0 - 14, 22, 22);
        ui::drawIcon(*painter, box, ticked ? u"check_box"_s : u"check_box_outline_blank"_s,
            ticked ? ui::color::brandGreen : ui::color::grey);

        const qint64 available = index.data(ArticleChoiceModel::AvailableRole).toLongLong();
        const QString availableText = u"Qte dispo : "_s + QString::number(available);
        const QFont availableFont = ui::font(ui::textStyle::small);
        const int availableWidth = QFontMetrics(availableFont).horizontalAdvance(availableText);
        // Starts 10 after the tick box; the 22 taken off the width are those 10 plus a padding of
        // 12 at the card's right.
        const QRect head(int(box.right()) + 10, int(card.top()), int(card.right() - box.right()) - 22, headHeight - 8);
        const QFont nameFont = ui::font(ui::textStyle::emphasis);
        painter->setFont(nameFont);
        painter->setPen(ui::color::ink);
        // The available text is measured first, so the name is cut with an ellipsis 8 before it
        // instead of running under it.
        const QRect nameRect = head.adjusted(0, 0, -availableWidth - 8, 0);
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(nameFont).elidedText(index.data().toString(), Qt::ElideRight, nameRect.width()));
        painter->setFont(availableFont);
        // Zero and negative quantities are both red.
        painter->setPen(available < 1 ? ui::color::red : ui::color::green);
        painter->drawText(head, Qt::AlignRight | Qt::AlignVCenter, availableText);
        painter->restore();
    }

private:
    FieldValue _value;
    FieldChanged _changed;
};

} // namespace

qint64 availableQuantity(const ShipmentLine &line, qint64 customerId, const DistributionDraftNotifier &draft)
{
    if (!line.article || !line.article->id)
        return 0;
    // With 100 arrived and 30 drafted for other customers, 70 remain; with 120 drafted, the result
    // is -20.
    return line.qtyArrival - draft.getDistributedQuantity(*line.article->id, customerId);
}

QString chooserNumberText(double value)
{
    // 2 gives "2", then "2.0"; 12.5 stays "12.5". A text with an exponent gets no suffix, as ".0"
    // after it would not be a number.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

ArticleChoiceModel::ArticleChoiceModel(qint64 customerId, QList<ShipmentLine> lines, QObject *parent)
    : QAbstractListModel(parent), _customerId(customerId)
{
    // Lines without an article are dropped here for good, so the other methods dereference the
    // article of any entry in _lines. The parameter is the model's own copy, so its lines can be
    // moved out.
    for (ShipmentLine &line : lines)
        if (isArticleLine(line))
            _lines.push_back(std::move(line));
    // Fills _shown; without this call the model would start with no rows.
    setQuery(QString());
}

// The query must already be in lower case, since only the name is lowered here. _shown receives
// positions in _lines, in the shipment's order.
void ArticleChoiceModel::setQuery(const QString &query)
{
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < _lines.size(); ++i) {
        const Article &article = *_lines[i].article;
        // An article without id gives no card.
        if (article.id && (query.isEmpty() || article.name.value_or(QString()).toLower().contains(query)))
            kept.push_back(i);
    }
    // The reset makes the view drop its open editors, so the page has to reopen those of the
    // ticked rows afterwards.
    beginResetModel();
    _shown = std::move(kept);
    endResetModel();
}

void ArticleChoiceModel::setTicked(const QList<qint64> &ticked)
{
    _ticked = ticked;
    // An empty list has no first or last index to announce. Ticks on rows hidden by the query stay
    // in _ticked and show again when the rows return.
    if (!_shown.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {TickedRole});
}

int ArticleChoiceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_shown.size());
}

QVariant ArticleChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // A row number leads through _shown to the line; it is not itself a position in _lines.
    const ShipmentLine &line = _lines[_shown[index.row()]];
    switch (role) {
    case Qt::DisplayRole:
        return line.article->name.value_or(u"-"_s);
    case ArticleIdRole:
        // setQuery lets no article without an id into _shown, so the id can be dereferenced here
        // and below.
        return *line.article->id;
    case AvailableRole:
        // Worked out from the draft at each call, not stored in the model.
        return availableQuantity(line, _customerId, distributionDraftProvider());
    case TickedRole:
        return _ticked.contains(*line.article->id);
    default:
        return {};
    }
}

SelectArticlePage::SelectArticlePage(qint64 customerId, QList<ShipmentLine> shipmentLines, QWidget *parent)
    : QWidget(parent), _customerId(customerId), _shipmentLines(std::move(shipmentLines))
{
    setObjectName(u"selectArticlePage"_s);
    ui::fillBackground(this, ui::color::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The order matters: addArticleList connects to the search field that buildSearch creates, and
    // showSelection uses the count, list and button, so it comes after all the builders.
    column->addLayout(buildTitleBar());
    column->addLayout(buildSearch());
    addArticleList(column);
    column->addLayout(buildBottomBar());
    showSelection();
}

QLayout *SelectArticlePage::buildTitleBar()
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 16, 0);
    bar->addWidget(new BackButtonWidget(this));
    bar->addWidget(ui::text(u"Ajouter des articles"_s, ui::textStyle::sheetTitle, ui::Tone::Ink), 1);
    _count = ui::text(QString(), ui::textStyle::value, ui::Tone::BrandGreen, this);
    _count->setObjectName(u"selectedCount"_s);
    bar->addWidget(_count);
    return bar;
}

QLayout *SelectArticlePage::buildSearch()
{
    searchController = new ui::SearchField(u"Rechercher un article..."_s, this);
    searchController->setObjectName(u"articleSearchField"_s);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->addWidget(searchController);
    return searchRow;
}

void SelectArticlePage::addArticleList(QVBoxLayout *column)
{
    // The model receives a copy of the lines; the page keeps its full list for default prices and
    // for _validate.
    _model = new ArticleChoiceModel(_customerId, _shipmentLines, this);
    _list = new ui::ListView(this, false);
    _list->setObjectName(u"articleChoiceList"_s);
    _list->setModel(_model);
    _list->setItemDelegate(new ArticleCardDelegate(
        [this](qint64 articleId, bool quantity) {
            // A quantity not yet typed is 1. A price not yet typed is the default price of the
            // first line with this article, the same line that _validate finds.
            if (quantity)
                return quantities.value(articleId, 1.0);
            for (const ShipmentLine &line : std::as_const(_shipmentLines))
                if (isArticleLine(line) && line.article->id == articleId)
                    return unitPrices.value(articleId, line.article->defaultPrice);
            return unitPrices.value(articleId, 0.0);
        },
        [this](qint64 articleId, bool quantity, double value) {
            (quantity ? quantities : unitPrices).insert(articleId, value);
        },
        _list));
    auto *none = ui::text(u"Aucun article disponible dans ce shipment"_s, ui::textStyle::body, ui::Tone::Grey);
    none->setObjectName(u"noArticleText"_s);
    none->setAlignment(Qt::AlignCenter);
    column->addWidget(_list, 1);
    column->addWidget(none, 1);
    connect(_list, &QListView::clicked, this, &SelectArticlePage::toggle);
    // Filtering resets the model and closes the editors, so showSelection must follow setQuery to
    // reopen them; they start from the stored numbers.
    connect(searchController, &QLineEdit::textChanged, this, [this, none](const QString &text) {
        query = text.toLower();
        _model->setQuery(query);
        showSelection();
        none->setVisible(_model->rowCount() == 0);
        _list->setVisible(_model->rowCount() > 0);
    });
    // No text change has happened yet, so the first choice between list and message is made here.
    none->setVisible(_model->rowCount() == 0);
    _list->setVisible(_model->rowCount() > 0);
}

QLayout *SelectArticlePage::buildBottomBar()
{
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 16);
    _confirm = new ui::Button(QString(), ui::Button::Kind::Filled, this);
    _confirm->setObjectName(u"confirmArticlesButton"_s);
    _confirm->setColor(ui::color::brandGreen);
    _confirm->setFixedHeight(50);
    ui::markPrimary(_confirm);
    connect(_confirm, &QAbstractButton::clicked, this, &SelectArticlePage::_validate);
    bottom->addWidget(_confirm);
    return bottom;
}

void SelectArticlePage::toggle(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const qint64 articleId = index.data(ArticleChoiceModel::ArticleIdRole).toLongLong();
    // removeOne returns false when the article was not ticked, and it is then added at the end,
    // which keeps the order of ticking. Unticking leaves the typed numbers stored, so a new tick
    // brings them back.
    if (!_selectedArticleIds.removeOne(articleId))
        _selectedArticleIds.push_back(articleId);
    showSelection();
}

void SelectArticlePage::showSelection()
{
    // The model must know the ticks first, as the loop below and the row heights read them through
    // TickedRole.
    _model->setTicked(_selectedArticleIds);
    for (int row = 0; row < _model->rowCount(); ++row) {
        const QModelIndex index = _model->index(row);
        const bool ticked = index.data(ArticleChoiceModel::TickedRole).toBool();
        // Checking the editor's state leaves open editors alone, so ticking one article does not
        // disturb what is typed in another.
        if (ticked && !_list->isPersistentEditorOpen(index))
            _list->openPersistentEditor(index);
        else if (!ticked && _list->isPersistentEditorOpen(index))
            _list->closePersistentEditor(index);
    }
    // Opening or closing an editor does not change the row's height by itself; the new layout asks
    // sizeHint again.
    _list->doItemsLayout();
    // Counts the ticked articles that the search hides too, since they are also added on
    // confirming.
    const auto count = _selectedArticleIds.size();
    _count->setText(count > 0 ? QString::number(count) + u" sélectionné(s)"_s : QString());
    _confirm->setText(
        count > 0 ? u"Ajouter "_s + QString::number(count) + u" article(s)"_s : u"Sélectionner des articles"_s);
    _confirm->setEnabled(count > 0);
}

void SelectArticlePage::_validate()
{
    if (_selectedArticleIds.isEmpty())
        return;
    auto &draft = distributionDraftProvider();
    // A customer without lines in the draft gives an empty list here.
    const auto existing = draft.state().linesByCustomer.value(_customerId);
    QList<DistributionLineDraft> chosen;
    for (const qint64 articleId : std::as_const(_selectedArticleIds)) {
        const auto line = std::find_if(_shipmentLines.cbegin(), _shipmentLines.cend(),
            [articleId](const ShipmentLine &l) { return isArticleLine(l) && l.article->id == articleId; });
        if (line == _shipmentLines.cend())
            continue;
        DistributionLineDraft draftLine;
        // An article the customer already has in the draft keeps that line's id, so the new line
        // stands for the same record; otherwise the id stays at its default.
        for (const DistributionLineDraft &held : existing)
            if (held.article.id.value_or(0) == articleId) {
                draftLine.id = held.id;
                break;
            }
        draftLine.customerId = _customerId;
        draftLine.article = *line->article;
        // These are the defaults the fields showed, so a ticked article left untouched is added
        // with the numbers on screen.
        draftLine.quantity = quantities.value(articleId, 1.0);
        draftLine.unitPrice = unitPrices.value(articleId, line->article->defaultPrice);
        chosen.push_back(draftLine);
    }
    draft.addLines(_customerId, chosen);
    // Leaving the page comes last, after the draft has the lines; nothing after it uses the page.
    if (auto *stack = ui::NavigationStack::of(this))
        stack->popPage(this);
}
