#pragma once
// Small real spreadsheets for the fake back end's export routes, so that the file a local run opens is a
// workbook that a spreadsheet program reads.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

/** One sheet: the title on the first row, then the header row and the rows, each cell as text or number. */
struct FakeSheet
{
    QString title;
    QStringList header;
    /** Each row's cells; a cell that reads as a number is written as one. */
    std::vector<QStringList> rows;
};

/** The .xlsx file of the sheet; empty when it could not be made. */
QByteArray spreadsheetBytes(const FakeSheet &sheet);
