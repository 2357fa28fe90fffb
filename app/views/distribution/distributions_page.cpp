/*
 * Lists the distributions with a search on driver and plate, and opens the detail of the one
 * clicked. A loaded list first gets its lower-case search keys, made on a worker;
 * showDistributions() then gives list and keys to the model, which keeps the positions of the
 * matching rows, and the delegate paints what the model returns for each role. Typing only filters
 * again what the model already holds. The page's _query and the model's must stay the same, as the
 * text of an empty view is worded from the page's copy.
 */
#include "app/views/distribution/distributions_page.h"

#include "app/models/shipment.h"
#include "app/providers/distribution_provider.h"
#include "app/views/distribution/distribution_detail_page.h"
#include "app/views/kit/kit.h"
#include "platform/ui/icon.h"
#include "platform/ui/line_cache.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty string whether the shipment, the driver or the name is missing, so the search
// keys and the subtitle need a single test.
QString driverName(const Distribution &distribution)
{
    const auto &shipment = distribution.shipment;
    return shipment && shipment->driver ? shipment->driver->name.value_or(QString()) : QString();
}

QString plateNumber(const Distribution &distribution)
{
    const auto &shipment = distribution.shipment;
    return shipment && shipment->vehicle ? shipment->vehicle->plateNumber.value_or(QString()) : QString();
}

/** The registered driver and vehicle only: a distribution's row does not fall back to the free-text ones. */
QString rowSubtitle(const Distribution &distribution)
{
    const QString driver = driverName(distribution);
    const QString plate = plateNumber(distribution);
    // A distribution without a list of lines counts as 0. The plural starts at 2: "0 article", "1
    // article", "2 articles".
    const auto count = distribution.distributionLines.value_or(QList<DistributionLine>()).size();
    return (driver.isEmpty() ? u"Chauffeur non défini"_s : driver) + u" · "_s + (plate.isEmpty() ? u"—"_s : plate)
        + u" · "_s + QString::number(count) + u" article"_s + (count > 1 ? u"s"_s : QString());
}

/** One row: a round split badge, the title over the driver, plate and line count, the date and the total. */
class DistributionTileDelegate : public ui::ItemDelegate
{
public:
    explicit DistributionTileDelegate(QObject *parent) : ItemDelegate(parent)
    {
        setRowHeight(72);
        setDivider(ui::color::divider, 50, 50);
    }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect.adjusted(16, 0, -16, 0);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Centred on the row: for a row 72 high starting at 0, center() is at 35, so the badge
        // runs from 13 to 57.
        const QRectF badge(r.left(), r.center().y() - 22, 44, 44);
        _badge.draw(*painter, badge.topLeft());

        const QString date = index.data(DistributionListModel::DateRole).toString();
        const QString amount = index.data(DistributionListModel::AmountRole).toString();
        const QFont dateFont = ui::font(ui::textStyle::small);
        const QFont amountFont = ui::font(ui::textStyle::value);
        // The date and the amount share a column as wide as the wider of the two, rounded up so
        // that neither lacks a fraction of a pixel; the left texts get the rest. In a row 400 wide
        // starting at 0, with a column of 90, they run from 76 to 281.
        const int trailing = int(std::ceil(
            std::max(_lines.horizontalAdvance(date, dateFont), _lines.horizontalAdvance(amount, amountFont))));
        const int textLeft = int(badge.right()) + 16;
        const int textRight = r.right() - trailing - 12;
        const Qt::Alignment leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
        const Qt::Alignment rightMiddle = Qt::AlignRight | Qt::AlignVCenter;

        painter->setPen(ui::color::ink);
        _lines.drawLine(*painter, QRect(textLeft, r.top() + 14, textRight - textLeft, 22), leftMiddle,
            index.data().toString(), ui::font(15, QFont::Bold));
        painter->setPen(ui::color::grey);
        _lines.drawLine(*painter, QRect(textLeft, r.top() + 38, textRight - textLeft, 20), leftMiddle,
            index.data(DistributionListModel::SubtitleRole).toString(), ui::font(ui::textStyle::label));
        _lines.drawLine(*painter, QRect(r.right() - trailing, r.top() + 14, trailing, 22), rightMiddle, date, dateFont);
        // The model gives an empty text for a total that is missing or not above 0, and the place
        // then stays blank.
        if (!amount.isEmpty()) {
            painter->setPen(ui::color::ink);
            _lines.drawLine(
                *painter, QRect(r.right() - trailing, r.top() + 38, trailing, 20), rightMiddle, amount, amountFont);
        }
        painter->restore();
    }

private:
    const ui::IconDiscImage _badge {u"call_split"_s, ui::color::brandGreen, 44, 11};
    /** The rows' texts, laid out once while they stay in view. */
    mutable ui::LineCache _lines;
};

} // namespace

QString distributionTitle(const Distribution &distribution)
{
    // Without a sheet number the title is "Chargement #12", or "Chargement #—" when the shipment
    // id is missing too.
    if (distribution.shipment && distribution.shipment->sheetNumber)
        return *distribution.shipment->sheetNumber;
    return u"Chargement #"_s + (distribution.shipmentId ? QString::number(*distribution.shipmentId) : u"—"_s);
}

DistributionListModel::SearchKeys DistributionListModel::searchKeys(const QList<Distribution> &distributions)
{
    SearchKeys keys;
    keys.reserve(distributions.size());
    // One pair per distribution, in the list's order, because refilter() reads the pair at the
    // same index. Lowering the texts here once spares doing it at each keystroke.
    for (const Distribution &distribution : distributions)
        keys.push_back({driverName(distribution).toLower(), plateNumber(distribution).toLower()});
    return keys;
}

