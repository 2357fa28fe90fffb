#pragma once
// The new-expense form: a salary, a truck unloading fee or another expense, as the kind chosen in the finances
// screen's new-expense sheet; it records the expense, reloads the transactions and stays open, emptied, for the
// next expense of the same kind.

#include "app/models/employee.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

class PickerField;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class TextFormField;
namespace ui {
class Button;
}

class AddTransactionPage : public QWidget
{
    Q_OBJECT

public:
    static QString salaryKind();
    static QString unloadingKind();
    static QString otherKind();

    /** The kind ("Payer un salaire", "Déchargement camion", "Autre dépense") is also the page's title. */
    explicit AddTransactionPage(QString title, QWidget *parent = nullptr);

    QString title() const { return _title; }
    bool isSaving() const { return _isSaving; }

private:
    void _buildEmployeeField(QVBoxLayout *column);
    void _buildExpenseTypeBox(QVBoxLayout *column);
    void _buildAmountFields(QVBoxLayout *column);
    void _buildMethodAndNotes(QVBoxLayout *column);
    void _applyExpenseType(const QString &type);
    void showDate();
    void _reset();
    void setSaving(bool saving);
    QCoro::Task<> _pickDate();
    QCoro::Task<> _selectEmployee();
    QCoro::Task<> _addTransaction();

    QString _title;
    QString _category;
    QDateTime _date;
    qint64 _refId = 0;
    bool _isSaving = false;
    PickerField *_employee = nullptr;
    QLabel *_employeeError = nullptr;
    QComboBox *_expenseType = nullptr;
    PickerField *_dateField;
    TextFormField *_amount;
    TextFormField *_paid;
    QComboBox *_method;
    QPlainTextEdit *_notes;
    ui::Button *_save;
};
