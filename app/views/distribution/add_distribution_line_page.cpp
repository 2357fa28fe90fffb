/*
 * Builds the screen where the lines of a distribution are edited per customer, and sends the
 * result. A customer's tab has a table model that reads its lines from the shared draft; a
 * keystroke in a cell goes through the delegate and setData to the draft, whose change notice
 * comes back to refresh the totals or lay the rows anew. The date, the notes and the customer list
 * belong to the page. Dialogs, pickers and the save are coroutines, and those that use the page
 * after a wait first test that it still exists. openDistribution empties the draft before a new
 * selection starts.
 */
#include "app/views/distribution/add_distribution_line_page.h"

#include "app/providers/customer_provider.h"
#include "app/providers/distribution_draft_provider.h"
#include "app/providers/distribution_provider.h"
#include "app/views/distribution/select_article_page.h"
#include "app/views/kit/kit.h"
#include "app/views/routes.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_stack.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** Digits with at most one point or comma: the leading part of a text that a number cell keeps. */
QString keptNumber(const QString &text)
{
    // Every part of the pattern is optional, so it matches any text, if need be with nothing:
    // "12,5a" gives "12,5", "1.2.3" gives "1.2" and "a12" gives an empty text.
    static const QRegularExpression allowed(u"^\\d*[.,]?\\d*"_s);
    return allowed.match(text).captured(0);
}

// Reads a cell text with either decimal sign: "2,5" becomes "2.5" and then 2.5. An empty text or a
// lone point gives no value, which callers must keep apart from a typed 0.
std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/** The quantity and price cells are line edits that stay open: each keystroke goes to the draft, and the text stays
    as typed while the cell lives (it is written from the draft only when made). */
class LinesDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setObjectName(
            index.column() == DistributionLinesModel::QuantityColumn ? u"quantityCell"_s : u"priceCell"_s);
        editor->setAlignment(Qt::AlignCenter);
        editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // createEditor is const, but emitting the delegate's commitData signal needs a non-const
        // object.
        auto *self = const_cast<LinesDelegate *>(this);
        // What the user types, not what the cell is written with: only that goes to the draft.
        QObject::connect(editor, &QLineEdit::textEdited, editor, [self, editor](const QString &text) {
            // setText does not emit textEdited, so cutting the text back here does not start this
            // handler again. A text that is already acceptable is left alone, because setText
            // would also move the cursor to the end.
            const QString kept = keptNumber(text);
            if (kept != text)
                editor->setText(kept);
            // The view answers this signal by calling setModelData for the editor's index, so the
            // draft is updated while the cell stays open.
            Q_EMIT self->commitData(editor);
        });
        return editor;
    }

    // The "written" property lets the first call fill the cell and turns later ones into no-ops.
    // Without it, a refresh from the model could replace a half-typed "2," with the formatted
    // number under the user's cursor.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (editor->property("written").toBool())
            return;
        editor->setProperty("written", true);
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The delete column holds its button, which Tab reaches as it reaches the cells.
        if (index.column() != DistributionLinesModel::RemoveColumn)
            QStyledItemDelegate::paint(painter, option, index);
    }
};

} // namespace

// Takes the customer's lines as they stand, then follows the draft. A customer the draft does not
// know yet starts with an empty list.
DistributionLinesModel::DistributionLinesModel(qint64 customerId, QObject *parent)
    : QAbstractTableModel(parent), _customerId(customerId)
{
    _lines = distributionDraftProvider().state().linesByCustomer.value(_customerId);
    state::watch(distributionDraftProvider(), this, [this] { follow(); });
}

// Compares the article ids position by position to choose between two refreshes. Changed numbers
// on the same articles redraw the totals and leave the open cells alone; a line added, removed or
// moved resets the model, which makes the view drop its editors and buttons.
void DistributionLinesModel::follow()
{
    const auto lines = distributionDraftProvider().state().linesByCustomer.value(_customerId);
    bool sameRows = lines.size() == _lines.size();
    // The size test comes first and ends the loop before it starts, so neither list is read past
    // its end.
    for (qsizetype i = 0; sameRows && i < lines.size(); ++i)
        sameRows = lines[i].article.id == _lines[i].article.id;
    if (!sameRows) {
        beginResetModel();
        _lines = lines;
        endResetModel();
        return;
    }
    // The quantity and price columns are not announced: their editors already show what was typed.
    // With 3 typed over 2 at a price of 1500, the total goes from 3000 to 4500 while the cell
    // keeps its focus.
    _lines = lines;
    // With no rows there is no last index to announce, hence the test.
    if (!_lines.isEmpty())
        Q_EMIT dataChanged(index(0, TotalColumn), index(rowCount() - 1, TotalColumn));
}

int DistributionLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_lines.size());
}

int DistributionLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DistributionLinesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DistributionLineDraft &line = _lines[index.row()];
    if (role == Qt::TextAlignmentRole)
        return index.column() == TotalColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                             : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::FontRole && index.column() == TotalColumn)
        return ui::font(ui::textStyle::value);
    // Display and edit roles share the texts below, so a new editor starts with the number as the
    // screen formats it.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case ArticleColumn:
        return line.article.name.value_or(u"-"_s);
    case QuantityColumn:
        return quantityText(line.quantity);
    case PriceColumn:
        return quantityText(line.unitPrice);
    case TotalColumn:
        return wholeNumberText(line.quantity * line.unitPrice);
    default:
        return QString();
    }
}

QVariant DistributionLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    // The order must follow the Column enum, since the section number is the index; the empty last
    // label stands over the delete buttons.
    static const QString labels[] = {u"Article"_s, u"Qte"_s, u"P.U"_s, u"Total"_s, QString()};
    return labels[section];
}

Qt::ItemFlags DistributionLinesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (index.column() == QuantityColumn || index.column() == PriceColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Writes to the draft and not to _lines: the copy here is renewed by follow() when the draft
// reports the change. That keeps the draft the single source for the table, the total and the
// save.
bool DistributionLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const auto number = readNumber(value.toString());
    const auto articleId = _lines[index.row()].article.id;
    // The draft finds a line by its article id, so a line without one cannot be addressed. A cell
    // emptied by the user ends here too: the draft keeps the last number that could be read.
    if (!number || !articleId)
        return false;
    if (index.column() == QuantityColumn)
        distributionDraftProvider().updateQuantity(_customerId, *articleId, *number);
    else if (index.column() == PriceColumn)
        distributionDraftProvider().updateUnitPrice(_customerId, *articleId, *number);
    else
        return false;
    return true;
}

// Asks the draft to drop the line and leaves _lines alone; follow() then sees a shorter list and
// resets the rows. A row outside the table is ignored.
void DistributionLinesModel::removeAt(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (const auto articleId = _lines[row].article.id)
        distributionDraftProvider().removeLine(_customerId, *articleId);
}

AddDistributionLinePage::AddDistributionLinePage(
    Mode mode, Shipment shipment, QList<Customer> customers, std::optional<Distribution> distribution, QWidget *parent)
    : QWidget(parent)
    , _mode(mode)
    , _shipment(std::move(shipment))
    , _customers(std::move(customers))
    , _distribution(std::move(distribution))
    , _distributionDate(QDateTime::currentDateTime())
{
    setObjectName(u"addDistributionLinePage"_s);
    ui::fillBackground(this, ui::color::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without customers the page is just this message. The tabs and buttons stay null, which holds
    // because the handlers that use them belong to widgets made below.
    if (_customers.isEmpty()) {
        auto *none = ui::text(u"Aucun client sélectionné"_s, ui::textStyle::body, ui::Tone::Grey);
        none->setObjectName(u"noCustomerText"_s);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none, 1);
        return;
    }
    column->addWidget(buildAppBar());
    column->addWidget(buildInfoBar());
    _tabs = new QTabWidget(this);
    _tabs->setObjectName(u"customerTabs"_s);
    _tabs->setDocumentMode(true);
    _tabs->tabBar()->setExpanding(false);
    _tabs->tabBar()->setUsesScrollButtons(true);
    ui::setTabsLook(_tabs);
    column->addWidget(_tabs, 1);
    column->addWidget(buildBottomBar());
    // The tabs connect to _tabs and are added to it, so this has to come after its creation.
    rebuildTabs(0);
    // After the first frame, as the draft's other users expect: the customers of the tabs, keeping their lines.
    QMetaObject::invokeMethod(
        this, [this] { distributionDraftProvider().setCustomers(_customers); }, Qt::QueuedConnection);
}

QString AddDistributionLinePage::title() const
{
    return _mode == Mode::New ? u"Ajouter"_s : u"Modifier"_s;
}

