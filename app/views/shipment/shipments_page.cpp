#include "app/views/shipment/shipments_page.h"

#include "app/providers/shipment_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/shipment/add_shipment_page.h"
#include "app/views/shipment/shipment_detail_page.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/icon.h"
#include "platform/ui/line_cache.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

enum Role {
    SubtitleRole = Qt::UserRole + 1,
    DateRole,
    DiscrepancyRole,
    IdRole,
};

QString tileTitle(const Shipment &shipment)
{
    if (shipment.sheetNumber)
        return *shipment.sheetNumber;
    return u"Fiche"_s + formatDateToRef(shipment.loadingDate.value_or(u"—"_s));
}

QString tileSubtitle(const Shipment &shipment)
{
    const QString driver = shipment.driverName().value_or(u"Chauffeur non défini"_s);
    const QString vehicle = shipment.vehicleName().value_or(u"—"_s);
    return driver + u" · "_s + vehicle;
}

/** What the search looks into, lower-cased once per list: each shipment's plate and sheet number, kept in one
    text, key k running from starts[k] to starts[k + 1]. */
class SearchKeys
{
public:
    void build(const QList<Shipment> &shipments)
    {
        _text.clear();
        _starts.clear();
        _starts.reserve(std::size_t(2 * shipments.size() + 1));
        for (const Shipment &shipment : shipments) {
            _starts.push_back(_text.size());
            if (shipment.vehicle && shipment.vehicle->plateNumber)
                appendLowered(*shipment.vehicle->plateNumber);
            _starts.push_back(_text.size());
            if (shipment.sheetNumber)
                appendLowered(*shipment.sheetNumber);
        }
        _starts.push_back(_text.size());
    }

    /** True when the plate or the sheet number of shipment `row` holds the (lower-case) query. */
    bool match(qsizetype row, const QString &query) const
    {
        return key(std::size_t(2 * row)).contains(query) || key(std::size_t(2 * row + 1)).contains(query);
    }

private:
    /** Appends key.toLower(), without a text of its own when the key is plain ASCII (plates, sheet numbers). */
    void appendLowered(const QString &key)
    {
        for (QChar c : key)
            if (c.unicode() >= 0x80) {
                _text += key.toLower();
                return;
            }
        const qsizetype at = _text.size();
        _text += key;
        QChar *const lowered = _text.data() + at;
        for (qsizetype i = 0; i < key.size(); ++i)
            if (lowered[i] >= u'A' && lowered[i] <= u'Z')
                lowered[i] = QChar(lowered[i].unicode() + (u'a' - u'A'));
    }

    QStringView key(std::size_t k) const { return QStringView(_text).sliced(_starts[k], _starts[k + 1] - _starts[k]); }

    QString _text;
    std::vector<qsizetype> _starts;
};

/** The shipments of the holder that the query keeps, in the holder's order. */
class ShipmentListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setShipments(QList<Shipment> shipments)
    {
        _all = std::move(shipments);
        // Built on a worker while the list is shown, so that neither the showing nor the first search waits
        // for them (at a hundred thousand shipments, walking the records takes a few frames).
        _keysBuilt = false;
        _pendingKeys = QtConcurrent::run([shipments = _all] {
            SearchKeys keys;
            keys.build(shipments);
            return keys;
        });
        refilter(false);
    }

    void setQuery(const QString &query)
    {
        // A query that extends the previous one keeps a subset of the rows kept now: only those are looked at.
        const bool narrower = query.startsWith(_query);
        _query = query;
        refilter(narrower);
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_shown.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Shipment &shipment = _all[_shown[index.row()]];
        switch (role) {
        case Qt::DisplayRole:
            return tileTitle(shipment);
        case SubtitleRole:
            return tileSubtitle(shipment);
        case DateRole:
            return formatDate(shipment.loadingDate.value_or(u"—"_s));
        case DiscrepancyRole:
            return hasAnyDiscrepancy(shipment);
        case IdRole:
            return shipment.id.value_or(0);
        default:
            return {};
        }
    }

private:
    /** Keeps the rows that match the query, among those shown now when `withinShown`, else among all. */
    void refilter(bool withinShown)
    {
        if (!_query.isEmpty() && !_keysBuilt) {
            // Waits for the worker when it is not done yet (or builds them here when it has not started).
            if (_pendingKeys.isValid())
                _keys = _pendingKeys.takeResult();
            else
                _keys.build(_all);
            _pendingKeys = {};
            _keysBuilt = true;
        }
        QList<qsizetype> kept;
        if (withinShown) {
            kept.reserve(_shown.size());
            for (qsizetype i : std::as_const(_shown))
                if (_keys.match(i, _query))
                    kept.push_back(i);
        } else {
            kept.reserve(_all.size());
            for (qsizetype i = 0; i < _all.size(); ++i)
                if (_query.isEmpty() || _keys.match(i, _query))
                    kept.push_back(i);
        }
        beginResetModel();
        _shown = std::move(kept);
        endResetModel();
    }

    QList<Shipment> _all;
    SearchKeys _keys; ///< of _all, once _keysBuilt
    bool _keysBuilt = false;
    QFuture<SearchKeys> _pendingKeys; ///< the keys of _all being built, until _keysBuilt
    QList<qsizetype> _shown;
    QString _query;
};

