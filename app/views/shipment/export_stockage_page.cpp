/*
 * Fills the shared export page with what concerns a shipment's storage sheet. The constructor
 * first hands the base class an ExportSheet, which carries the error texts, the file name parts,
 * the record id and the download function, then sets the preview card. Both are built from the
 * same shipment copy, and nothing here starts the download: the function is only stored for the
 * base page.
 */
#include "app/views/shipment/export_stockage_page.h"

#include "app/services/shipment/shipment_service.h"
#include "app/views/kit/value_texts.h"
#include "platform/ui/theme.h"

using namespace Qt::StringLiterals;

namespace {

/** The status's label and the colour of its value on the info card. */
std::pair<QString, QColor> statusLook(const std::optional<QString> &status)
{
    // This test must come first, since the comparisons below dereference the status.
    if (!status)
        return {u"—"_s, ui::color::grey};
    if (*status == u"arrived")
        return {u"Arrivé"_s, ui::color::grey};
    if (*status == u"checked")
        return {u"Contrôlé"_s, ui::color::green};
    if (*status == u"distributed")
        return {u"Distribué"_s, ui::color::blue};
    if (*status == u"on_the_way")
        return {u"En route"_s, ui::color::amber};
    // An unlisted key is shown as received, in grey, so a status such as "pending" still appears
    // on the card.
    return {*status, ui::color::grey};
}

ExportSheet stockageSheet(const Shipment &shipment)
{
    ExportSheet sheet;
    sheet.title = u"Export fiche de stockage"_s;
    sheet.texts = {u"Le chargement est invalide."_s, u"Le chargement demandé est introuvable."_s,
        u"Les données du chargement sont invalides."_s};
    sheet.filePrefix = u"fiche_stockage_"_s;
    // The plate is absent both when there is no vehicle record and when the record has no plate.
    // The second argument is built from the id, for example "shipment_17", or "shipment_0" for a
    // shipment without an id.
    sheet.fileKey = exportFileKey(shipment.vehicle ? shipment.vehicle->plateNumber : std::nullopt,
        u"shipment_"_s + QString::number(shipment.id.value_or(0)));
    sheet.dateText = shipment.arrivalDate;
    sheet.recordId = shipment.id;
    sheet.download = downloadStockageSheet;
    return sheet;
}

} // namespace

ExportStockagePage::ExportStockagePage(Shipment shipment, QWidget *parent) : ExportPage(stockageSheet(shipment), parent)
{
    setObjectName(u"exportStockagePage"_s);
    setPreview(preview(shipment));
}

// Static, because it reads nothing but the shipment.
ExportPreview ExportStockagePage::preview(const Shipment &shipment)
{
    const std::optional<QString> plate = shipment.vehicle ? shipment.vehicle->plateNumber : std::nullopt;
    const std::optional<QString> driver = shipment.driver ? shipment.driver->name : std::nullopt;
    const auto [statusText, statusColor] = statusLook(shipment.status);
    ExportPreview preview;
    preview.icon = u"local_shipping"_s;
    preview.color = ui::color::brandGreen;
    preview.title = u"Fiche de Stockage"_s;
    // The subtitle takes only the directory's plate, while the "Camion" row below also accepts the
    // typed text: with no vehicle record and "Camion blanc" typed, the subtitle is "—" and the row
    // says "Camion blanc".
    preview.subtitle = plate.value_or(u"—"_s);
    preview.recordCaption = u"Chargement concerné"_s;
    preview.infoRows = {
        {u"Camion"_s, plate.value_or(shipment.vehicleInfo.value_or(u"—"_s)), u"local_shipping"_s, std::nullopt},
        {u"Chauffeur"_s, driver.value_or(shipment.driverInfo.value_or(u"—"_s)), u"person"_s, std::nullopt},
        {u"Date arrivée"_s, formatDate(shipment.arrivalDate), u"event"_s, std::nullopt},
        {u"N° Feuille"_s, shipment.sheetNumber.value_or(u"—"_s), u"tag"_s, std::nullopt},
        {u"Statut"_s, statusText, u"flag"_s, statusColor},
    };
    preview.contents = {u"En-tête : camion, chauffeur, date, s/c, ig, n° feuille"_s,
        u"Tableau : articles, Qté départ, Qté arrivée, Différence, P.U, Total"_s, u"Ligne TOTAL automatique"_s,
        u"Zone de signature « Payé »"_s};
    return preview;
}