QWidget *AddDistributionLinePage::buildAppBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 0);
    row->addWidget(new BackButtonWidget(bar));
    auto *title = ui::text(u"Distribution"_s, ui::textStyle::sheetTitle, ui::Tone::Ink, bar);
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(title, 1);
    auto *add = new ui::Button(u"Client"_s, ui::Button::Kind::Text, bar);
    add->setObjectName(u"addCustomerButton"_s);
    add->setIconName(u"person_add"_s);
    add->setColor(ui::color::brandGreen);
    connect(add, &QAbstractButton::clicked, this, [this] { _addCustomer(); });
    row->addWidget(add);
    return bar;
}

QWidget *AddDistributionLinePage::buildInfoBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    _dateButton = new ui::Button(QString(), ui::Button::Kind::Text, bar);
    _dateButton->setObjectName(u"distributionDateButton"_s);
    _dateButton->setIconName(u"calendar_today"_s);
    _dateButton->setColor(ui::color::ink);
    _dateButton->setText(u"Date  "_s + _distributionDate.date().toString(u"dd/MM/yyyy"_s));
    connect(_dateButton, &QAbstractButton::clicked, this, [this] { _selectDistributionDate(); });
    row->addWidget(_dateButton, 1, Qt::AlignLeft);
    auto *separator = new QFrame(bar);
    separator->setFrameShape(QFrame::VLine);
    separator->setProperty("kit", u"divider"_s);
    separator->setFixedWidth(1);
    row->addWidget(separator);
    _notesButton = new ui::Button(QString(), ui::Button::Kind::Text, bar);
    _notesButton->setObjectName(u"notesButton"_s);
    connect(_notesButton, &QAbstractButton::clicked, this, [this] { _editNotes(); });
    row->addWidget(_notesButton);
    // Sets the text, icon and colour of the button just made, so it must follow the assignment of
    // _notesButton.
    showNotes();
    return bar;
}

// Notes made of spaces alone count as none, and the button then offers to add one.
void AddDistributionLinePage::showNotes()
{
    const bool has = !_notes.trimmed().isEmpty();
    _notesButton->setText(has ? u"Notes"_s : u"Ajouter une note"_s);
    _notesButton->setIconName(has ? u"sticky_note_2"_s : u"note_add"_s);
    _notesButton->setColor(has ? ui::color::brandGreen : ui::color::grey);
}

