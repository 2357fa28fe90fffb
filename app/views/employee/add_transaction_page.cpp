/*
 * Drives one form for three kinds of expense, told apart by comparing the page title with the
 * strings of salaryKind(), unloadingKind() and otherKind(). The constructor turns the title into a
 * category and builds the employee field or the expense type box only for the kind that needs it,
 * so those pointers stay null otherwise. The pickers and the save button start coroutines that
 * wait on a dialog, a pushed page or the server, then check that the page still exists. A save
 * validates, locks the form, sends, unlocks it and empties it only on success.
 */
#include "app/views/employee/add_transaction_page.h"

#include "app/models/decimal_text.h"
#include "app/models/payment_method.h"
#include "app/providers/transaction_provider.h"
#include "app/views/employee/employee_figures.h"
#include "app/views/employee/employees_page.h"
#include "app/views/employee/personnel_bar.h"
#include "app/views/kit/kit.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/navigation_stack.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** The expense types of "Autre dépense": the notes and the amount each one puts in the form. */
struct ExpenseType
{
    const char16_t *name;
    const char16_t *notes;
    const char16_t *amount;
};
// The box's items and the lookup in _applyExpenseType both loop over this table, so a new row is
// enough to add a type. Names must differ, since the lookup goes by the shown name.
const ExpenseType expenseTypes[] = {
    {u"Caution douane", u"Paiement de la caution douane", u""},
    {u"Paiement agent douane", u"Paiement de l'agent de douane", u""},
    {u"Commission chauffeur", u"Paiement de la commission du chauffeur.", u"5000"},
};

/** An amount field: required, and readable as an amount (a comma is the decimal point, blanks group). */
std::optional<QString> checkAmount(const QString &text)
{
    // Blanks alone are not an empty text and so get the second message, because readAmount drops
    // them and finds no digit. "0" passes, which lets an expense be recorded with nothing paid
    // yet.
    if (text.isEmpty())
        return u"Montant requis"_s;
    if (!personnel::readAmount(text))
        return u"Montant invalide"_s;
    return std::nullopt;
}

QLabel *fieldLabel(const QString &text)
{
    return ui::text(text, ui::textStyle::small, ui::Tone::Grey);
}

} // namespace

// The text is both the title the user reads and the value the code compares, so a caller must pass
// it unchanged: any other title gets the category other_expense without the expense type box.
QString AddTransactionPage::salaryKind()
{
    return u"Payer un salaire"_s;
}
QString AddTransactionPage::unloadingKind()
{
    return u"Déchargement camion"_s;
}
QString AddTransactionPage::otherKind()
{
    return u"Autre dépense"_s;
}

AddTransactionPage::AddTransactionPage(QString title, QWidget *parent)
    : QWidget(parent), _title(std::move(title)), _date(QDateTime::currentDateTime())
{
    setObjectName(u"addTransactionPage"_s);
    ui::fillBackground(this, ui::color::white);
    if (_title == salaryKind())
        _category = u"salary"_s;
    else if (_title == unloadingKind())
        _category = u"unloading_fee"_s;
    else
        _category = u"other_expense"_s;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(personnelBar(_title, false));

    auto *form = new QWidget;
    form->setObjectName(u"expenseForm"_s);
    // White, so that the filled fields stand out.
    ui::fillBackground(form, ui::color::white);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(10);
    if (_title == salaryKind())
        _buildEmployeeField(column);
    if (_title == otherKind())
        _buildExpenseTypeBox(column);
    _dateField
        = new PickerField(u"Date de transaction"_s, QString(), u"calendar_today"_s, false, [this] { _pickDate(); });
    _dateField->setObjectName(u"transactionDateField"_s);
    column->addWidget(_dateField);
    showDate();
    _buildAmountFields(column);
    _buildMethodAndNotes(column);
    _save = new ui::Button(u"Enregistrer la transaction"_s, ui::Button::Kind::Filled);
    _save->setObjectName(u"saveTransactionButton"_s);
    _save->setColor(ui::color::brandGreen);
    _save->setBusyText(QString());
    _save->setFixedHeight(48);
    ui::markPrimary(_save);
    connect(_save, &QPushButton::clicked, this, [this] { _addTransaction(); });
    column->addSpacing(8);
    column->addWidget(_save);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    layout->addWidget(scroll, 1);

    if (_title == otherKind())
        _notes->setPlainText(u"Paiement de la commission du chauffeur."_s);
}

