/*
 * Builds the sheet in which the received quantity of each shipment line is typed, compared with
 * the loaded one and sent. The typed texts live in a private list model: an editor commits on
 * every edit, the model signals the change, and refresh() recomputes the warning and the button
 * states. Saving is a coroutine that checks, asks about differences, marks the sheet busy, sends,
 * then reports and closes. The sheet can be destroyed while the coroutine waits, so its guard
 * pointer has to be tested after a wait and before a member is used.
 */
#include "app/views/shipment/shipment_quantity_control_sheet.h"

#include "app/providers/shipment_bodies.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/views/kit/kit.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/theme.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int fieldTop = 58;
// The 36 below the field hold the difference text (2 + 22) and the gap of 10, with 2 to spare. The
// height is the same with or without a difference, so rows do not move while someone types and
// LinesView can simply multiply it.
constexpr int rowHeight = fieldTop + ui::fieldHeight + 36;
constexpr int rowGap = 10;

// These numbers belong to QuantityLineModel alone. ShipmentLineRole also has a DifferenceTextRole,
// but there it is Qt::UserRole + 6 and here + 2, so a delegate of one list cannot read the model
// of the other.
enum Role {
    HasDifferenceRole = Qt::UserRole + 1,
    DifferenceTextRole,
};

/** One line under check: the shipment line and the text of its received quantity. */
struct QuantityControlLine
{
    ShipmentLine line;
    // Kept exactly as typed, even when it is not a valid number, so that half-finished input
    // survives; the number is parsed on demand.
    QString text;

    std::optional<qint64> qtyReceived() const { return parseReceivedQuantity(text); }
    // Unreadable text counts as 0, so 10 loaded would give -10. That figure is not displayed,
    // because data() asks hasDifference() first and that is false for unreadable text.
    qint64 difference() const { return qtyReceived().value_or(0) - line.qtyDeparture; }
    bool hasDifference() const { return qtyReceived() && *qtyReceived() != line.qtyDeparture; }
};

// The line's type plays no part, unlike in the card title of the detail page: the article's name
// wins, then the description, then the fixed text.
QString lineName(const ShipmentLine &line)
{
    if (line.article && line.article->name)
        return *line.article->name;
    return line.description.value_or(u"Article inconnu"_s);
}

// Holds the texts under edit, which start from the recorded arrival quantities. Its dataChanged
// signal drives both the sheet's refresh() and the view's update of the open editors.
class QuantityLineModel : public QAbstractListModel
{
public:
    QuantityLineModel(const QList<ShipmentLine> &lines, QObject *parent) : QAbstractListModel(parent)
    {
        for (const ShipmentLine &line : lines)
            _lines.push_back({line, QString::number(line.qtyArrival)});
    }

    const QList<QuantityControlLine> &lines() const { return _lines; }

    void fillAll()
    {
        for (QuantityControlLine &line : _lines)
            line.text = QString::number(line.line.qtyDeparture);
        // One signal for the whole range makes the sheet refresh once instead of once per line. An
        // empty list has no valid index to report, hence the test.
        if (!_lines.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(_lines.size()) - 1));
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_lines.size()); }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The invalid index stands for no item: it has no flags.
        if (!index.isValid())
            return Qt::NoItemFlags;
        return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const QuantityControlLine &line = _lines[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return lineName(line.line);
        case Qt::EditRole:
            return line.text;
        case HasDifferenceRole:
            return line.hasDifference();
        case DifferenceTextRole: {
            if (!line.hasDifference())
                return QString();
            const qint64 difference = line.difference();
            return u"Différence : "_s + (difference >= 1 ? u"+"_s : QString()) + QString::number(difference);
        }
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return false;
        QString text = value.toString();
        // Text that did not change is accepted without a signal, which spares a needless refresh.
        if (_lines[index.row()].text == text)
            return true;
        // Stored before the signal is sent, because the connected slots run at once and read the
        // text back.
        _lines[index.row()].text = std::move(text);
        Q_EMIT dataChanged(index, index);
        return true;
    }

private:
    QList<QuantityControlLine> _lines;
};

/** A line as a light card: its name with a warning while it differs, the "Qté reçue" field (a persistent
    editor) and the difference in amber. */
