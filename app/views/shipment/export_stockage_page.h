#pragma once
// The storage sheet of a shipment as a spreadsheet: a preview of what it holds, then the file fetched from the
// server, saved in the temporary folder and opened with the system's program on request.

#include "app/models/shipment.h"
#include "app/views/kit/export_page.h"

/** Pushed by the shipment detail with the shipment it shows; what it shows and the file's name come from that
    copy. It downloads nothing until the export button is pressed. */
class ExportStockagePage : public ExportPage
{
    Q_OBJECT

public:
    explicit ExportStockagePage(Shipment shipment, QWidget *parent = nullptr);

private:
    static ExportPreview preview(const Shipment &shipment);
};