// Builds one customer's page: the button to add articles, the lines table or its empty state, and
// the total. The model belongs to the tab, so rebuilding the tabs also discards the models and
// their rows while the lines live on in the draft.
QWidget *AddDistributionLinePage::buildCustomerTab(const Customer &customer)
{
    auto *tab = new QWidget;
    tab->setObjectName(u"customerTab"_s);
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    if (!customer.id) {
        auto *invalid = ui::text(u"Client invalide"_s, ui::textStyle::body, ui::Tone::Grey);
        invalid->setAlignment(Qt::AlignCenter);
        column->addWidget(invalid, 1);
        return tab;
    }
    // The handlers below capture this copy of the id, not the customer reference, which may no
    // longer be valid once _customers grows.
    const qint64 customerId = *customer.id;
    auto *add = new ui::Button(u"Ajouter des articles"_s, ui::Button::Kind::Outlined, tab);
    add->setObjectName(u"addArticlesButton"_s);
    add->setIconName(u"shopping_cart"_s);
    add->setColor(ui::color::brandGreen);
    add->setFixedHeight(46);
    connect(add, &QAbstractButton::clicked, this, [this, customerId] { _openSelectArticlePage(customerId); });
    column->addWidget(add);

    auto *model = new DistributionLinesModel(customerId, tab);
    auto *table = new QTableView;
    table->setObjectName(u"distributionLinesTable"_s);
    table->setModel(model);
    table->setItemDelegate(new LinesDelegate(table));
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // The number cells are opened from code and stay open, so no click or key has to start an
    // edit.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The other columns share the width equally; this one is held at the size of its button.
    table->horizontalHeader()->setSectionResizeMode(DistributionLinesModel::RemoveColumn, QHeaderView::Fixed);
    table->horizontalHeader()->resizeSection(DistributionLinesModel::RemoveColumn, 40);
    table->horizontalHeader()->setFont(ui::font(11, QFont::Bold));
    ui::setTableLook(table);
    table->verticalHeader()->setDefaultSectionSize(ui::tableRowHeight);
    // Opens the two number cells and adds a delete button in every row. It may run again over rows
    // that are already open: the view keeps an existing editor, and the indexWidget test keeps an
    // existing button.
    const auto openEditors = [table, model] {
        for (int row = 0; row < model->rowCount(); ++row) {
            table->openPersistentEditor(model->index(row, DistributionLinesModel::QuantityColumn));
            table->openPersistentEditor(model->index(row, DistributionLinesModel::PriceColumn));
            const QModelIndex remove = model->index(row, DistributionLinesModel::RemoveColumn);
            if (!table->indexWidget(remove)) {
                QToolButton *button = ui::flatIconButton(u"delete"_s, ui::color::red, 20, u"removeLineButton"_s);
                button->setToolTip(u"Retirer cet article"_s);
                // The captured row stays right because any line that comes or goes resets the
                // model, which discards the buttons and has them made again with fresh numbers. A
                // change that moved rows without a reset would make a button remove the wrong
                // line.
                QObject::connect(button, &QToolButton::clicked, model, [model, row] { model->removeAt(row); });
                table->setIndexWidget(remove, button);
            }
        }
    };
    openEditors();
    // Connected after setModel on purpose: slots run in connection order, so the view first clears
    // its old editors on a reset and the new ones are opened afterwards. The other way round, the
    // view would throw the new cells away.
    connect(model, &QAbstractItemModel::modelReset, table, openEditors);
    // A tab shown again makes its cells anew, written from the draft as the screen writes numbers ("2.50" where
    // "2,5" was typed).
    connect(_tabs, &QTabWidget::currentChanged, table, [this, tab, table, model, openEditors] {
        // Every tab hears this signal, but only the one now shown has work to do.
        if (_tabs->currentWidget() != tab)
            return;
        // Closing the editors is what allows the rewrite: a new line edit lacks the "written"
        // property, so setEditorData fills it again. The delete buttons are untouched.
        for (int row = 0; row < model->rowCount(); ++row) {
            table->closePersistentEditor(model->index(row, DistributionLinesModel::QuantityColumn));
            table->closePersistentEditor(model->index(row, DistributionLinesModel::PriceColumn));
        }
        openEditors();
    });

    auto *empty = new ui::EmptyState;
    empty->setObjectName(u"noArticleState"_s);
    empty->setIcon(u"inventory_2"_s);
    empty->setText(u"Aucun article\nAjoutez les articles à distribuer"_s);
    // The order of the two pages matters: index 0 is the empty state and index 1 the table, as
    // chosen in follow below.
    auto *area = new QStackedWidget(tab);
    area->addWidget(empty);
    area->addWidget(table);
    column->addWidget(area, 1);

    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(ui::text(u"Total (FCFA)"_s, ui::textStyle::label, ui::Tone::Grey), 1);
    auto *total = ui::text(QString(), ui::textStyle::emphasis, ui::Tone::BrandGreen, tab);
    total->setObjectName(u"customerTotal"_s);
    totalRow->addWidget(total);
    column->addLayout(totalRow);

    // The total comes from the draft, not from adding up the table's texts, so it does not depend
    // on how the numbers are displayed.
    const auto follow = [area, model, total, customerId] {
        area->setCurrentIndex(model->rowCount() == 0 ? 0 : 1);
        total->setText(wholeNumberText(distributionDraftProvider().customerTotal(customerId)));
    };
    // Run once by hand so that the tab is right before the first change of the draft.
    follow();
    state::watch(distributionDraftProvider(), tab, follow);
    return tab;
}

QWidget *AddDistributionLinePage::buildBottomBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 16);
    _save = new ui::Button(u"Valider la distribution"_s, ui::Button::Kind::Filled, bar);
    _save->setObjectName(u"validateDistributionButton"_s);
    _save->setIconName(u"check"_s);
    _save->setColor(ui::color::brandGreen);
    _save->setFixedHeight(52);
    ui::markPrimary(_save);
    connect(_save, &QAbstractButton::clicked, this, [this] { _validateDistribution(); });
    row->addWidget(_save);
    return bar;
}

// Throws away all tabs and builds them again from _customers, then selects the given one.
// Quantities and prices survive because they are in the draft; a cell text that was never readable
// as a number is lost.
void AddDistributionLinePage::rebuildTabs(int selected)
{
    while (_tabs->count() > 0) {
        // removeTab only takes the page out of the tab widget and does not delete it. Removing
        // index 0 each time suits a list that shrinks; deleteLater puts off the deletion until
        // control is back in the event loop.
        QWidget *page = _tabs->widget(0);
        _tabs->removeTab(0);
        page->deleteLater();
    }
    for (const Customer &customer : std::as_const(_customers))
        _tabs->addTab(buildCustomerTab(customer), customer.name.value_or(u"Client"_s));
    _tabs->setCurrentIndex(selected);
}