class QuantityControlItem : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect cardRect(const QRect &row) { return row.adjusted(0, 0, 0, -rowGap); }
    // The caption painted above ends at 38 + 18 = 56, two pixels before the field at fieldTop, and
    // the difference text starts two pixels below the field. Changing fieldTop affects both.
    static QRect fieldRect(const QRect &row)
    {
        const QRect c = cardRect(row);
        return QRect(c.left() + 14, c.top() + fieldTop, c.width() - 28, ui::fieldHeight);
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {300, rowHeight}; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect c = cardRect(option.rect);
        const bool differs = index.data(HasDifferenceRole).toBool();
        painter->setPen(QPen(differs ? ui::color::amber : ui::color::cardBorder, differs ? 1.3 : 1));
        painter->setBrush(ui::color::background);
        painter->drawRoundedRect(QRectF(c).adjusted(0.7, 0.7, -0.7, -0.7), 14, 14);
        const QFont nameFont = ui::font(15, QFont::Bold);
        painter->setFont(nameFont);
        painter->setPen(ui::color::ink);
        // Narrowed while the line differs, so that a long name is elided before it reaches the
        // warning icon.
        const QRect nameRect(c.left() + 14, c.top() + 10, c.width() - 28 - (differs ? 26 : 0), 24);
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(nameFont).elidedText(index.data().toString(), Qt::ElideRight, nameRect.width()));
        if (differs)
            ui::drawIcon(*painter, QRectF(c.right() - 14 - 20, c.top() + 12, 20, 20), u"warning"_s, ui::color::amber);
        painter->setFont(ui::font(12));
        painter->setPen(ui::color::grey);
        painter->drawText(
            QRect(c.left() + 14, c.top() + 38, 200, 18), Qt::AlignLeft | Qt::AlignVCenter, u"Qté reçue"_s);
        if (differs) {
            painter->setPen(ui::color::amber);
            painter->setFont(ui::font(13, QFont::DemiBold));
            painter->drawText(QRect(c.left() + 14, c.top() + fieldTop + ui::fieldHeight + 2, c.width() - 28, 22),
                Qt::AlignLeft | Qt::AlignVCenter, index.data(DifferenceTextRole).toString());
        }
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *field = new QLineEdit(parent);
        field->setObjectName(u"receivedQuantityField"_s);
        field->setPlaceholderText(u"Qté reçue"_s);
        // The caption the row paints over the field.
        field->setAccessibleName(u"Qté reçue"_s);
        // This is a hint for on-screen keyboards and does not restrict what can be typed or
        // pasted, so parseReceivedQuantity still has to check the text.
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        field->setFont(ui::font(15, QFont::DemiBold));
        ui::setFieldLook(field, ui::FieldLook::Boxed);
        // createEditor is const, while emitting commitData needs a non-const object. By default an
        // editor commits on Enter, Tab or loss of focus; committing on textEdited makes the
        // warning and the button follow each keystroke. setText does not emit textEdited, so
        // filling a field from the model starts no loop.
        auto *self = const_cast<QuantityControlItem *>(this);
        connect(field, &QLineEdit::textEdited, self, [self, field] { Q_EMIT self->commitData(field); });
        return field;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *field = static_cast<QLineEdit *>(editor);
        // Each keystroke comes back here through the model's dataChanged. setText moves the cursor
        // to the end, so without the comparison someone correcting a digit in the middle of "120"
        // would lose their place.
        const QString text = index.data(Qt::EditRole).toString();
        if (field->text() != text)
            field->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(fieldRect(option.rect));
    }
};

/** The list of lines: as high as all its lines, unless the sheet has less room, where it scrolls. */
class LinesView : public QListView
{
public:
    using QListView::QListView;

    // Three lines ask for 3 * rowHeight; an empty list still asks for the height of one row.
    QSize sizeHint() const override
    {
        return {QListView::sizeHint().width(), std::max(1, model() ? model()->rowCount() : 0) * rowHeight};
    }
};

} // namespace

