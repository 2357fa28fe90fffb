#pragma once
// The storage sheet of a shipment as a spreadsheet: a preview of what it holds, then the file fetched from the
// server, saved in the temporary folder and opened with the system's program on request.

#include "app/models/shipment.h"
#include "app/views/constants/export_preview.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <optional>

class QVBoxLayout;

/** Replaces every character that a file name may not hold on Windows or Linux (path separators, a drive colon,
    wildcards, quotes, control characters) with "_", so that a name taken from a record stays one plain name. */
QString safeFileNamePart(const QString &text);

/** Pushed by the shipment detail with the shipment it shows; what it shows and the file's name come from that
    copy. It downloads nothing until the export button is pressed. */
class ExportStockagePage : public QWidget
{
    Q_OBJECT

public:
    explicit ExportStockagePage(Shipment shipment, QWidget *parent = nullptr);

    ExportStatus status() const { return _status; }
    std::optional<QString> filePath() const { return _filePath; }

    /** The file name the success card shows. */
    QString _fileName() const;
    /** The name the file is saved under, its stamp taken from `now` when the shipment has no arrival date. */
    QString savedFileName(const QDateTime &now) const;

private:
    QWidget *buildPreview();
    void showStatus();
    QCoro::Task<> _exportStockage();
    QCoro::Task<> _openFile();
    void fail(const QString &message);

    Shipment shipment;
    ExportStatus _status = ExportStatus::idle;
    std::optional<QString> _errorMessage;
    std::optional<QString> _filePath;
    QVBoxLayout *_statusColumn;
};