// The click handler drops the returned task, so nobody would receive an exception; it is caught
// and logged here. The other coroutines of the page do the same.
QCoro::Task<> AddDistributionLinePage::_selectDistributionDate()
{
    QPointer self(this);
    try {
        ui::DatePickerOptions options;
        options.initialDate = _distributionDate.date();
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2100, 1, 1);
        options.locale = QLocale(QLocale::French, QLocale::France);
        const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
        // The page may be closed while the picker is open, so self is tested before any member is
        // used. A picker left without a choice changes nothing.
        if (!self || !picked)
            co_return;
        // Replaces the day and keeps the time of day; the save sends the day alone.
        _distributionDate = QDateTime(*picked, _distributionDate.time());
        _dateButton->setText(u"Date  "_s + _distributionDate.date().toString(u"dd/MM/yyyy"_s));
    } catch (...) {
        qWarning("the distribution date picker stopped on a fault");
    }
}

QCoro::Task<> AddDistributionLinePage::_editNotes()
{
    QPointer self(this);
    try {
        auto *content = new QWidget;
        content->setObjectName(u"notesDialog"_s);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(20, 20, 20, 12);
        column->addWidget(ui::text(u"Notes de la distribution"_s, ui::textStyle::sheetTitle, ui::Tone::Ink));
        auto *field = new QPlainTextEdit(_notes, content);
        field->setObjectName(u"notesField"_s);
        field->setPlaceholderText(u"Ajouter une note..."_s);
        ui::setFilledLook(field);
        // Room for five lines of text plus 16 pixels: a line spacing of 18 gives 5 * 18 + 16 =
        // 106.
        field->setFixedHeight(field->fontMetrics().lineSpacing() * 5 + 16);
        column->addWidget(field);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new ui::Button(u"Annuler"_s, ui::Button::Kind::Text, content);
        cancel->setObjectName(u"cancelNotesButton"_s);
        auto *save = new ui::Button(u"Enregistrer"_s, ui::Button::Kind::Text, content);
        save->setObjectName(u"saveNotesButton"_s);
        save->setColor(ui::color::brandGreen);
        ui::markPrimary(save);
        buttons->addWidget(cancel);
        buttons->addWidget(save);
        column->addLayout(buttons);
        QObject::connect(cancel, &QAbstractButton::clicked, content, [content] { ui::closeDialog(content); });
        // The answer is trimmed, so notes of blanks alone are stored as an empty text.
        QObject::connect(save, &QAbstractButton::clicked, content,
            [content, field] { ui::closeDialog(content, field->toPlainText().trimmed()); });
        const std::optional<QString> typed = co_await ui::showDialog<QString>(this, content);
        // Tests whether there is an answer, not whether it has text: saving an emptied field is an
        // answer and erases the notes.
        if (!self || !typed)
            co_return;
        _notes = *typed;
        showNotes();
    } catch (...) {
        qWarning("the distribution notes stopped on a fault");
    }
}

QCoro::Task<> AddDistributionLinePage::_addCustomer()
{
    QPointer self(this);
    try {
        AsyncPickerOptions<Customer> options;
        options.title = u"Ajouter un client"_s;
        options.emptyText = u"Aucun client enregistré."_s;
        options.labelOf = [](const Customer &customer) {
            return customer.name.value_or(u"Client sans nom"_s);
        };
        options.subtitleOf = [](const Customer &customer) {
            return customer.phone;
        };
        // The ids are copied before the wait. The picker's callback captures its own copy, so it
        // does not reach into the page, and the same list serves the duplicate test after the
        // choice.
        QList<qint64> present;
        for (const Customer &customer : std::as_const(_customers))
            if (customer.id)
                present << *customer.id;
        options.isSelected = [present](const Customer &customer) {
            return customer.id && present.contains(*customer.id);
        };
        options.onRetry = [] {
            customerProvider().getAllCustomers();
        };
        options.onAdd = routes::pickerAddAction(routes::PickedRecord::Customer);
        const std::optional<Customer> picked = co_await showAsyncPicker<Customer>(
            this, customerProvider(), [](const CustomerNotifier::State &state) { return state; }, std::move(options));
        if (!self || !picked)
            co_return;
        // The picker marks the customers already present but can still return one. A second tab
        // for the same id would show and edit the same draft lines twice, so it is refused with a
        // message.
        if (picked->id && present.contains(*picked->id)) {
            showSnackBar(this, plainSnackBar(u"Ce client est déjà dans la répartition."_s));
            co_return;
        }
        _customers.push_back(*picked);
        // The newcomer is last, so its index is the new size minus one: with two customers before,
        // the third tab has index 2 and is selected.
        rebuildTabs(int(_customers.size()) - 1);
        // The draft has to learn of the new customer as well, since the save builds its request
        // from the draft and not from the tabs.
        distributionDraftProvider().setCustomers(_customers);
    } catch (...) {
        qWarning("the customer picker stopped on a fault");
    }
}