// Accepts ASCII digits with an optional sign and surrounding blanks, and returns a value from 0 up
// to the qint64 maximum. " 12 " and "+12" give 12, "0" gives 0, while "", "12.5" and "1 000" fail
// the pattern. "-3" passes the pattern and is refused as negative, and a number too large for
// qint64 is refused through ok.
std::optional<qint64> parseReceivedQuantity(const QString &text)
{
    static const QRegularExpression wholeNumber(u"^[+-]?[0-9]+$"_s);
    const QString trimmed = text.trimmed();
    if (!wholeNumber.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

ShipmentQuantityControlSheet::ShipmentQuantityControlSheet(Shipment shipment, QWidget *parent)
    : QWidget(parent), shipment(std::move(shipment))
{
    setObjectName(u"quantityControl"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 16);
    column->setSpacing(12);

    // buildHeader() also creates _allReceived, so it has to run before the connections and the
    // refresh() at the end.
    column->addLayout(buildHeader());
    column->addWidget(ui::divider());

    // The parameter has the member's name and was moved from in the initializer, so the lines must
    // be read through this->. A shipment without lines gives an empty model, for which the
    // validate button stays disabled.
    auto *model = new QuantityLineModel(this->shipment.shipmentLines.value_or(QList<ShipmentLine>()), this);
    _lines = model;
    _list = new LinesView(this);
    _list->setObjectName(u"quantityLines"_s);
    ui::setUpListView(_list, true);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setModel(model);
    _list->setItemDelegate(new QuantityControlItem(_list));
    // Model and delegate must be set first, as the view asks the delegate for an editor of a model
    // index. The editors stay open, so no edit trigger is needed.
    for (int row = 0; row < model->rowCount(); ++row)
        _list->openPersistentEditor(model->index(row));
    // As high as its lines while the sheet has room; in a small window the lines scroll between the heading and
    // the button, which stay in sight.
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With one line or more the list keeps at least one and a third rows, so part of a second line
    // stays visible as a sign that it scrolls; without lines a third of a row remains.
    _list->setMinimumHeight(std::min(model->rowCount(), 1) * rowHeight + rowHeight / 3);
    column->addWidget(_list, 1);

    column->addWidget(ui::divider());
    _warning = ui::text(QString(), ui::textStyle::value, ui::Tone::Amber, this);
    _warning->setObjectName(u"differencesWarning"_s);
    column->addWidget(_warning);
    _validate = new ui::Button(u"Valider les quantités"_s, ui::Button::Kind::Filled, this);
    _validate->setObjectName(u"validateQuantitiesButton"_s);
    _validate->setIconName(u"check"_s);
    _validate->setBusyText(u"Validation en cours..."_s);
    _validate->setFixedHeight(48);
    ui::markPrimary(_validate);
    column->addWidget(_validate);

    connect(model, &QAbstractItemModel::dataChanged, this, &ShipmentQuantityControlSheet::refresh);
    connect(_allReceived, &QPushButton::clicked, this, &ShipmentQuantityControlSheet::_fillAllReceivedQuantities);
    // The returned task is dropped and nobody awaits it, which is why _submit() catches its own
    // exceptions.
    connect(_validate, &QPushButton::clicked, this, [this] { _submit(); });
    // The model sends no signal while its constructor fills it, so the first state of the warning
    // and the buttons is set here.
    refresh();
}

// The layout is returned without a parent; the caller's addLayout takes ownership of it.
QHBoxLayout *ShipmentQuantityControlSheet::buildHeader()
{
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *tile
        = new ui::TintedPanel(ui::withAlpha(ui::color::brandGreen, 0.1), Qt::transparent, ui::radius::button, this);
    tile->setFixedSize(44, 44);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(new ui::IconLabel(u"checklist"_s, ui::color::brandGreen, 24), 0, Qt::AlignCenter);
    header->addWidget(tile);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(ui::text(u"Contrôler les quantités"_s, ui::textStyle::sheetTitle, ui::Tone::Ink, this));
    titles->addWidget(
        ui::text(u"Indiquez les quantités réellement reçues."_s, ui::textStyle::label, ui::Tone::Grey, this));
    header->addLayout(titles, 1);
    _allReceived = new ui::Button(u"Tout reçu"_s, ui::Button::Kind::Text, this);
    _allReceived->setObjectName(u"allReceivedButton"_s);
    _allReceived->setColor(ui::color::brandGreen);
    header->addWidget(_allReceived, 0, Qt::AlignVCenter);
    return header;
}

// "0" is a valid quantity, an empty field is not, and an empty list never is. The cast holds
// because the constructor stores a QuantityLineModel in _lines.
bool ShipmentQuantityControlSheet::_isValid() const
{
    const auto &lines = static_cast<QuantityLineModel *>(_lines)->lines();
    if (lines.isEmpty())
        return false;
    for (const QuantityControlLine &line : lines)
        if (!line.qtyReceived())
            return false;
    return true;
}

// With 10 loaded, "8" counts and "10" does not. A field without a valid number does not count
// either; it blocks saving through _isValid() instead.
int ShipmentQuantityControlSheet::_discrepanciesCount() const
{
    int count = 0;
    for (const QuantityControlLine &line : static_cast<QuantityLineModel *>(_lines)->lines())
        count += line.hasDifference() ? 1 : 0;
    return count;
}

// Derives what the warning and the buttons show from the model and isSaving, without keeping state
// of its own. It runs on each dataChanged, but a change of isSaving sends no signal, so whoever
// sets that flag has to call this as well.
void ShipmentQuantityControlSheet::refresh()
{
    const int differences = _discrepanciesCount();
    _warning->setVisible(differences > 0);
    _warning->setText(u"⚠ "_s + QString::number(differences) + u" différence(s)"_s);
    const bool enabled = _isValid() && !isSaving;
    _validate->setEnabled(enabled);
    _validate->setBusy(isSaving);
    _allReceived->setEnabled(!isSaving);
    _list->viewport()->update();
}

void ShipmentQuantityControlSheet::_fillAllReceivedQuantities()
{
    // Replacing the texts during a save would show quantities other than those being sent.
    if (isSaving)
        return;
    static_cast<QuantityLineModel *>(_lines)->fillAll();
}

// Gives true at once, without a dialog, when no line differs. A dialog that ends without an answer
// counts as a refusal. No member is used after the wait, so the sheet may be gone by then.
QCoro::Task<bool> ShipmentQuantityControlSheet::_confirmDifferences()
{
    const int count = _discrepanciesCount();
    if (count == 0)
        co_return true;
    auto *content = ui::confirmationContent(u"Différences détectées"_s,
        QString::number(count)
            + u" ligne(s) ont une quantité reçue différente de la quantité chargée.\n\nVoulez-vous confirmer ces quantités ?"_s,
        u"Confirmer"_s, u"Annuler"_s, false);
    // The colour is a detail: if the button is not found, the dialog still opens with its usual
    // look.
    if (auto *confirm = content->findChild<ui::Button *>(u"confirmButton"_s))
        confirm->setColor(ui::color::amber);
    ui::DialogOptions options;
    options.objectName = u"differencesDialog"_s;
    const std::optional<bool> answer = co_await ui::showDialog<bool>(this, content, options);
    co_return answer.value_or(false);
}

QCoro::Task<> ShipmentQuantityControlSheet::_submit()
{
    try {
        if (!_isValid() || isSaving)
            co_return;
        // Becomes null if the sheet is destroyed while the dialog is open or the request is
        // running.
        QPointer self(this);
        const bool confirmed = co_await _confirmDifferences();
        if (!self || !confirmed)
            co_return;
        // Set after the confirmation, so declining leaves the sheet as it was. The flag, the
        // sheet's busy state and refresh() go together here, and the failure paths below undo them
        // in the same way.
        isSaving = true;
        ui::setSheetBusy(this, true);
        refresh();
        if (!shipment.id) {
            isSaving = false;
            ui::setSheetBusy(this, false);
            refresh();
            showSnackBar(this,
                simpleSnackBarMethod(
                    u"Ce chargement n'a pas d'identifiant : ses quantités ne peuvent pas être validées."_s,
                    BarKind::Failure));
            co_return;
        }
        QList<ArrivalQuantity> counted;
        for (const QuantityControlLine &line : static_cast<QuantityLineModel *>(_lines)->lines())
            counted.append({line.line.id.value_or(0), *line.qtyReceived()});
        const Json body = quantityCheckBody(counted);
        // Counted before the wait, so the closing message matches the quantities in the body even
        // if a text changes meanwhile.
        const int differences = _discrepanciesCount();
        // After a success the holder reloads the shipments, then the transactions, even when the sheet is gone.
        QPointer<QWidget> shownOn(window());
        // This call carries the quantity check, whatever its name suggests: the body comes from
        // quantityCheckBody. The id was tested above, so it can be dereferenced.
        const auto response = co_await shipmentProvider().addShipmentLine(*shipment.id, body);
        if (!self) {
            // Closed meanwhile: a refusal is shown on the window, so that nobody takes it for a save.
            if (response.errorMessage && shownOn)
                showSnackBar(shownOn, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        // The sheet stays open after a refusal with the typed quantities intact, and the button
        // works again for another try.
        if (response.errorMessage) {
            isSaving = false;
            ui::setSheetBusy(this, false);
            refresh();
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        if (differences > 0)
            showSnackBar(this, plainSnackBar(u"Quantités validées avec des différences."_s, BarKind::Information));
        else
            showSnackBar(this, plainSnackBar(u"Toutes les quantités ont été validées."_s, BarKind::Success));
        // Closing comes last because the message and the busy state above still need the sheet.
        ui::setSheetBusy(this, false);
        ui::closeSheet(this, true);
    } catch (...) {
        // Just logs, without using a member, since the sheet may no longer exist when an exception
        // arrives here.
        qWarning("the quantity check save stopped on a fault");
    }
}
