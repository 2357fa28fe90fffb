#pragma once
// What the two spreadsheet export screens (the storage sheet of a shipment, the distribution sheet of a
// distribution) do alike: the page's frame, the states and their cards and button, the request's status ladder,
// the saving of the bytes in the temporary folder, the names the file is given and the opening of the saved file.
// Each screen gives its preview, its record's id, its request and the texts that differ.

#include "app/services/bases/answer_reading.h"
#include "app/views/kit/export_preview.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <optional>

class QVBoxLayout;

/** Replaces every character that a file name may not hold on Windows or Linux (path separators, a drive colon,
    wildcards, quotes, control characters) with "_", so that a name taken from a record stays one plain name. */
QString safeFileNamePart(const QString &text);

/** The name a file is saved under: prefix, key, "_", then the digits of `dateText`, or of `now` (to the
    millisecond) when the date is missing or empty, and ".xlsx". */
QString savedExportFileName(
    const QString &prefix, const QString &key, const std::optional<QString> &dateText, const QDateTime &now);

/** The name the success card shows: prefix, key, then "_" and the digits of `dateText` when it has any, and
    ".xlsx". Built from the record alone, not from the saved file. */
QString shownExportFileName(const QString &prefix, const QString &key, const std::optional<QString> &dateText);

/** The texts of one export screen that the other does not share. */
struct ExportTexts
{
    /** The record has no id: nothing is sent. */
    QString invalidRecord;
    /** The server's 404. */
    QString notFound;
    /** The server's 422. */
    QString invalidData;
};

/** The failure text of an answer that is not a 200, with the screen's own texts for 404 and 422. */
QString exportStatusMessage(int status, const ExportTexts &texts);

/** The preview above the export's state: the document's header, the record's card under its caption, an optional
    block (caption and widget) after it, and what the file holds. */
struct ExportPreview
{
    QString icon;
    QColor color;
    QString title;
    QString subtitle;
    QString recordCaption;
    QList<InfoRow> infoRows;
    QString extraCaption;
    /** Shown under extraCaption when set; the frame takes it. */
    QWidget *extra = nullptr;
    QStringList contents;
};

/** One export screen as the frame runs it: its title and texts, the file's names and the record's request. Taken
    from the record when the screen opens, so that what it shows and saves comes from that copy. */
struct ExportSheet
{
    QString title;
    ExportTexts texts;
    /** The start of both file names ("fiche_stockage_"). */
    QString filePrefix;
    /** What follows the prefix: from the record, already safe for a file name. */
    QString fileKey;
    /** The record's date, whose digits end the names. */
    std::optional<QString> dateText;
    /** None: nothing is sent and the screen says texts.invalidRecord. */
    std::optional<qint64> recordId;
    QCoro::Task<api::Exchange> (*download)(qint64 id) = nullptr;
};

/** The key of a file name: the plate when it says something once trimmed, else `fallback`; made safe. */
QString exportFileKey(const std::optional<QString> &plate, const QString &fallback);

/** An export screen: the app bar with its title, a scrolling column of the preview, then the card and the button
    of the export's state. One export runs at a time (no button while it runs); an answer that comes after the
    page has gone is dropped. */
class ExportPage : public QWidget
{
    Q_OBJECT

public:
    ExportStatus status() const { return _status; }
    std::optional<QString> filePath() const { return _filePath; }

    /** The file name the success card shows. */
    QString _fileName() const;
    /** The name the file is saved under, its stamp taken from `now` when the record has no date. */
    QString savedFileName(const QDateTime &now) const;

protected:
    explicit ExportPage(ExportSheet sheet, QWidget *parent = nullptr);

    /** Puts the screen's preview above the state's cards and shows the idle state; called once by the screen. */
    void setPreview(const ExportPreview &preview);

    /** The export: the record's id checked, the request sent, the answer's bytes saved under savedFileName. */
    QCoro::Task<> runExport();
    /** Opens the saved file with the system's program; each failure in a red bar. */
    QCoro::Task<> _openFile();

private:
    void showStatus();
    void fail(const QString &message);

    ExportSheet _sheet;
    ExportStatus _status = ExportStatus::idle;
    std::optional<QString> _errorMessage;
    std::optional<QString> _filePath;
    QVBoxLayout *_column;
    QVBoxLayout *_statusColumn;
};