// Runs for the salary kind alone, so a non-null _employee later doubles as the sign that an
// employee is required.
void AddTransactionPage::_buildEmployeeField(QVBoxLayout *column)
{
    _employee = new PickerField(u"Employé"_s, std::nullopt, u"person"_s, false, [this] { _selectEmployee(); });
    _employee->setObjectName(u"employeeField"_s);
    column->addWidget(_employee);
    // A salary goes to someone: nothing is sent until an employee is chosen.
    _employeeError = ui::text(u"Veuillez choisir un employé"_s, ui::textStyle::small, ui::Tone::Red);
    _employeeError->setObjectName(u"employeeError"_s);
    _employeeError->hide();
    column->addWidget(_employeeError);
}

void AddTransactionPage::_buildExpenseTypeBox(QVBoxLayout *column)
{
    column->addWidget(fieldLabel(u"Type de dépense"_s));
    _expenseType = new QComboBox;
    _expenseType->setObjectName(u"expenseTypeBox"_s);
    ui::setFilledChoice(_expenseType);
    for (const ExpenseType &type : expenseTypes)
        _expenseType->addItem(QString::fromUtf16(type.name));
    // activated fires on a user's choice, even of the entry already shown, and not on changes made
    // by code; picking the same type again thus refills its notes and amount.
    connect(_expenseType, &QComboBox::activated, this,
        [this](int index) { _applyExpenseType(_expenseType->itemText(index)); });
    column->addWidget(_expenseType);
}

void AddTransactionPage::_buildAmountFields(QVBoxLayout *column)
{
    _amount = new TextFormField(fieldDecoration(u"Montant à payer"_s));
    _amount->lineEdit()->setObjectName(u"amountField"_s);
    // The hint only suggests an on-screen keyboard; other characters can still be typed or pasted,
    // so checkAmount decides.
    _amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _amount->setValidator(checkAmount);
    column->addWidget(_amount);
    _paid = new TextFormField(fieldDecoration(u"Montant payé"_s));
    _paid->lineEdit()->setObjectName(u"paidAmountField"_s);
    _paid->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _paid->setValidator(checkAmount);
    column->addWidget(_paid);
}

void AddTransactionPage::_buildMethodAndNotes(QVBoxLayout *column)
{
    column->addWidget(fieldLabel(u"Mode de paiement"_s));
    _method = new QComboBox;
    _method->setObjectName(u"paymentMethodBox"_s);
    ui::setFilledChoice(_method);
    // The item shows the label and carries the key as its data. _addTransaction sends the key, so
    // a label can be reworded without changing what the server receives.
    for (const auto &[key, text] : paymentMethods)
        _method->addItem(QString::fromUtf16(text), QString::fromUtf16(key));
    column->addWidget(_method);
    column->addWidget(fieldLabel(u"Notes sur la transaction"_s));
    _notes = new QPlainTextEdit;
    _notes->setObjectName(u"notesField"_s);
    _notes->setTabChangesFocus(true);
    ui::setFilledLook(_notes);
    _notes->setFixedHeight(QFontMetrics(_notes->font()).lineSpacing() * 3 + 16);
    column->addWidget(_notes);
}

// Replaces whatever the notes and the amount hold. "Commission chauffeur" writes its sentence and
// 5000; a text that matches no row changes nothing, and the paid amount is left to the user.
void AddTransactionPage::_applyExpenseType(const QString &type)
{
    for (const ExpenseType &entry : expenseTypes)
        if (type == QStringView(entry.name)) {
            _notes->setPlainText(QString::fromUtf16(entry.notes));
            _amount->setText(QString::fromUtf16(entry.amount));
        }
}

void AddTransactionPage::showDate()
{
    _dateField->setValue(_date.date().toString(u"dd/MM/yyyy"_s));
}

// The payment method keeps its choice. The shown name and _refId are cleared together, or the next
// salary could go to the previous employee with no name on screen.
void AddTransactionPage::_reset()
{
    if (_employee)
        _employee->setValue(std::nullopt);
    _refId = 0;
    _amount->setText(QString());
    _paid->setText(QString());
    _notes->setPlainText(QString());
    _date = QDateTime::currentDateTime();
    showDate();
}

