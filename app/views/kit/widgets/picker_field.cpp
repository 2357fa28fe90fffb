/*
 * Offers a choice in two parts: PickerField, a button that shows the current value, and
 * PickerSheet, the list to choose from. The field does not open the sheet itself; it only calls
 * onTap. The sheet is fed through showLoading, showError and showRows, which switch its one
 * AsyncValueView between states, and the rows reach the screen through PickerRowModel and
 * PickerRowDelegate. A click on a row reports its number and closes the sheet. The sheet never
 * touches the field, so a new value must reach it through setValue.
 */
#include "app/views/kit/widgets/picker_field.h"

#include "platform/ui/async_value_view.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/kit.h"
#include "platform/ui/list_view.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int titleRole = Qt::DisplayRole;
constexpr int subtitleRole = Qt::UserRole + 1;
constexpr int selectedRole = Qt::UserRole + 2;

class PickerRowModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<PickerRow> rows)
    {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= _rows.size())
            return {};
        const PickerRow &row = _rows[index.row()];
        switch (role) {
        case titleRole:
            return row.title;
        case subtitleRole:
            // An invalid variant stands for no second line, and the delegate tests for just that.
            // A subtitle that is present but empty is still valid and takes the taller row.
            return row.subtitle ? QVariant(*row.subtitle) : QVariant();
        case selectedRole:
            return row.selected;
        default:
            return {};
        }
    }

private:
    QList<PickerRow> _rows;
};

/** A row: the title, the second line under it when there is one, the brand-green check at the end. */
class PickerRowDelegate : public ui::ItemDelegate
{
public:
    using ItemDelegate::ItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // 64 is 12 above, the title's 20, a gap of 2, the second line's 18 and 12 below, as
        // paintItem places them; change both together.
        return {option.rect.width(), index.data(subtitleRole).isValid() ? 64 : 52};
    }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect box = option.rect.adjusted(16, 0, -16, 0);
        const bool selected = index.data(selectedRole).toBool();
        // A selected row gives up 36 at the end, 24 for the check and 12 between it and the text.
        const int textRight = box.right() - (selected ? 36 : 0);
        const QVariant subtitle = index.data(subtitleRole);
        painter->setPen(ui::color::ink);
        painter->setFont(ui::font(15, QFont::Medium));
        const QFontMetrics titleMetrics(painter->font());
        const QString title
            = titleMetrics.elidedText(index.data(titleRole).toString(), Qt::ElideRight, textRight - box.left());
        if (subtitle.isValid()) {
            painter->drawText(
                QRect(box.left(), box.top() + 12, textRight - box.left(), 20), Qt::AlignLeft | Qt::AlignVCenter, title);
            painter->setPen(ui::color::grey);
            painter->setFont(ui::font(13));
            const QFontMetrics subtitleMetrics(painter->font());
            painter->drawText(QRect(box.left(), box.top() + 34, textRight - box.left(), 18),
                Qt::AlignLeft | Qt::AlignVCenter,
                subtitleMetrics.elidedText(subtitle.toString(), Qt::ElideRight, textRight - box.left()));
        } else {
            painter->drawText(QRect(box.left(), box.top(), textRight - box.left(), box.height()),
                Qt::AlignLeft | Qt::AlignVCenter, title);
        }
        if (selected)
            ui::drawIcon(*painter, QRectF(box.right() - 24, box.center().y() - 12, 24, 24), QStringLiteral("check"),
                ui::color::brandGreen);
    }
};

} // namespace

