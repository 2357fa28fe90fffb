#include "app/views/store/product_categories_page.h"

#include "app/providers/store/product_categoory_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/menu_item.h"
#include "app/views/kit/sign_out.h"
#include "app/views/routes.h"
#include "platform/ui/button.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void ProductCategoryListModel::setCategories(QList<ProductCategory> categories)
{
    beginResetModel();
    _categories = std::move(categories);
    endResetModel();
}

int ProductCategoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_categories.size());
}

QVariant ProductCategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProductCategory &category = _categories[index.row()];
    if (role == Qt::DisplayRole)
        return category.name.value_or(u"—"_s);
    if (role == DescriptionRole)
        return category.description.value_or(QString());
    return {};
}

namespace {

constexpr int rowPadding = 12;

/** A category row: the bold name on one line over the grey description on at most two, both cut with an
    ellipsis, a thin line between rows. */
class CategoryRow : public ui::ItemDelegate
{
public:
    explicit CategoryRow(QObject *parent) : ItemDelegate(parent)
    {
        const QFontMetrics name(ui::font(ui::textStyle::emphasis));
        const QFontMetrics description(ui::font(ui::textStyle::label));
        setRowHeight(rowPadding * 2 + name.height() + 4 + description.lineSpacing() * 2);
        setDivider(ui::color::divider, 16, 16);
    }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QRect box = option.rect.adjusted(16, rowPadding, -16, -rowPadding);
        painter->setFont(ui::font(ui::textStyle::emphasis));
        const QFontMetrics nameMetrics(painter->font());
        painter->setPen(ui::color::ink);
        painter->drawText(QRect(box.left(), box.top(), box.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignTop,
            nameMetrics.elidedText(index.data().toString(), Qt::ElideRight, box.width()));

        const QString description = index.data(ProductCategoryListModel::DescriptionRole).toString();
        painter->setFont(ui::font(ui::textStyle::label));
        const QFontMetrics metrics(painter->font());
        const QRect lines(box.left(), box.top() + nameMetrics.height() + 4, box.width(), metrics.lineSpacing() * 2);
        // Cut to what two lines hold, less room for a word that wraps early; the rest ends in an ellipsis.
        const QString shown = metrics.elidedText(description.simplified(), Qt::ElideRight, box.width() * 2 - 40);
        painter->setPen(ui::color::grey);
        painter->setClipRect(lines);
        painter->drawText(lines, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
        painter->restore();
    }
};

/** The sheet's write: the holder sends the form and reloads the categories once the server accepted it, even
    when the sheet or the page is gone by then. */
QCoro::Task<ApiResponse<ProductCategory>> saveCategory(QStringList texts)
{
    co_return co_await productCategoryProvider().addProductCategory(texts.value(0), texts.value(1));
}

} // namespace

QString ProductCategoriesPage::pickerTitle()
{
    return u"Quelle Catégorie?"_s;
}

ProductCategoriesPage::ProductCategoriesPage(std::optional<QString> title, QWidget *parent)
    : QWidget(parent), _title(std::move(title))
{
    setObjectName(u"productCategoriesPage"_s);
    ui::fillBackground(this, ui::color::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());
    column->addWidget(buildBody(), 1);

    state::watchNow(
        productCategoryProvider(), this, [this](const ProdutCategoryNotifier::State &) { showCategories(); });
}

QWidget *ProductCategoriesPage::buildAppBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 8, 8, 8);
    row->setSpacing(6);
    row->addWidget(new BackButtonWidget(bar));
    _search = new ui::SearchField(u"Rechercher..."_s, bar);
    _search->setObjectName(u"categorySearchField"_s);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        _query = text.trimmed().toLower();
        showCategories();
    });
    // Emptying the field also takes the keyboard away from it.
    connect(_search->clearAction(), &QAction::triggered, _search, [this] { _search->clearFocus(); });
    row->addWidget(_search, 1);
    auto *add = new ui::Button(u"Catégorie"_s, ui::Button::Kind::Text, bar);
    add->setObjectName(u"addCategoryButton"_s);
    add->setIconName(u"add"_s);
    add->setColor(ui::color::green);
    // It never shows a busy text: its width is its own label's.
    add->setBusyText(QString());
    add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(add, &QPushButton::clicked, this, [this] { _openBottomSheet(); });
    row->addWidget(add);
    return bar;
}

QWidget *ProductCategoriesPage::buildBody()
{
    _list = new ui::ListView(this);
    _list->setObjectName(u"categoryList"_s);
    _list->setModel(new ProductCategoryListModel(_list));
    _list->setItemDelegate(new CategoryRow(_list));
    connect(_list, &QListView::clicked, this, [this](const QModelIndex &index) { _choose(index); });
    auto *pull = new ui::PullToRefresh(_list);
    pull->setIndicatorColor(ui::color::orange);
    // The pull only starts the reload: the holder's spinner shows it.
    pull->setOnRefresh([]() -> QCoro::Task<> {
        productCategoryProvider().getAllCategories();
        co_return;
    });

    _body = new ui::AsyncValueView(this);
    _body->setObjectName(u"categoryBody"_s);
    _body->setDataWidget(pull);
    _body->setSpinnerColor(ui::color::orange);
    _body->setErrorPrefix(u"Erreur: "_s);
    _body->setEmptyText(u"Aucune catégorie déjà enregistré."_s);
    _signInAgain = new MenuItem(u"logout"_s, u"Reconnectez-vous"_s, [this] { signInAgain(this, &routes::loginPage); });
    _signInAgain->setObjectName(u"signInAgainItem"_s);
    // Room for the icon, the whole label and the chevron.
    _signInAgain->setMinimumWidth(56 + _signInAgain->fontMetrics().horizontalAdvance(u"Reconnectez-vous"_s) + 56);
    _body->addErrorAction(_signInAgain);
    return _body;
}

void ProductCategoriesPage::showCategories()
{
    const ProdutCategoryNotifier::State &value = productCategoryProvider().state();
    QList<ProductCategory> shown;
    if (const QList<ProductCategory> *categories = value.valueOrNull())
        for (const ProductCategory &category : *categories)
            if (_query.isEmpty() || (category.name && category.name->toLower().contains(_query)))
                shown << category;
    static_cast<ProductCategoryListModel *>(_list->model())->setCategories(std::move(shown));
    // Only a refused sign-in can be mended by signing in again.
    _signInAgain->setVisible(value.hasError() && value.errorText() == ApiTexts::authorisation);
    // The empty text says the shop has no category at all; a search that finds none leaves the list empty.
    _body->showValue(value);
}

void ProductCategoriesPage::_choose(const QModelIndex &index)
{
    if (!isPicking() || !index.isValid())
        return;
    const ProductCategory category = static_cast<ProductCategoryListModel *>(_list->model())->categoryAt(index.row());
    if (auto *stack = ui::NavigationStack::of(this))
        stack->popPage(this, QVariant::fromValue(category));
}

void ProductCategoriesPage::_openBottomSheet()
{
    auto *sheet = new QuickAddSheet(u"addCategorySheet"_s, u"Ajouter une catégorie"_s,
        {QuickField(u"categoryNameField"_s, u"Entrez le nom"_s, required(u"Saisissez un titre pour votre guide"_s)),
            QuickField(u"categoryDescriptionField"_s, u"Entrez la description"_s)},
        QuickAddSheet::saving<ProductCategory>(saveCategory), QuickAddSheet::AfterSave::StayOpen,
        u"Catégorie enregistrée"_s);
    sheet->keepDraft(_sheetTexts);
    openQuickAddSheet(this, sheet);
}
