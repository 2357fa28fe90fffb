#pragma once
// "Personnel": the personnel list with its search and the sheet of a new employee. Opened with the title
// "Choisir l'employé" it is the employee picker of the expense form: a press on a card gives that employee back.

#include "app/models/employee.h"
#include "app/views/kit/quick_sheet.h"

#include <QStringList>
#include <QWidget>

class EmployeeListModel;
class QListView;
namespace ui {
class AsyncValueView;
class SearchField;
} // namespace ui

class EmployeesPage : public QWidget
{
    Q_OBJECT

public:
    /** The title that makes the page the employee picker. */
    static QString pickerTitle();

    explicit EmployeesPage(QString title = QStringLiteral("Personnel"), QWidget *parent = nullptr);

    bool isPicker() const { return _title == pickerTitle(); }
    /** Opens the new-employee sheet (the add-person icon of the bar) with what was typed in it before. */
    void openAddSheet();

private:
    void build();
    void _openEmployee(const QModelIndex &index);

    QString _title;
    QString _query;
    /** The sheet's texts, kept by the page: they outlive a closed sheet and go only after a save. */
    QuickDraft _draft = std::make_shared<QStringList>();
    ui::SearchField *_search;
    QListView *_list;
    EmployeeListModel *_model;
    ui::AsyncValueView *_body;
};
