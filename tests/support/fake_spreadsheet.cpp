/*
 * Turns a FakeSheet into the bytes of a real .xlsx workbook by having libxlsxwriter write a
 * temporary file and reading it back. A step that is seen to fail gives an empty array.
 */
#include "support/fake_spreadsheet.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

QByteArray spreadsheetBytes(const FakeSheet &sheet)
{
    // The library writes to a file only: the workbook is made in a folder of its own, then read back.
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    const QByteArray path = folder.filePath(QStringLiteral("sheet.xlsx")).toLocal8Bit();
    lxw_workbook *workbook = workbook_new(path.constData());
    if (!workbook)
        return {};
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    worksheet_write_string(worksheet, 0, 0, sheet.title.toUtf8().constData(), bold);
    // Rows count from zero here: the title is on row 0, row 1 stays blank, the header is on row 2
    // and the data starts on row 3.
    for (int column = 0; column < sheet.header.size(); ++column)
        worksheet_write_string(worksheet, 2, lxw_col_t(column), sheet.header[column].toUtf8().constData(), bold);
    lxw_row_t row = 3;
    for (const QStringList &cells : sheet.rows) {
        for (int column = 0; column < cells.size(); ++column) {
            bool isNumber = false;
            const double number = cells[column].toDouble(&isNumber);
            if (isNumber)
                worksheet_write_number(worksheet, row, lxw_col_t(column), number, nullptr);
            else
                worksheet_write_string(worksheet, row, lxw_col_t(column), cells[column].toUtf8().constData(), nullptr);
        }
        ++row;
    }
    // Closing is what writes the file, and it frees the workbook with its sheet and format, so
    // none of them may be used afterwards.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        return {};
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
