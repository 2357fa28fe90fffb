#include "app/views/master_app.h"

#include "app/providers/distribution_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/store/product_transaction_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/views/routes.h"

#include "platform/ui/icon.h"
#include "platform/ui/later_turns.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/stray_input.h"
#include "platform/ui/theme.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QFrame>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

enum class NavForm { BottomBar, Rail, ExtendedRail };

/** One destination of a navigation: the icon on its indicator when selected, and the label under it (bottom
    bar: always; compact rail: only when selected) or beside it (extended rail). */
class Destination : public QAbstractButton
{
public:
    Destination(const QString &label, const QString &icon, const QString &selectedIcon, QWidget *parent)
        : QAbstractButton(parent), _icon(icon), _selectedIcon(selectedIcon)
    {
        setObjectName(QStringLiteral("navDestination"));
        setText(label);
        setCheckable(true);
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label);
    }

    void setForm(NavForm form)
    {
        _form = form;
        switch (form) {
        case NavForm::BottomBar:
            setFixedSize(QWIDGETSIZE_MAX, 80);
            setMinimumWidth(0);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            break;
        case NavForm::Rail:
            setFixedSize(80, 72);
            break;
        case NavForm::ExtendedRail:
            setFixedSize(extendedWidth, 56);
            break;
        }
        update();
    }

    static constexpr int extendedWidth = 232;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isChecked();
        QRectF indicator;
        QRectF label;
        int align = Qt::AlignHCenter | Qt::AlignTop;
        switch (_form) {
        case NavForm::BottomBar:
            indicator = QRectF(width() / 2.0 - 32, 12, 64, 32);
            label = QRectF(0, 50, width(), 18);
            break;
        case NavForm::Rail:
            indicator = QRectF(width() / 2.0 - 28, 8, 56, 32);
            label = QRectF(0, 44, width(), 18);
            break;
        case NavForm::ExtendedRail:
            indicator = QRectF(12, height() / 2.0 - 16, 56, 32);
            label = QRectF(indicator.right() + 12, 0, width() - indicator.right() - 24, height());
            align = Qt::AlignLeft | Qt::AlignVCenter;
            break;
        }
        if (selected || isDown() || underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(selected ? ui::color::orange : ui::withAlpha(ui::color::ink, isDown() ? 0.10 : 0.05));
            painter.drawRoundedRect(indicator, 16, 16);
        }
        const QRectF glyph(indicator.center() - QPointF(12, 12), QSizeF(24, 24));
        ui::drawIcon(
            painter, glyph, selected ? _selectedIcon : _icon, selected ? ui::color::background : ui::color::ink);
        if (_form == NavForm::Rail && !selected)
            return;
        const QFont::Weight weight = selected ? QFont::Bold : QFont::Medium;
        const int size = _form == NavForm::ExtendedRail ? 14 : 12;
        const qreal room = label.width() - 4;
        painter.setFont(fittingFont(text(), size, weight, room));
        painter.setPen(selected ? ui::color::ink : ui::withAlpha(ui::color::ink, 0.8));
        painter.drawText(label, align, painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(room)));
    }

private:
    /** The label's font at its size, or up to two pixels smaller when that makes the label fit the room; a label
        that still does not fit is cut with an ellipsis. */
    static QFont fittingFont(const QString &label, int size, QFont::Weight weight, qreal room)
    {
        for (int shrink = 0; shrink <= 2; ++shrink) {
            const QFont font = ui::font(size - shrink, weight);
            if (QFontMetricsF(font).horizontalAdvance(label) <= room)
                return font;
        }
        return ui::font(size - 2, weight);
    }

    QString _icon;
    QString _selectedIcon;
    NavForm _form = NavForm::BottomBar;
};

/** A navigation: the bottom bar or the side rail, on the light background. */
class Navigation : public QWidget
{
public:
    Navigation(bool rail, QWidget *parent) : QWidget(parent), _rail(rail)
    {
        setObjectName(rail ? QStringLiteral("navigationRail") : QStringLiteral("bottomNavigationBar"));
        ui::fillBackground(this, ui::color::background);
        _layout = new QBoxLayout(rail ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
        _layout->setContentsMargins(0, rail ? 12 : 0, 0, 0);
        _layout->setSpacing(rail ? 4 : 0);
        if (rail)
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setExtended(false);
    }

    void add(Destination *destination)
    {
        _destinations.append(destination);
        destination->setForm(form());
        _layout->insertWidget(_destinations.size() - 1, destination, 0, _rail ? Qt::AlignLeft : Qt::Alignment());
        if (_rail && _destinations.size() == 1)
            _layout->addStretch();
    }

    void setSelected(int index)
    {
        for (int i = 0; i < _destinations.size(); ++i)
            _destinations[i]->setChecked(i == index);
    }

    void setExtended(bool extended)
    {
        _extended = extended;
        setProperty("extended", extended);
        if (_rail)
            setFixedWidth(extended ? Destination::extendedWidth : 80);
        for (Destination *destination : std::as_const(_destinations))
            destination->setForm(form());
    }

private:
    NavForm form() const
    {
        if (!_rail)
            return NavForm::BottomBar;
        return _extended ? NavForm::ExtendedRail : NavForm::Rail;
    }

    bool _rail;
    bool _extended = false;
    QBoxLayout *_layout;
    QList<Destination *> _destinations;
};

} // namespace