// Nothing of the page is used after the wait, so no QPointer is needed here. The articles chosen
// are not returned: the pushed page is given the customer id, and the tab refreshes from the
// draft. A shipment without lines offers an empty list.
QCoro::Task<> AddDistributionLinePage::_openSelectArticlePage(qint64 customerId)
{
    try {
        auto *stack = ui::NavigationStack::of(this);
        if (!stack)
            co_return;
        co_await stack->push(
            new SelectArticlePage(customerId, _shipment.shipmentLines.value_or(QList<ShipmentLine>())));
    } catch (...) {
        qWarning("the article choice stopped on a fault");
    }
}

// Checks, sends and then either closes the page or gives the button back. The checks come before
// the busy state is set, so their early returns have nothing to undo.
QCoro::Task<> AddDistributionLinePage::_validateDistribution()
{
    QPointer self(this);
    try {
        // There is no wait between this test and the setting of isSaving below, so a second click
        // during a save always finds the flag set and sends nothing.
        if (isSaving)
            co_return;
        auto &draft = distributionDraftProvider();
        if (draft.buildRequestLines().empty()) {
            showSnackBar(this, plainSnackBar(u"Aucun article à distribuer."_s));
            co_return;
        }
        const bool creating = _mode == Mode::New;
        // A save that cannot be sent says so: a new distribution needs its shipment's id, a change its own.
        if (creating ? !_shipment.id : !(_distribution && _distribution->id)) {
            showSnackBar(this,
                simpleSnackBarMethod(creating
                        ? u"Chargement introuvable : la distribution ne peut pas être enregistrée."_s
                        : u"Distribution introuvable : les lignes ne peuvent pas être enregistrées."_s,
                    BarKind::Failure, BarShade::OnWhite));
            co_return;
        }
        // Taken before the wait because the page cannot be asked for its window once it is gone;
        // the QPointer covers the window closing too.
        QPointer<QWidget> shownOn(window());
        isSaving = true;
        _save->setBusy(true);
        // One co_await per statement: GCC 12 frees the answer of a co_await inside a conditional expression too early.
        ApiResponse<Distribution> response;
        if (creating) {
            const QString date = _distributionDate.date().toString(u"yyyy-MM-dd"_s);
            response = co_await distributionProvider().addDistribution(
                draft.buildDistributionPayload(date, _notes.trimmed(), *_shipment.id));
        } else {
            response
                = co_await distributionProvider().syncDistributionLines(*_distribution->id, draft.buildLinesPayload());
        }
        // This test must come before isSaving and _save are touched, since both go with the page.
        // A success is passed over silently here; a refusal needs the window to still be there.
        if (!self) {
            // Closed meanwhile: a refusal is shown on the window, so that nobody takes it for a save.
            if (response.errorMessage && shownOn)
                showSnackBar(
                    shownOn, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure, BarShade::OnWhite));
            co_return;
        }
        isSaving = false;
        _save->setBusy(false);
        // A refused save leaves the page open with the draft as it was, so the user can correct it
        // and send again.
        if (response.errorMessage) {
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure, BarShade::OnWhite));
            co_return;
        }
        showSnackBar(this,
            simpleSnackBarMethod(response.successMessage.value_or(u"Distribution enregistrée"_s), BarKind::Success));
        // The message is shown first, while the page is still in its window; the page then leaves
        // the stack with true as its result.
        if (auto *stack = ui::NavigationStack::of(this))
            stack->popPage(this, true);
    } catch (...) {
        qWarning("the distribution save stopped on a fault");
        // Never left busy: the button comes back for another try.
        if (self) {
            isSaving = false;
            _save->setBusy(false);
        }
    }
}

void openDistribution(QWidget *origin, const Shipment &shipment)
{
    // The stack is looked up before the draft is cleared, so a call that cannot open anything does
    // not cost the user the lines already entered.
    auto *stack = ui::NavigationStack::of(origin);
    if (!stack)
        return;
    distributionDraftProvider().clear();
    stack->pushPage(routes::customersPage(u"Choisir les clients"_s, true, shipment));
}