/** One row: a round truck badge, the reference over the driver and vehicle, the loading date and the warning. */
class ShipmentTileDelegate : public ui::ItemDelegate
{
public:
    explicit ShipmentTileDelegate(QObject *parent) : ItemDelegate(parent)
    {
        setRowHeight(72);
        setDivider(ui::color::divider, 76, 16);
    }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect.adjusted(16, 0, -16, 0);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF badge(r.left(), r.center().y() - badgeSize / 2, badgeSize, badgeSize);
        _badge.draw(*painter, badge.topLeft());

        const QString date = index.data(DateRole).toString();
        const QFont dateFont = ui::font(12);
        const int dateWidth = int(std::ceil(_lines.horizontalAdvance(date, dateFont)));
        const int textLeft = int(badge.right()) + 16;
        const int textRight = r.right() - dateWidth - 12;
        constexpr Qt::Alignment leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;

        painter->setPen(ui::color::ink);
        _lines.drawLine(*painter, QRect(textLeft, r.top() + 14, textRight - textLeft, 22), leftMiddle,
            index.data().toString(), ui::font(15, QFont::Bold));
        painter->setPen(ui::color::grey);
        _lines.drawLine(*painter, QRect(textLeft, r.top() + 38, textRight - textLeft, 20), leftMiddle,
            index.data(SubtitleRole).toString(), ui::font(13));
        _lines.drawLine(*painter, QRect(r.right() - dateWidth, r.top() + 14, dateWidth, 22),
            Qt::AlignRight | Qt::AlignVCenter, date, dateFont);
        if (index.data(DiscrepancyRole).toBool())
            ui::drawIcon(*painter, QRectF(r.right() - 18, r.top() + 40, 18, 18), u"warning"_s, ui::color::amber);
        painter->restore();
    }

private:
    static constexpr int badgeSize = 44;

    /** The truck badge, the same on every row. */
    const ui::IconDiscImage _badge {u"local_shipping"_s, ui::color::brandGreen, badgeSize, 11};
    /** The rows' texts, laid out once while they stay in view. */
    mutable ui::LineCache _lines;
};

} // namespace

bool hasAnyDiscrepancy(const Shipment &shipment)
{
    for (const ShipmentLine &line : shipment.shipmentLines.value_or(QList<ShipmentLine>()))
        if (line.difference != 0)
            return true;
    return false;
}

ShipmentsPage::ShipmentsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"shipmentsPage"_s);
    ui::fillBackground(this, ui::color::white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 8);
    bar->addWidget(ui::text(u"Chargements"_s, ui::textStyle::pageTitle, ui::Tone::Ink, this), 1);
    auto *refresh = new RoundIconButton(
        u"refresh"_s, [] { shipmentProvider().getAllShipments(); }, this);
    refresh->setObjectName(u"refreshButton"_s);
    auto *add = new RoundIconButton(
        u"add"_s,
        [this] {
            if (auto *stack = ui::NavigationStack::of(this))
                stack->pushPage(new AddShipmentPage);
        },
        this);
    add->setObjectName(u"addShipmentButton"_s);
    bar->addWidget(refresh);
    bar->addSpacing(8);
    bar->addWidget(add);
    column->addLayout(bar);

    searchController = new ui::SearchField(u"Rechercher par nom ou téléphone..."_s, this);
    searchController->setObjectName(u"searchField"_s);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 4, 16, 8);
    searchRow->addWidget(searchController);
    column->addLayout(searchRow);

    _model = new ShipmentListModel(this);
    _list = new ui::ListView(nullptr, true);
    _list->setObjectName(u"shipmentList"_s);
    _list->setModel(_model);
    _list->setItemDelegate(new ShipmentTileDelegate(_list));
    auto *pull = new ui::PullToRefresh(_list);
    pull->setOnRefresh([] { return shipmentProvider().getAllShipments(); });

    _body = new ui::AsyncValueView(this);
    _body->setObjectName(u"shipmentListArea"_s);
    _body->setSpinnerColor(ui::color::amber);
    _body->setEmptyIcon(u"local_shipping"_s);
    _body->setDataWidget(pull);
    column->addWidget(_body, 1);

    connect(searchController, &QLineEdit::textChanged, this, &ShipmentsPage::onSearchChanged);
    connect(_list, &QListView::clicked, this, &ShipmentsPage::openShipment);

    state::watchNow(shipmentProvider(), this, [this] { showShipments(); });
}

void ShipmentsPage::onSearchChanged(const QString &text)
{
    _query = text.toLower();
    static_cast<ShipmentListModel *>(_model)->setQuery(_query);
    showShipments();
}

void ShipmentsPage::showShipments()
{
    const auto &value = shipmentProvider().state();
    if (const auto *shipments = value.valueOrNull()) {
        auto *model = static_cast<ShipmentListModel *>(_model);
        if (_shownRevision != shipmentProvider().revision()) {
            _shownRevision = shipmentProvider().revision();
            model->setShipments(*shipments);
        }
    }
    _body->setEmptyText(_query.isEmpty() ? u"Aucun chargement enregistré"_s : ui::noResultsText(_query));
    _body->showValue(value, [this](const QList<Shipment> &) { return _model->rowCount() == 0; });
}

void ShipmentsPage::openShipment(const QModelIndex &index)
{
    if (auto *stack = ui::NavigationStack::of(this))
        stack->pushPage(new ShipmentDetailPage(index.data(IdRole).toLongLong()));
}