MasterApp::MasterApp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("masterApp"));
    // The lists of the five tabs start loading now, together (a holder's first use starts its load), before any of
    // their screens is made: each screen, made on a later turn, watches its list from where it stands by then.
    static_cast<void>(transactionProvider()); // "Accueil" and "Finances"
    static_cast<void>(shipmentProvider()); // "Chargments"
    static_cast<void>(distributionProvider()); // "Répartition"
    static_cast<void>(productTransactionProvider()); // "Shop"

    _items = {
        {QStringLiteral("Accueil"), QStringLiteral("dashboard"), QStringLiteral("dashboard"), nullptr},
        {QStringLiteral("Chargments"), QStringLiteral("local_shipping"), QStringLiteral("local_shipping"), nullptr},
        {QStringLiteral("Répartition"), QStringLiteral("call_split"), QStringLiteral("call_split"), nullptr},
        {QStringLiteral("Shop"), QStringLiteral("shopping_cart"), QStringLiteral("shopping_cart"), nullptr},
        {QStringLiteral("Finances"), QStringLiteral("swap_vertical_circle"), QStringLiteral("swap_vertical_circle"),
            nullptr},
    };

    auto *rail = new Navigation(true, this);
    auto *bottomBar = new Navigation(false, this);
    _rail = rail;
    _bottomBar = bottomBar;
    _divider = new QFrame(this);
    _divider->setObjectName(QStringLiteral("navigationDivider"));
    _divider->setFixedWidth(ui::border::divider);
    ui::fillBackground(_divider, ui::color::railDivider);

    auto *content = new QWidget(this);
    _pages = new QStackedLayout(content);
    for (int i = 0; i < _items.size(); ++i) {
        // The screen's place, in the screens' own background until it is made.
        auto *place = new QWidget;
        ui::fillBackground(place, ui::color::background);
        auto *placeLayout = new QVBoxLayout(place);
        placeLayout->setContentsMargins(0, 0, 0, 0);
        placeLayout->setSpacing(0);
        _places.append(place);
        _pages->addWidget(place);
        auto *forRail = new Destination(_items[i].label, _items[i].icon, _items[i].selectedIcon, rail);
        auto *forBar = new Destination(_items[i].label, _items[i].icon, _items[i].selectedIcon, bottomBar);
        rail->add(forRail);
        bottomBar->add(forBar);
        connect(forRail, &QAbstractButton::clicked, this, [this, i] { _onDestinationSelected(i); });
        connect(forBar, &QAbstractButton::clicked, this, [this, i] { _onDestinationSelected(i); });
    }

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_rail);
    row->addWidget(_divider);
    row->addWidget(content, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row, 1);
    column->addWidget(_bottomBar);
    _selected = 0;
    _pages->setCurrentIndex(0);
    rail->setSelected(0);
    bottomBar->setSelected(0);
    applyWidth();
    // Made in one block with the shell, the five screens held the window 80–155 ms; one per turn, each of them
    // holds it for its own making only, and the window answers and paints between them. They take their turns
    // with the dashboard's parts, one step a turn.
    ui::onLaterTurn(this, [this] { makeNextPage(); });
}

QWidget *MasterApp::page(int index) const
{
    return index >= 0 && index < _items.size() ? _items[index].page : nullptr;
}

bool MasterApp::hasAllPages() const
{
    return std::all_of(_items.begin(), _items.end(), [](const NavItem &item) { return item.page != nullptr; });
}

void MasterApp::makeNextPage()
{
    int next = _items[_selected].page ? -1 : _selected;
    for (int i = 0; i < _items.size() && next < 0; ++i)
        if (!_items[i].page)
            next = i;
    if (next < 0)
        return; // a tab chosen meanwhile made the last one
    makePage(next);
    // Styled on a turn of its own, a screen shown for the first time (a tab chosen) is only laid out and painted.
    QWidget *page = _items[next].page;
    ui::onLaterTurn(page, [page] { page->ensurePolished(); });
    if (!hasAllPages())
        ui::onLaterTurn(this, [this] { makeNextPage(); });
}

void MasterApp::makePage(int index)
{
    QWidget *page = nullptr;
    QWidget *place = _places[index];
    switch (index) {
    case 0:
        // The dashboard is handed the tab handler, for its "Voir tout".
        page = routes::homeDashPage([this](int tab) { _onDestinationSelected(tab); }, place);
        break;
    case 1:
        page = routes::shipmentsPage(place);
        break;
    case 2:
        page = routes::distributionsPage(place);
        break;
    case 3:
        page = routes::homeStorePage(place);
        break;
    default:
        page = routes::financesPage(place);
        break;
    }
    _items[index].page = page;
    place->layout()->addWidget(page);
    if (hasAllPages())
        Q_EMIT allPagesMade();
}

void MasterApp::_onDestinationSelected(int index)
{
    // A tab chosen before its screen was made has it made now.
    if (!_items[index].page)
        makePage(index);
    const bool changed = index != _selected;
    _selected = index;
    _pages->setCurrentIndex(index);
    // As a page pushed on the stack: the second click of a double click on a destination (or on "Voir tout") never
    // lands in the screen the first one showed.
    if (changed)
        ui::noteAppeared(_places[index]);
    static_cast<Navigation *>(_rail)->setSelected(index);
    static_cast<Navigation *>(_bottomBar)->setSelected(index);
}

void MasterApp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window's bars float above the bottom navigation, as they would above the bottom of a page.
    ui::MessageBarHost::of(this)->setBottomObstacle(_bottomBar);
}

void MasterApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

void MasterApp::applyWidth()
{
    const int width = this->width();
    const bool rail = width >= railFromWidth;
    _bottomBar->setVisible(!rail);
    _rail->setVisible(rail);
    _divider->setVisible(rail);
    static_cast<Navigation *>(_rail)->setExtended(width > extendedRailAboveWidth);
}