PickerField::PickerField(const QString &label, std::optional<QString> value, const QString &iconName, bool loading,
    std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , _label(label)
    , _value(std::move(value))
    , _iconName(iconName)
    , _loading(loading)
    , _spinner(new ui::Spinner(ui::color::grey, 14, this))
{
    setObjectName(QStringLiteral("pickerField"));
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Loading changes only what is shown: a click during it still calls onTap.
    _spinner->setVisible(loading);
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
}

void PickerField::setValue(std::optional<QString> value)
{
    _value = std::move(value);
    update();
}

void PickerField::setLoading(bool loading)
{
    _loading = loading;
    _spinner->setVisible(loading);
    update();
}

QSize PickerField::sizeHint() const
{
    // 56 in all: paintEvent draws the label from 10 to 24 and the value from 26 to 44. The fixed
    // vertical policy ties the field to this height, so new text offsets need a new sum.
    return {220, 10 + 14 + 2 + 18 + 10 + 2};
}

void PickerField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the one-pixel border on pixel centres, which keeps it sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Brown while nothing is chosen, light grey once a value is shown.
    const QColor border = _value ? ui::color::lightLine : ui::withAlpha(ui::color::amber, 0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(isDown() ? ui::color::background.darker(104) : ui::color::background);
    painter.drawRoundedRect(box, 10, 10);

    const int left = 12;
    const int right = width() - 12;
    const qreal middle = height() / 2.0;
    ui::drawIcon(painter, QRectF(left, middle - 9, 18, 18), _iconName, ui::color::grey);
    // The text starts 8 past the 18-wide icon, at 38, and stops 8 before the same room at the end,
    // so a long value does not run under the arrow or spinner.
    const int textLeft = left + 18 + 8;
    const int textRight = right - 18 - 8;
    painter.setPen(ui::color::grey);
    painter.setFont(ui::font(11));
    painter.drawText(QRect(textLeft, 10, textRight - textLeft, 14), Qt::AlignLeft | Qt::AlignVCenter, _label);
    const QFont valueFont = _value ? ui::font(13, QFont::DemiBold) : ui::font(13);
    painter.setFont(valueFont);
    painter.setPen(_value ? ui::color::ink : ui::color::grey);
    const QString shown = _value ? QFontMetrics(valueFont).elidedText(*_value, Qt::ElideRight, textRight - textLeft)
                                 : QStringLiteral("À choisir");
    painter.drawText(QRect(textLeft, 26, textRight - textLeft, 18), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // The spinner is a child widget, so it is moved here rather than drawn; doing it at each paint
    // keeps it at the end when the field's width changes.
    if (_loading)
        _spinner->setGeometry(right - 16, int(middle) - 7, 14, 14);
    else
        ui::drawIcon(
            painter, QRectF(right - 18, middle - 9, 18, 18), QStringLiteral("keyboard_arrow_down"), ui::color::grey);
}

SheetTitle::SheetTitle(const QString &title, std::function<void(QWidget *)> onAdd, QWidget *parent)
    : QWidget(parent), _onAdd(std::move(onAdd))
{
    setObjectName(QStringLiteral("sheetTitle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("sheetTitleText"));
    label->setFont(ui::font(16, QFont::Bold));
    ui::setTone(label, ui::Tone::Ink);
    row->addWidget(label, 1);
    auto *add = new ui::Button(QStringLiteral("Ajouter"), ui::Button::Kind::Text, this);
    add->setObjectName(QStringLiteral("sheetAddButton"));
    add->setColor(ui::color::brandGreen);
    add->setIconName(QStringLiteral("add"));
    row->addWidget(add);
    // The button is there even without a callback, and a press then does nothing. The callback
    // gets this title, a widget inside the sheet.
    connect(add, &QPushButton::clicked, this, [this] {
        if (_onAdd)
            _onAdd(this);
    });
}

PickerSheet::PickerSheet(const QString &title, const QString &emptyText, std::function<void()> onRetry,
    std::function<void(QWidget *)> onAdd, QWidget *parent)
    : QWidget(parent), _body(new ui::AsyncValueView(this)), _list(new ui::ListView(this, false))
{
    setObjectName(QStringLiteral("pickerSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    column->addWidget(new SheetTitle(title, std::move(onAdd), this));
    column->addWidget(_body, 1);

    _list->setObjectName(QStringLiteral("pickerList"));
    // showRows casts the list's model back to this type, so no other model may be set on the list.
    _list->setModel(new PickerRowModel(_list));
    auto *delegate = new PickerRowDelegate(_list);
    delegate->setDivider(ui::color::lightLine, 16, 16);
    _list->setItemDelegate(delegate);
    _body->setDataWidget(_list);
    _body->setSpinnerColor(ui::color::brandGreen);
    _body->setEmptyText(emptyText);
    _body->setErrorIcon(QStringLiteral("error_outline"));
    if (onRetry)
        _body->setOnRetry(std::move(onRetry));
    connect(_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // The signal goes out first, so directly connected slots run before the sheet is told to
        // close; the same row number is then passed on as the sheet's result.
        Q_EMIT rowChosen(index.row());
        ui::closeSheet(this, index.row());
    });
}

void PickerSheet::showLoading()
{
    _body->showLoading();
}

void PickerSheet::showError(const QString &text)
{
    _body->showError(text);
}

void PickerSheet::showRows(const QList<PickerRow> &rows)
{
    // The rows are replaced before the state changes, so the list does not appear with old rows,
    // and an empty list also clears them. The row numbers reported later count in this list, so
    // the caller must keep its order to find the choice.
    static_cast<PickerRowModel *>(_list->model())->setRows(rows);
    if (rows.isEmpty())
        _body->showEmpty();
    else
        _body->showData();
}
