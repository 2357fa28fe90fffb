/*
 * Builds an Employee from one JSON record, reading each salary payment as a Transaction. The
 * salary is read from "base_salary", not from the key it is sent back under.
 */
#include "app/models/employee.h"

Employee Employee::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    Employee employee;
    employee.id = in.integer("id");
    employee.name = in.text("name");
    employee.phone = in.text("phone");
    employee.position = in.text("position");
    employee.baseSalary = in.decimalFromText("base_salary");
    employee.salaryTransactions = in.list<Transaction>("salary_transactions");
    employee.isActive = in.integer("is_active");
    return employee;
}
