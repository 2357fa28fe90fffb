/*
 * Builds from one distribution what the export page needs: a sheet that says how the file is
 * fetched and named, and a preview of its content. The constructor hands the sheet to the
 * ExportPage base first, then sets the preview, and both are read from the same distribution. The
 * preview takes its client count, total and names from summarize, which goes through the lines
 * once.
 */
#include "app/views/distribution/export_distribution_page.h"

#include "app/models/shipment.h"
#include "app/services/shipment/distribution_service.h"
#include "app/views/kit/value_texts.h"
#include "platform/ui/theme.h"

#include <set>

using namespace Qt::StringLiterals;

namespace {

/** The plate of the vehicle registered on the distribution's shipment; none without one. */
std::optional<QString> plateOf(const Distribution &distribution)
{
    // A vehicle without a plate number also gives none, so callers have a single case to replace.
    if (!distribution.shipment || !distribution.shipment->vehicle)
        return std::nullopt;
    return distribution.shipment->vehicle->plateNumber;
}

ExportSheet distributionSheet(const Distribution &distribution)
{
    ExportSheet sheet;
    sheet.title = u"Export répartition"_s;
    sheet.texts = {u"La répartition est invalide."_s, u"La répartition demandée est introuvable."_s,
        u"Les données de la répartition sont invalides."_s};
    sheet.filePrefix = u"fiche_repartition_"_s;
    // The second argument is made from the id: distribution 42 gives "distribution_42", one
    // without an id "distribution_0".
    sheet.fileKey
        = exportFileKey(plateOf(distribution), u"distribution_"_s + QString::number(distribution.id.value_or(0)));
    sheet.dateText = distribution.distributionDate;
    sheet.recordId = distribution.id;
    // The function is stored, not called; building the sheet fetches nothing.
    sheet.download = downloadDistributionSheet;
    return sheet;
}

} // namespace

DistributionSummary summarize(const Distribution &distribution)
{
    DistributionSummary summary;
    // The absent id is a set element like the others: customer ids 4, 4, none and none count as 2
    // clients.
    std::set<std::optional<qint64>> customers;
    for (const DistributionLine &line : distribution.distributionLines.value_or(QList<DistributionLine>())) {
        customers.insert(line.customerId);
        summary.total += line.total;
        const QString name = line.customer && line.customer->name ? *line.customer->name : u"—"_s;
        // Names are compared as text, so two customers of the same name count as two clients but
        // give one name.
        if (!summary.names.contains(name))
            summary.names << name;
    }
    summary.clients = int(customers.size());
    return summary;
}

ExportDistributionPage::ExportDistributionPage(Distribution distribution, QWidget *parent)
    : ExportPage(distributionSheet(distribution), parent)
{
    setObjectName(u"exportDistributionPage"_s);
    setPreview(preview(distribution));
}

ExportPreview ExportDistributionPage::preview(const Distribution &distribution)
{
    const QString plate = plateOf(distribution).value_or(u"—"_s);
    const DistributionSummary summary = summarize(distribution);
    // Any other status is shown as "En cours", in amber.
    const bool completed = distribution.status == u"completed"_s;
    ExportPreview preview;
    preview.icon = u"table_chart"_s;
    preview.color = ui::color::blue;
    preview.title = u"Fiche de Répartition"_s;
    preview.subtitle = plate;
    preview.recordCaption = u"Répartition concernée"_s;
    preview.infoRows = {
        {u"Camion"_s, plate, u"local_shipping"_s, std::nullopt},
        {u"Date répartition"_s, formatDate(distribution.distributionDate), u"event"_s, std::nullopt},
        {u"Clients"_s, QString::number(summary.clients) + u" client"_s + (summary.clients >= 2 ? u"s"_s : QString()),
            u"people"_s, std::nullopt},
        {u"Total réparti"_s, formatAmount(summary.total) + u" XOF"_s, u"payments"_s, ui::color::brandGreen},
        {u"Statut"_s, completed ? u"Complète"_s : u"En cours"_s, u"flag"_s,
            completed ? ui::color::green : ui::color::amber},
    };
    // A distribution without lines gets neither caption nor chips. The chips are created without a
    // parent, and each call makes a new widget.
    if (!distribution.distributionLines.value_or(QList<DistributionLine>()).isEmpty()) {
        preview.extraCaption = u"Clients inclus dans l'export"_s;
        preview.extra = new ClientChips(summary.names);
    }
    preview.contents
        = {u"En-tête : numéro de camion et date"_s, u"Blocs clients côte à côte (2 par ligne, comme la fiche papier)"_s,
            u"Articles, Qté, P.U, Total par client"_s, u"Ligne TOTAL automatique pour chaque client"_s};
    return preview;
}
