#include "app/views/shipment/export_stockage_page.h"

#include "app/services/shipment/shipment_service.h"
#include "app/views/constants/constants.h"
#include "app/views/constants/kit.h"
#include "platform/files/files.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

/** The failure text of an answer that is not a 200. */
QString statusMessage(int status)
{
    switch (status) {
    case 401:
        return u"Votre session a expiré. Veuillez vous reconnecter."_s;
    case 403:
        return u"Vous n'avez pas l'autorisation d'effectuer cet export."_s;
    case 404:
        return u"Le chargement demandé est introuvable."_s;
    case 422:
        return u"Les données du chargement sont invalides."_s;
    case 500:
        return u"Une erreur est survenue sur le serveur."_s;
    default:
        return u"Impossible de générer l'export. Code erreur : "_s + QString::number(status) + u'.';
    }
}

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

/** A plain bar: the text on red, for the default time. */
void showRedBar(QWidget *origin, const QString &text)
{
    ui::MessageBar bar;
    bar.text = text;
    bar.textColor = ui::color::white;
    bar.background = ui::color::red;
    ui::MessageBarHost::of(origin)->show(bar);
}

/** The card shown while the file is made and fetched: a spinner beside the two lines that ask to wait. */
class LoadingCard : public ui::TintedPanel
{
public:
    explicit LoadingCard(QWidget *parent = nullptr)
        : ui::TintedPanel(ui::color::white, ui::color::cardBorder, ui::radius::compactCard, parent)
    {
        setObjectName(u"exportLoadingCard"_s);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(14);
        row->addWidget(new ui::Spinner(ui::color::brandGreen, 24, this));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::text(u"Génération du fichier..."_s, ui::textStyle::value, ui::Tone::Ink, this));
        texts->addWidget(
            ui::text(u"Veuillez patienter quelques instants."_s, ui::textStyle::small, ui::Tone::Grey, this));
        row->addLayout(texts, 1);
    }
};

/** The plate when it says something once trimmed, else the shipment's id; made safe for a file name. */
QString fileKey(const Shipment &shipment)
{
    const QString plate
        = shipment.vehicle && shipment.vehicle->plateNumber ? shipment.vehicle->plateNumber->trimmed() : QString();
    return safeFileNamePart(plate.isEmpty() ? u"shipment_"_s + QString::number(shipment.id.value_or(0)) : plate);
}

} // namespace

QString safeFileNamePart(const QString &text)
{
    static const QString forbidden = u"<>:\"/\\|?*"_s;
    QString safe = text;
    for (QChar &c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c))
            c = u'_';
    return safe;
}

ExportStockagePage::ExportStockagePage(Shipment shipment, QWidget *parent)
    : QWidget(parent), shipment(std::move(shipment))
{
    setObjectName(u"exportStockagePage"_s);
    ui::fillBackground(this, ui::color::background);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto *bar = new QWidget(this);
    ui::fillBackground(bar, ui::color::white);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 8, 12, 8);
    barRow->addWidget(new BackButtonWidget(bar));
    auto *title = ui::text(u"Export fiche de stockage"_s, 20, QFont::Bold, ui::Tone::Ink, bar);
    title->setObjectName(u"pageTitle"_s);
    barRow->addWidget(title, 1);
    page->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"exportScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    ui::fillBackground(content, ui::color::background);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);
    column->addWidget(buildPreview());
    _statusColumn = new QVBoxLayout;
    _statusColumn->setSpacing(12);
    column->addLayout(_statusColumn);
    column->addStretch(1);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);
    showStatus();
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

void ExportStockagePage::showStatus()
{
    while (QLayoutItem *item = _statusColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget *holder = _statusColumn->parentWidget();
    switch (_status) {
    case ExportStatus::idle:
        break;
    case ExportStatus::downloading:
        _statusColumn->addWidget(new LoadingCard(holder));
        break;
    case ExportStatus::error:
        _statusColumn->addWidget(new ErrorCard(_errorMessage.value_or(u"Erreur inconnue"_s), holder));
        break;
    case ExportStatus::done:
        _statusColumn->addWidget(new SuccessCard(
            _fileName(), [this] { _openFile(); }, holder));
        break;
    }
    // One export at a time: no button while one runs.
    if (_status != ExportStatus::downloading) {
        const bool again = _status == ExportStatus::done;
        auto *button = new ExportButton(
            again ? u"Exporter à nouveau"_s : u"Télécharger en Excel"_s, again ? u"refresh"_s : u"download"_s,
            [this] { _exportStockage(); }, holder);
        ui::markPrimary(button);
        _statusColumn->addWidget(button);
    }
}

QString ExportStockagePage::_fileName() const
{
    const QString digits = digitsOf(shipment.arrivalDate.value_or(QString()));
    return u"fiche_stockage_"_s + fileKey(shipment) + (digits.isEmpty() ? QString() : u'_' + digits) + u".xlsx"_s;
}

QString ExportStockagePage::savedFileName(const QDateTime &now) const
{
    const QString arrival = shipment.arrivalDate.value_or(QString());
    const QString stamp = arrival.isEmpty() ? digitsOf(now.toString(Qt::ISODateWithMs)) : digitsOf(arrival);
    return u"fiche_stockage_"_s + fileKey(shipment) + u'_' + stamp + u".xlsx"_s;
}

void ExportStockagePage::fail(const QString &message)
{
    _status = ExportStatus::error;
    _errorMessage = message;
    showStatus();
}

QCoro::Task<> ExportStockagePage::_exportStockage()
{
    if (_status == ExportStatus::downloading)
        co_return;
    if (!shipment.id) {
        fail(u"Le chargement est invalide."_s);
        co_return;
    }
    _status = ExportStatus::downloading;
    _errorMessage.reset();
    _filePath.reset();
    showStatus();
    QPointer self(this);
    const api::Exchange exchange = co_await downloadStockageSheet(*shipment.id);
    if (!self)
        co_return;
    if (exchange.fault) {
        fail(u"Erreur de connexion : "_s + *exchange.fault);
        co_return;
    }
    if (exchange.answer.status != 200) {
        fail(statusMessage(exchange.answer.status));
        co_return;
    }
    if (exchange.answer.body.isEmpty()) {
        fail(u"Le fichier reçu est vide."_s);
        co_return;
    }
    const files::SavedFile saved
        = files::saveTemporaryFile(savedFileName(QDateTime::currentDateTime()), exchange.answer.body);
    if (!saved.ok()) {
        fail(u"Erreur de connexion : "_s + saved.error);
        co_return;
    }
    if (!QFileInfo::exists(saved.path)) {
        fail(u"Le fichier a été généré mais n'a pas pu être enregistré."_s);
        co_return;
    }
    _status = ExportStatus::done;
    _filePath = saved.path;
    showStatus();
}

QCoro::Task<> ExportStockagePage::_openFile()
{
    if (!_filePath || _filePath->isEmpty()) {
        showRedBar(this, u"Aucun fichier exporté à ouvrir."_s);
        co_return;
    }
    if (!QFileInfo::exists(*_filePath)) {
        showRedBar(this, u"Le fichier exporté n'existe plus."_s);
        co_return;
    }
    if (!files::openFile(*_filePath))
        showRedBar(this, u"Impossible d'ouvrir le fichier : there are some errors when open "_s + *_filePath);
}
