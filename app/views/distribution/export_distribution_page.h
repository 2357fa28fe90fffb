#pragma once
// The distribution sheet of a distribution as a spreadsheet: a preview of the distribution and of what the file
// holds, then the file fetched from the server, saved in the temporary folder and opened on request.

#include "app/models/distribution.h"
#include "app/views/kit/export_page.h"

#include <QStringList>

/** What the preview says of a distribution before any export, from its lines. */
struct DistributionSummary
{
    /** Distinct customer ids among the lines; the lines without one count as one more. */
    int clients = 0;
    /** The sum of the lines' totals as the server gave them. */
    double total = 0;
    /** Each line's customer's name ("—" without one), each once, in order of first appearance. */
    QStringList names;
};

DistributionSummary summarize(const Distribution &distribution);

/** Pushed by the distribution detail with the distribution it shows; what it shows and the file's name come
    from that copy. It downloads nothing until the export button is pressed. */
class ExportDistributionPage : public ExportPage
{
    Q_OBJECT

public:
    explicit ExportDistributionPage(Distribution distribution, QWidget *parent = nullptr);

private:
    static ExportPreview preview(const Distribution &distribution);
};