QCoro::Task<> AddTransactionPage::_pickDate()
{
    // The click handler drops the returned task, so no one would read an exception from it; the
    // three coroutines of this page therefore catch and log their own.
    try {
        // The page can be deleted while the picker is open; this pointer then turns null and must
        // be tested before a member is touched.
        QPointer self(this);
        ui::DatePickerOptions options;
        options.initialDate = _date.date();
        // The range follows the year now chosen: for a date in 2025 it runs from 1 January 2024 to
        // 1 January 2027.
        options.firstDate = QDate(_date.date().year() - 1, 1, 1);
        options.lastDate = QDate(_date.date().year() + 2, 1, 1);
        const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
        if (!self || !picked)
            co_return;
        // A picked day has no time and is stored at midnight, while a date left alone keeps the
        // moment the form was opened or last emptied.
        _date = QDateTime(*picked, QTime(0, 0));
        showDate();
    } catch (...) {
        qWarning("the date choice stopped on a fault");
    }
}

QCoro::Task<> AddTransactionPage::_selectEmployee()
{
    try {
        QPointer self(this);
        ui::NavigationStack *stack = ui::NavigationStack::of(this);
        if (!stack)
            co_return;
        const std::optional<Employee> chosen
            = co_await stack->pushFor<Employee>(new EmployeesPage(EmployeesPage::pickerTitle()));
        // An employee without an id cannot be paid: the form stays as it was.
        if (!self || !chosen || !chosen->id)
            co_return;
        _refId = *chosen->id;
        _employee->setValue(chosen->name.value_or(u"-"_s));
        _employeeError->hide();
        // Proposes full payment of the base salary by putting the same figure in both amounts; the
        // user can lower the paid one for a partial payment.
        if (chosen->baseSalary) {
            const QString salary = decimalText(*chosen->baseSalary).value_or(QString());
            _amount->setText(salary);
            _paid->setText(salary);
        }
    } catch (...) {
        qWarning("the employee choice stopped on a fault");
    }
}

QCoro::Task<> AddTransactionPage::_addTransaction()
{
    // A second trigger while a request runs ends here. The flag is set before the first co_await,
    // so two saves cannot overlap.
    if (_isSaving)
        co_return;
    try {
        bool valid = _amount->validate();
        // validate() stands before && so that it runs even if the first amount failed, and both
        // fields can show their error at once.
        valid = _paid->validate() && valid;
        if (_employee) {
            _employeeError->setVisible(_refId == 0);
            valid = valid && _refId != 0;
        }
        if (!valid)
            co_return;
        QPointer self(this);
        const bool unloading = _title == unloadingKind();
        // A salary refers to "employee" and the chosen id, an unloading fee to nothing. For
        // another expense the type is empty and _refId is still 0, as only the employee picker
        // sets it.
        const std::optional<QString> refType
            = unloading ? std::nullopt : std::optional<QString>(_title == salaryKind() ? u"employee"_s : QString());
        const std::optional<qint64> refId = unloading ? std::nullopt : std::optional<qint64>(_refId);
        // Taken before the wait, because a deleted page cannot be asked for its window; the window
        // may close as well, hence the guarded pointer.
        QPointer<QWidget> shownOn(window());
        setSaving(true);
        // The holder reloads the transactions (and the personnel for a salary) once the server accepted it,
        // whatever becomes of the page.
        const ApiResponse<Transaction> response = co_await transactionProvider().addTransaction(refType, refId,
            u"debit"_s, _category, _method->currentData().toString(), localDateTimeText(_date),
            personnel::readAmount(_amount->text()).value_or(0), personnel::readAmount(_paid->text()).value_or(0),
            _notes->toPlainText());
        if (!self) {
            // Left meanwhile: a refusal is shown on the window, so that nobody takes it for a save.
            if (response.errorMessage && shownOn)
                showSnackBar(shownOn, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        // Unlocks before looking at the outcome, so a refused form can be edited and sent again
        // with its values still there.
        setSaving(false);
        if (response.errorMessage) {
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        showSnackBar(this,
            simpleSnackBarMethod(response.successMessage.value_or(u"Transaction enregistrée"_s), BarKind::Success));
        _reset();
    } catch (...) {
        qWarning("the expense save stopped on a fault");
    }
}

// Locks or unlocks the form around the request. The null test skips the fields that this kind of
// page did not build.
void AddTransactionPage::setSaving(bool saving)
{
    _isSaving = saving;
    _save->setBusy(saving);
    // What is typed or chosen while the request runs would be lost to the reset after it: the fields, the
    // employee and the date wait for the answer.
    for (QWidget *field : std::initializer_list<QWidget *> {
             _employee, _expenseType, _dateField, _amount, _paid, _method, _notes})
        if (field)
            field->setEnabled(!saving);
}
