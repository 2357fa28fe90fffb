/*
 * Shows one employee's record and rebuilds its cards whole whenever the watched provider reports
 * data, so no card has to update itself. The constructor sets up the bar, the async view and the
 * scroll area, then subscribes. showEmployee stores the employee in _shown and stacks the profile,
 * summary and history cards, keeping the scroll position. openEditSheet fills its fields from
 * _shown and hands the sheet a write that goes through employeeProvider(); it does not change
 * _shown, which only showEmployee sets.
 */
#include "app/views/employee/employee_details_page.h"

#include "app/views/employee/employee_figures.h"
#include "app/views/employee/employee_history_model.h"
#include "app/views/employee/personnel_bar.h"
#include "app/views/kit/kit.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/list_view.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** A card of the record: with a title, a header row (the icon and the title in the icon's colour) and a
    divider over the content. */
QFrame *recordCard(const QString &objectName, QWidget *content, const QString &title = {}, const QString &icon = {},
    const QColor &iconColor = ui::color::brandGreen)
{
    // ui::card fills this in with the card's layout, which then takes the head, the divider and
    // the content in that order. Without a title the content stands alone and the icon arguments
    // go unused.
    QVBoxLayout *column = nullptr;
    QFrame *card = ui::card(objectName, {16, 16, 16, 16}, 12, &column);
    if (!title.isEmpty()) {
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(new ui::IconLabel(icon, iconColor, 20));
        auto *heading = ui::text(title, 15, QFont::Bold, ui::toneFor(iconColor));
        heading->setObjectName(objectName + u"Title"_s);
        head->addWidget(heading, 1);
        column->addLayout(head);
        column->addWidget(ui::divider());
    }
    column->addWidget(content);
    return card;
}

/** One figure of the summary: its icon, the value in bold and the caption, in the tile's colour. */
QWidget *financialTile(
    const QString &objectName, const QString &caption, double value, const QColor &color, const QString &icon)
{
    auto *tile = new ui::TintedFrame(color, 0.08, ui::radius::button);
    tile->setObjectName(objectName);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    column->addWidget(new ui::IconLabel(icon, color, 20));
    auto *shown = ui::text(wholeFrancText(value), 14, QFont::Bold, ui::toneFor(color));
    shown->setObjectName(u"value:"_s + caption);
    column->addWidget(shown);
    column->addWidget(ui::text(caption, 11, QFont::Normal, ui::Tone::Grey));
    return tile;
}

// French keeps the singular for 0 and 1, so the "s" starts at 2.
QString plural(int count)
{
    return count >= 2 ? u"s"_s : QString();
}

/** The edit sheet's write: the holder sends it and reloads the personnel once the server accepted it. */
QCoro::Task<ApiResponse<Employee>> saveChanges(qint64 id, double salary, QStringList texts)
{
    // The texts come in the order of the sheet's fields: name, phone, position. The parameters are
    // taken by value because the coroutine outlives the call that started it, and a reference
    // could dangle while the server answers.
    co_return co_await employeeProvider().updateEmployee(id, texts.value(0), texts.value(1), texts.value(2), salary);
}

} // namespace

EmployeeDetailsPage::EmployeeDetailsPage(qint64 employeeId, QWidget *parent) : QWidget(parent), _employeeId(employeeId)
{
    setObjectName(u"employeeDetailsPage"_s);
    ui::fillBackground(this, ui::color::background);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *edit = new ui::Button(u"Modifier"_s, ui::Button::Kind::Text);
    edit->setObjectName(u"editEmployeeButton"_s);
    edit->setIconName(u"edit"_s);
    edit->setColor(ui::color::brandGreen);
    connect(edit, &QPushButton::clicked, this, [this] { openEditSheet(); });
    layout->addWidget(personnelBar(u"Fiche personnel"_s, true, {edit}));

    _body = new ui::AsyncValueView(this);
    _body->setObjectName(u"employeeBody"_s);
    _scroll = new QScrollArea;
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _body->setDataWidget(_scroll);
    layout->addWidget(_body, 1);

    // Subscribed last, as showEmployee uses _body and _scroll, which have no value until the lines
    // above set them.
    state::watchNow(singleEmployeeProvider(_employeeId), this,
        [this](const SingleEmployeeNotifier::State &state) { showEmployee(state); });
}