void DistributionListModel::setDistributions(QList<Distribution> distributions, SearchKeys keys)
{
    // List and keys are replaced together before the filter runs; keys of another list would be
    // read at the wrong positions or past their end.
    _all = std::move(distributions);
    _keys = std::move(keys);
    refilter();
}

void DistributionListModel::setQuery(const QString &query)
{
    // Compared as it is with lower-case keys, so the caller must pass it in lower case.
    _query = query;
    refilter();
}

void DistributionListModel::refilter()
{
    // Holds positions in _all, not copies. With the query "12", a distribution with the keys "ali"
    // and "ab-123" is kept for its plate; an empty query keeps them all.
    QList<qsizetype> kept;
    kept.reserve(_all.size());
    for (qsizetype i = 0; i < _all.size(); ++i)
        if (_query.isEmpty() || _keys[i].first.contains(_query) || _keys[i].second.contains(_query))
            kept.push_back(i);
    // The swap sits between the two reset calls, so that attached views drop their old rows and
    // read the new ones.
    beginResetModel();
    _shown = std::move(kept);
    endResetModel();
}

int DistributionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_shown.size());
}

QVariant DistributionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The row is a place in _shown, which gives the position in _all: with _shown holding 2 and 5,
    // row 1 is _all[5].
    const Distribution &distribution = _all[_shown[index.row()]];
    switch (role) {
    case Qt::DisplayRole:
        return distributionTitle(distribution);
    case SubtitleRole:
        return rowSubtitle(distribution);
    case DateRole:
        return formatDate(distribution.distributionDate);
    case AmountRole:
        return distribution.totalAmount.value_or(0) > 0 ? wholeFrancText(*distribution.totalAmount) : QString();
    // A missing id gives an invalid QVariant, which openDistribution() can tell from a real id,
    // even 0.
    case IdRole:
        return distribution.id ? QVariant(*distribution.id) : QVariant();
    default:
        return {};
    }
}

DistributionsPage::DistributionsPage(QWidget *parent)
    : QWidget(parent), _keys(this, &DistributionListModel::searchKeys, [this] { showDistributions(); })
{
    setObjectName(u"distributionsPage"_s);
    ui::fillBackground(this, ui::color::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(buildTitleBar());

    searchController = new ui::SearchField(u"Rechercher par chauffeur ou immatriculation..."_s, this);
    searchController->setObjectName(u"distributionSearchField"_s);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 4, 16, 8);
    searchRow->addWidget(searchController);
    column->addLayout(searchRow);
    // _model is made by buildList() further down, so the field's text must not change before that.
    // showDistributions() follows the filtering because the empty text and the choice between list
    // and empty view depend on the query.
    connect(searchController, &QLineEdit::textChanged, this, [this](const QString &text) {
        _query = text.toLower();
        _model->setQuery(_query);
        showDistributions();
    });

    column->addWidget(buildList(), 1);
    state::watchNow(distributionProvider(), this, [this] { showDistributions(); });
}

QLayout *DistributionsPage::buildTitleBar()
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 8);
    auto *title = ui::text(u"Distributions"_s, ui::textStyle::pageTitle, ui::Tone::Ink, this);
    bar->addWidget(title, 1);
    auto *refresh = new RoundIconButton(
        u"refresh"_s, [] { distributionProvider().getAllDistributions(); }, this);
    refresh->setObjectName(u"refreshButton"_s);
    bar->addWidget(refresh);
    return bar;
}

QWidget *DistributionsPage::buildList()
{
    _model = new DistributionListModel(this);
    _list = new ui::ListView(nullptr, true);
    _list->setObjectName(u"distributionList"_s);
    _list->setModel(_model);
    _list->setItemDelegate(new DistributionTileDelegate(_list));
    connect(_list, &QListView::clicked, this, &DistributionsPage::openDistribution);
    auto *pull = new ui::PullToRefresh(_list);
    pull->setOnRefresh([] { return distributionProvider().getAllDistributions(); });

    _body = new ui::AsyncValueView(this);
    _body->setObjectName(u"distributionListArea"_s);
    _body->setEmptyIcon(u"call_split"_s);
    _body->setDataWidget(pull);
    return _body;
}

void DistributionsPage::showDistributions()
{
    const auto &value = distributionProvider().state();
    if (const auto *distributions = value.valueOrNull()) {
        const DistributionListModel::SearchKeys *keys = _keys.forList(*distributions);
        if (!keys)
            return; // made on a worker; showDistributions() comes back once they are
        // This method also runs at each keystroke; the revision test keeps an unchanged list from
        // being handed over and filtered a second time.
        if (_shownRevision != distributionProvider().revision()) {
            _shownRevision = distributionProvider().revision();
            _model->setDistributions(*distributions, *keys);
        }
    } else {
        // Nothing of the replaced list is kept: its last copy is then let go off this thread.
        _keys.clear();
        _model->setDistributions({}, {});
    }
    _body->setEmptyText(_query.isEmpty() ? u"Aucune distribution enregistrée"_s : ui::noResultsText(_query));
    // Emptiness is judged on the filtered rows, so a loaded list in which nothing matches shows
    // the empty text.
    _body->showValue(value, [this](const QList<Distribution> &) { return _model->rowCount() == 0; });
}

void DistributionsPage::openDistribution(const QModelIndex &index)
{
    // Only the id is passed on: the detail page reads the distribution from its provider and so
    // follows later reloads.
    const QVariant id = index.data(DistributionListModel::IdRole);
    if (!id.isValid())
        return;
    if (auto *stack = ui::NavigationStack::of(this))
        stack->pushPage(new DistributionDetailPage(id.toLongLong()));
}
