#pragma once
// "Fiche personnel": one employee's record (profile and salary rate), what their salary transactions ask and
// what was paid against them, the history of those transactions with their payments, and the edit sheet.

#include "app/models/employee.h"
#include "app/providers/employee_provider.h"

#include <QWidget>

class QScrollArea;
namespace ui {
class AsyncValueView;
}

/** Reads its employee out of the personnel list through singleEmployeeProvider: a spinner while the list
    (re)loads, its failure, then the record (the empty record when the loaded list has no such id). */
class EmployeeDetailsPage : public QWidget
{
    Q_OBJECT

public:
    explicit EmployeeDetailsPage(qint64 employeeId, QWidget *parent = nullptr);

    qint64 employeeId() const { return _employeeId; }
    /** Opens the edit sheet ("Modifier") filled from the record shown. */
    void openEditSheet();

private:
    void showEmployee(const SingleEmployeeNotifier::State &state);
    QWidget *_buildProfileCard(const Employee &employee);
    QWidget *_buildFinancialSummary(const Employee &employee);
    QWidget *_buildTransactionsHistory(const Employee &employee);

    qint64 _employeeId;
    Employee _shown;
    ui::AsyncValueView *_body;
    QScrollArea *_scroll;
};
