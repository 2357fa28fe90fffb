#include "app/views/shipment/export_stockage_page.h"

#include "app/services/shipment/shipment_service.h"
#include "app/views/constants/constants.h"
#include "platform/ui/theme.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** The status's label and the colour of its value on the info card. */
std::pair<QString, QColor> statusLook(const std::optional<QString> &status)
{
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
    return {*status, ui::color::grey};
}

/** The plate when it says something once trimmed, else the shipment's id; made safe for a file name. */
QString fileKey(const Shipment &shipment)
{
    const QString plate
        = shipment.vehicle && shipment.vehicle->plateNumber ? shipment.vehicle->plateNumber->trimmed() : QString();
    return safeFileNamePart(plate.isEmpty() ? u"shipment_"_s + QString::number(shipment.id.value_or(0)) : plate);
}

} // namespace

ExportStockagePage::ExportStockagePage(Shipment shipment, QWidget *parent)
    : ExportPage(u"Export fiche de stockage"_s,
        {u"Le chargement est invalide."_s, u"Le chargement demandé est introuvable."_s,
            u"Les données du chargement sont invalides."_s},
        parent)
    , shipment(std::move(shipment))
{
    setObjectName(u"exportStockagePage"_s);
    setPreview(buildPreview());
}

QWidget *ExportStockagePage::buildPreview()
{
    auto *preview = new QWidget(this);
    auto *column = new QVBoxLayout(preview);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const std::optional<QString> plate = shipment.vehicle ? shipment.vehicle->plateNumber : std::nullopt;
    column->addWidget(
        new DocHeader(u"local_shipping"_s, ui::color::brandGreen, u"Fiche de Stockage"_s, plate.value_or(u"—"_s)));
    column->addWidget(new SectionLabel(u"Chargement concerné"_s));
    const std::optional<QString> driver = shipment.driver ? shipment.driver->name : std::nullopt;
    const auto [statusText, statusColor] = statusLook(shipment.status);
    column->addWidget(new InfoCard({
        {u"Camion"_s, plate.value_or(shipment.vehicleInfo.value_or(u"—"_s)), u"local_shipping"_s, std::nullopt},
        {u"Chauffeur"_s, driver.value_or(shipment.driverInfo.value_or(u"—"_s)), u"person"_s, std::nullopt},
        {u"Date arrivée"_s, formatDate(shipment.arrivalDate), u"event"_s, std::nullopt},
        {u"N° Feuille"_s, shipment.sheetNumber.value_or(u"—"_s), u"tag"_s, std::nullopt},
        {u"Statut"_s, statusText, u"flag"_s, statusColor},
    }));
    column->addWidget(new SectionLabel(u"Ce que contient l'export"_s));
    column->addWidget(new ContentPreview({u"En-tête : camion, chauffeur, date, s/c, ig, n° feuille"_s,
        u"Tableau : articles, Qté départ, Qté arrivée, Différence, P.U, Total"_s, u"Ligne TOTAL automatique"_s,
        u"Zone de signature « Payé »"_s}));
    return preview;
}

QString ExportStockagePage::_fileName() const
{
    return shownExportFileName(u"fiche_stockage_"_s, fileKey(shipment), shipment.arrivalDate);
}

QString ExportStockagePage::savedFileName(const QDateTime &now) const
{
    return savedExportFileName(u"fiche_stockage_"_s, fileKey(shipment), shipment.arrivalDate, now);
}

QCoro::Task<api::Exchange> ExportStockagePage::download(qint64 id) const
{
    return downloadStockageSheet(id);
}