void EmployeeDetailsPage::showEmployee(const SingleEmployeeNotifier::State &state)
{
    // A loaded list without this id shows the empty record, as every field of it reads none.
    _body->showValue(state, [](const std::optional<Employee> &) { return false; });
    // Without data there is nothing to build: the async view has been given the state, and _shown
    // and the existing cards are left as they were.
    if (!state.hasData())
        return;
    _shown = state.value().value_or(Employee());
    auto *content = new QWidget;
    content->setObjectName(u"employeeContent"_s);
    ui::fillBackground(content, ui::color::background);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(14);
    column->addWidget(_buildProfileCard(_shown));
    column->addWidget(_buildFinancialSummary(_shown));
    column->addWidget(_buildTransactionsHistory(_shown));
    column->addStretch(1);
    // The position is read before the old content goes, since removing it empties the scroll
    // range, and is set once the new content is in. The bar clamps the value, so a record that
    // became shorter cannot scroll past its end.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // takeWidget() hands the old content over to the caller, who must delete it; on the first
    // record it returns null, which delete accepts.
    delete _scroll->takeWidget();
    _scroll->setWidget(content);
    _scroll->verticalScrollBar()->setValue(scrolled);
}

// Builds the card from the argument alone and reads no member. A missing phone or position leaves
// its row out, while a missing name shows "-" and a missing rate is shown as 0.
QWidget *EmployeeDetailsPage::_buildProfileCard(const Employee &employee)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    auto *avatar = new ui::TintedFrame(ui::color::brandGreen, 0.12, 28);
    avatar->setFixedSize(56, 56);
    auto *avatarLayout = new QHBoxLayout(avatar);
    avatarLayout->setContentsMargins(0, 0, 0, 0);
    auto *initial = ui::text(personnel::initialOf(employee.name), 22, QFont::Bold, ui::Tone::BrandGreen, avatar);
    initial->setObjectName(u"employeeInitial"_s);
    initial->setAlignment(Qt::AlignCenter);
    avatarLayout->addWidget(initial);
    // Only the value 1 counts as active; anything else gets the grey dot and the "Inactif" pill.
    const bool active = employee.isActive == 1;
    // The status dot at the avatar's bottom right, in a white ring.
    auto *ring = new ui::TintedFrame(ui::color::white, 1.0, 8, avatar);
    ring->setFixedSize(16, 16);
    // Placed by hand, outside the avatar's layout: 56 - 16 = 40, so the ring covers the last 16
    // pixels both ways. The avatar's size must be fixed before this, as its width and height are
    // read here.
    ring->move(avatar->width() - 16, avatar->height() - 16);
    auto *dot = new ui::TintedFrame(active ? ui::color::green : ui::color::grey, 1.0, 6, ring);
    dot->setObjectName(active ? u"activeDot"_s : u"inactiveDot"_s);
    // A 12-pixel dot set in by 2 leaves 2 white pixels on every side: 2 + 12 + 2 = 16.
    dot->setGeometry(2, 2, 12, 12);
    top->addWidget(avatar, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = ui::text(employee.name.value_or(u"-"_s), 17, QFont::Bold, ui::Tone::Ink);
    name->setObjectName(u"employeeName"_s);
    names->addWidget(name);
    if (employee.position)
        names->addWidget(ui::text(*employee.position, 13, QFont::Normal, ui::Tone::Grey));
    if (!active) {
        auto *status = new QHBoxLayout;
        status->addWidget(ui::pill(u"Inactif"_s, ui::Tone::Red, u"inactiveChip"_s));
        status->addStretch(1);
        names->addLayout(status);
    }
    top->addLayout(names, 1);
    column->addLayout(top);
    if (employee.phone) {
        column->addWidget(ui::divider());
        auto *contact = new QHBoxLayout;
        contact->addWidget(ui::tintedTile(u"phone"_s, ui::color::blue, 32, 18, ui::radius::field));
        auto *phone = ui::text(*employee.phone, 14, QFont::Normal, ui::Tone::Ink);
        phone->setObjectName(u"employeePhone"_s);
        contact->addWidget(phone, 1);
        column->addLayout(contact);
    }
    column->addWidget(ui::divider());
    auto *caption = new QHBoxLayout;
    caption->addWidget(new ui::IconLabel(u"payments"_s, ui::color::grey, 16));
    caption->addWidget(ui::text(u"Taux de salaire"_s, 12, QFont::Normal, ui::Tone::Grey), 1);
    column->addLayout(caption);
    auto *rate = ui::text(wholeFrancText(employee.baseSalary.value_or(0)), 18, QFont::Bold, ui::Tone::Green);
    rate->setObjectName(u"salaryRate"_s);
    column->addWidget(rate);
    return recordCard(u"profileCard"_s, content);
}

