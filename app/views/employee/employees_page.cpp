/*
 * Shows the employees held by the shared provider, filtered by the search text, and adds new ones
 * through a sheet. Every change, from the provider or from the search field, ends in build(),
 * which filters the provider's list anew and hands the result to the model and the body. The page
 * keeps no employee list of its own beyond the model's filtered copy. Its title decides what a
 * press on a card does: give the employee back or open its details.
 */
#include "app/views/employee/employees_page.h"

#include "app/providers/employee_provider.h"
#include "app/views/employee/employee_details_page.h"
#include "app/views/employee/employee_figures.h"
#include "app/views/employee/employee_list_model.h"
#include "app/views/employee/personnel_bar.h"
#include "app/views/kit/kit.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** A salary that is left empty counts 0; any other text must read as an amount. */
std::optional<QString> readableSalary(const QString &text)
{
    // No value means that the text passes; a returned text is the error to show.
    if (text.trimmed().isEmpty() || personnel::readAmount(text))
        return std::nullopt;
    return u"Montant invalide"_s;
}

/** The sheet's write: the holder sends it and reloads the list once the server accepted it, even when the
    sheet or the page is gone. */
QCoro::Task<ApiResponse<Employee>> saveEmployee(QStringList texts)
{
    // The positions follow the order of the fields in openAddSheet(): name, phone, address,
    // position, salary. A field inserted there shifts the numbers here. The list is taken by
    // value, so it lives in the coroutine's frame while the request is waited for.
    const double salary = personnel::readAmount(texts.value(4)).value_or(0);
    co_return co_await employeeProvider().addEmployee(
        texts.value(0), texts.value(1), texts.value(2), texts.value(3), salary);
}

} // namespace

QString EmployeesPage::pickerTitle()
{
    return u"Choisir l'employé"_s;
}

EmployeesPage::EmployeesPage(QString title, QWidget *parent) : QWidget(parent), _title(std::move(title))
{
    setObjectName(u"employeesPage"_s);
    ui::fillBackground(this, ui::color::background);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *refresh = new RoundIconButton(u"refresh"_s, [] { employeeProvider().getAllEmployees(); });
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setToolTip(u"Actualiser"_s);
    auto *add = new RoundIconButton(u"person_add"_s, [this] { openAddSheet(); });
    add->setObjectName(u"addEmployeeButton"_s);
    add->setToolTip(u"Ajouter un employé"_s);
    column->addWidget(personnelBar(_title, false, {refresh, add}));

    _search = new ui::SearchField(u"Rechercher..."_s, this);
    _search->setObjectName(u"employeeSearchField"_s);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 8, 12, 4);
    searchRow->addWidget(_search);
    column->addLayout(searchRow);
    connect(_search, &ui::SearchField::queryChanged, this, [this](const QString &query) {
        _query = query;
        // Filters what the provider already holds; typing calls for no reload.
        build();
    });

    _list = new ui::ListView(this);
    _list->setObjectName(u"employeeList"_s);
    _model = new EmployeeListModel(_list);
    _list->setModel(_model);
    _list->setItemDelegate(new EmployeeCardDelegate(_list));
    ui::setTransparentList(_list);
    connect(_list, &QListView::clicked, this, &EmployeesPage::_openEmployee);
    auto *pull = new ui::PullToRefresh(_list);
    pull->setOnRefresh([] { return employeeProvider().getAllEmployees(); });
    _body = new ui::AsyncValueView(this);
    _body->setObjectName(u"employeeBody"_s);
    // The body gets the pull wrapper, not the bare list, so the list and its refresh gesture are
    // shown and hidden together.
    _body->setDataWidget(pull);
    _body->setEmptyIcon(u"people"_s);
    column->addWidget(_body, 1);

    // build() writes to _model and _body, so both must exist before this point. The direct call
    // after it shows the state the provider has already.
    state::watch(employeeProvider(), this, [this] { build(); });
    build();
}

void EmployeesPage::build()
{
    const EmployeeNotifier::State &value = employeeProvider().state();
    QList<Employee> shown;
    // Without a value the loop is skipped and the model is emptied. Name and phone are lowered but
    // the query is not, so the match relies on a query in lower case; an absent name or phone
    // matches only the empty query.
    if (const QList<Employee> *employees = value.valueOrNull())
        for (const Employee &employee : *employees)
            if (_query.isEmpty() || employee.name.value_or(QString()).toLower().contains(_query)
                || employee.phone.value_or(QString()).toLower().contains(_query))
                shown << employee;
    _model->setEmployees(shown);
    _body->setEmptyText(_query.isEmpty() ? u"Aucun employé enregistré"_s : ui::noResultsText(_query));
    // Emptiness is judged on the filtered list, not on the provider's: with ten employees loaded
    // and none matching, the text for no results stands in place of the list.
    _body->showValue(value, [&shown](const QList<Employee> &) { return shown.isEmpty(); });
}

void EmployeesPage::_openEmployee(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A copy, since build() replaces the model's list and a reference into it would then dangle.
    // The row counts in the filtered list, which is why the model is asked and not the provider.
    const Employee employee = _model->employeeAt(index.row());
    ui::NavigationStack *stack = ui::NavigationStack::of(this);
    if (!stack)
        return;
    // The picker closes itself with the employee as its result; otherwise the page stays below the
    // details.
    if (isPicker())
        stack->popPage(this, QVariant::fromValue(employee));
    else
        stack->pushPage(new EmployeeDetailsPage(employee.id.value_or(0)));
}

void EmployeesPage::openAddSheet()
{
    // The hints stand in the fields; the checks run on the trimmed texts, so that blanks are no name.
    auto *sheet = new QuickAddSheet(u"addEmployeeSheet"_s, u"Ajouter un employé"_s,
        {QuickField(u"employeeNameField"_s, QString(), required(u"Nom requis"_s), QuickField::Keyboard::Text,
             u"Nom complet"_s),
            QuickField(u"employeePhoneField"_s, QString(), required(u"Téléphone requis"_s), QuickField::Keyboard::Phone,
                u"Numéro de téléphone"_s),
            QuickField(u"employeeAddressField"_s, QString(), {}, QuickField::Keyboard::Text, u"Adresse"_s),
            QuickField(u"employeePositionField"_s, QString(), {}, QuickField::Keyboard::Text, u"Rôle / Poste"_s),
            QuickField(u"employeeSalaryField"_s, QString(), readableSalary, QuickField::Keyboard::Number,
                u"Salaire (FCFA)"_s)},
        QuickAddSheet::saving<Employee>(saveEmployee), QuickAddSheet::AfterSave::Close, u"Employé enregistré"_s,
        u"Enregistrer l'employé"_s);
    // The page and the sheet share the draft, so opening the sheet again finds the earlier texts.
    sheet->keepDraft(_draft);
    ui::BottomSheet::open(this, sheet, ui::SheetOptions::draggable(0.9, 0.4, 0.95));
}