QWidget *EmployeeDetailsPage::_buildFinancialSummary(const Employee &employee)
{
    // Both totals run over all salary transactions, so one that was overpaid offsets another still
    // owed.
    const double paid = personnel::totalPaid(employee);
    const double due = personnel::totalDue(employee);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    tiles->addWidget(financialTile(u"paidTile"_s, u"Total versé"_s, paid, ui::color::green, u"check_circle"_s), 1);
    tiles->addWidget(financialTile(u"dueTile"_s, u"Total dû"_s, due, ui::color::brandGreen, u"receipt"_s), 1);
    // The third tile appears only while something is left overall: 150000 due and 100000 paid show
    // 50000, but 160000 paid shows no tile rather than a negative figure.
    if (due - paid > 0)
        tiles->addWidget(
            financialTile(u"remainingTile"_s, u"Restant"_s, due - paid, ui::color::orange, u"pending"_s), 1);
    column->addLayout(tiles);
    // Counted by status, not by amount, so the note can show even when the totals balance. 1 gives
    // "1 paiement en attente ou incomplet", 3 gives "3 paiements en attente ou incomplets".
    if (const int pending = personnel::pendingCount(employee); pending > 0) {
        auto *note = new ui::TintedFrame(ui::color::orange, 0.1, ui::radius::field);
        auto *row = new QHBoxLayout(note);
        row->setContentsMargins(10, 8, 10, 8);
        row->addWidget(new ui::IconLabel(u"schedule"_s, ui::color::orange, 16));
        auto *text = ui::text(QString::number(pending) + u" paiement"_s + plural(pending)
                + u" en attente ou incomplet"_s + plural(pending),
            12, QFont::Medium, ui::Tone::Ink);
        text->setObjectName(u"pendingNote"_s);
        row->addWidget(text, 1);
        column->addWidget(note);
    }
    return recordCard(
        u"summaryCard"_s, content, u"Résumé des paiements"_s, u"account_balance_wallet"_s, ui::color::green);
}

QWidget *EmployeeDetailsPage::_buildTransactionsHistory(const Employee &employee)
{
    // A missing list and an empty one are treated alike: both lead to the empty state.
    const QList<Transaction> salaries = employee.salaryTransactions.value_or(QList<Transaction>());
    if (salaries.isEmpty()) {
        auto *empty = new ui::EmptyState;
        empty->setIcon(u"receipt_long"_s, ui::color::grey, 36);
        empty->setText(u"Aucun paiement enregistré"_s);
        return recordCard(u"historyCard"_s, empty, u"Historique des paiements"_s, u"history"_s, ui::color::brandGreen);
    }
    auto *list = new ui::ListView(nullptr, false);
    list->setObjectName(u"historyList"_s);
    // setModel() and setItemDelegate() do not take ownership, so the list is made the parent of
    // both, and they go with it when the card is deleted.
    auto *model = new EmployeeHistoryModel(list);
    model->setTransactions(salaries);
    list->setModel(model);
    list->setItemDelegate(new EmployeeHistoryDelegate(list));
    ui::setTransparentList(list);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list sits in the page's own scroll area, so it is made as tall as all its rows together
    // and does not scroll itself. The model must be filled first, and heightOf has to agree with
    // the height the delegate gives a row, or the last rows would be cut off or followed by a gap.
    int height = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        height += EmployeeHistoryDelegate::heightOf(model->index(row));
    list->setFixedHeight(height);
    return recordCard(u"historyCard"_s, list,
        u"Historique des paiements ("_s + QString::number(salaries.size()) + u")"_s, u"history"_s,
        ui::color::brandGreen);
}

// Works on a copy of the record shown at this moment. The write captures the id and the salary by
// value, so a reload while the sheet is open changes neither.
void EmployeeDetailsPage::openEditSheet()
{
    const Employee employee = _shown;
    const qint64 id = employee.id.value_or(0);
    // The salary rate is not shown: it goes back as it stands.
    const double salary = employee.baseSalary.value_or(0);
    // Name and phone are required, the position may stay empty. saveChanges and the prefilling
    // below go by the position of each field in this list, so the three must change together.
    auto *sheet = new QuickAddSheet(u"editEmployeeSheet"_s, u"Modifier l'employé"_s,
        {QuickField(
             u"editNameField"_s, QString(), required(u"Nom requis"_s), QuickField::Keyboard::Text, u"Nom complet"_s),
            QuickField(u"editPhoneField"_s, QString(), required(u"Téléphone requis"_s), QuickField::Keyboard::Phone,
                u"Téléphone"_s),
            QuickField(u"editPositionField"_s, QString(), {}, QuickField::Keyboard::Text, u"Rôle / Poste"_s)},
        QuickAddSheet::saving<Employee>(
            [id, salary](QStringList texts) { return saveChanges(id, salary, std::move(texts)); }),
        QuickAddSheet::AfterSave::Close, u"Employé modifié"_s, u"Enregistrer les modifications"_s);
    const QList<TextFormField *> fields = sheet->fields();
    fields.value(0)->setText(employee.name.value_or(QString()));
    fields.value(1)->setText(employee.phone.value_or(QString()));
    fields.value(2)->setText(employee.position.value_or(QString()));
    ui::BottomSheet::open(this, sheet, ui::SheetOptions::draggable(0.9, 0.4, 0.95));
}
