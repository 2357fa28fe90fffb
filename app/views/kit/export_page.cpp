/*
 * Runs an Excel export from a page: downloads the file, stores it as a temporary file and offers
 * to open it. _status drives the display: runExport and fail change it together with _errorMessage
 * or _filePath, then call showStatus, which rebuilds the status column from those fields. The
 * constructor leaves that column empty, so the download button first appears once setPreview, or
 * showStatus itself, has been called.
 */
#include "app/views/kit/export_page.h"

#include "app/views/kit/kit.h"
#include "app/views/kit/value_texts.h"
#include "platform/files/files.h"
#include "platform/ui/keyboard.h"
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

// Keeps the ASCII digits in order and drops the rest: "2025-03-05T09:07" becomes "202503050907".
QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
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

} // namespace

QString safeFileNamePart(const QString &text)
{
    // The characters Windows refuses in file names; control characters are caught by the codes
    // below. Each becomes one underscore, so "AB/12:C" turns into "AB_12_C" and a slash in the
    // text cannot add a folder to the path.
    static const QString forbidden = u"<>:\"/\\|?*"_s;
    QString safe = text;
    for (QChar &c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c))
            c = u'_';
    return safe;
}

QString savedExportFileName(
    const QString &prefix, const QString &key, const std::optional<QString> &dateText, const QDateTime &now)
{
    const QString date = dateText.value_or(QString());
    // Without a date the current time to the millisecond stands in, so repeated exports get
    // different names: 2025-03-05T09:07:30.250 gives 20250305090730250.
    const QString stamp = date.isEmpty() ? digitsOf(now.toString(Qt::ISODateWithMs)) : digitsOf(date);
    return prefix + key + u'_' + stamp + u".xlsx"_s;
}

QString shownExportFileName(const QString &prefix, const QString &key, const std::optional<QString> &dateText)
{
    // Without a date the stamp and its underscore are left out, so the name shown is then shorter
    // than the saved one, which carries the time.
    const QString digits = digitsOf(dateText.value_or(QString()));
    return prefix + key + (digits.isEmpty() ? QString() : u'_' + digits) + u".xlsx"_s;
}

QString exportFileKey(const std::optional<QString> &plate, const QString &fallback)
{
    // A plate of blanks counts as none and gives way to the fallback. The chosen text is cleaned
    // either way: " AB/123 " becomes "AB_123".
    const QString trimmed = plate.value_or(QString()).trimmed();
    return safeFileNamePart(trimmed.isEmpty() ? fallback : trimmed);
}

QString exportStatusMessage(int status, const ExportTexts &texts)
{
    // The texts for 404 and 422 depend on the kind of record and come from the sheet; the others
    // are the same for every export. An unlisted status is shown by number, such as "Code erreur :
    // 503.". runExport deals with 200 before it calls this.
    switch (status) {
    case 401:
        return u"Votre session a expiré. Veuillez vous reconnecter."_s;
    case 403:
        return u"Vous n'avez pas l'autorisation d'effectuer cet export."_s;
    case 404:
        return texts.notFound;
    case 422:
        return texts.invalidData;
    case 500:
        return u"Une erreur est survenue sur le serveur."_s;
    default:
        return u"Impossible de générer l'export. Code erreur : "_s + QString::number(status) + u'.';
    }
}

ExportPage::ExportPage(ExportSheet sheet, QWidget *parent) : QWidget(parent), _sheet(std::move(sheet))
{
    ui::fillBackground(this, ui::color::background);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto *bar = new QWidget(this);
    ui::fillBackground(bar, ui::color::white);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 8, 12, 8);
    barRow->addWidget(new BackButtonWidget(bar));
    auto *titleLabel = ui::text(_sheet.title, 20, QFont::Bold, ui::Tone::Ink, bar);
    titleLabel->setObjectName(u"pageTitle"_s);
    barRow->addWidget(titleLabel, 1);
    page->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"exportScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent: setWidget below hands it to the scroll area, which then owns it.
    auto *content = new QWidget;
    ui::fillBackground(content, ui::color::background);
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 16, 16, 24);
    _column->setSpacing(12);
    // A layout of its own, so that showStatus can empty it without touching the preview above it.
    _statusColumn = new QVBoxLayout;
    _statusColumn->setSpacing(12);
    _column->addLayout(_statusColumn);
    // Takes up the free height, which keeps the cards at the top of a tall window.
    _column->addStretch(1);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);
}

QString ExportPage::_fileName() const
{
    return shownExportFileName(_sheet.filePrefix, _sheet.fileKey, _sheet.dateText);
}

QString ExportPage::savedFileName(const QDateTime &now) const
{
    // The caller supplies the time, which matters only when the sheet has no date.
    return savedExportFileName(_sheet.filePrefix, _sheet.fileKey, _sheet.dateText, now);
}

void ExportPage::setPreview(const ExportPreview &preview)
{
    // Call this once per page: an earlier box is not taken out, and a new one would land above it.
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new DocHeader(preview.icon, preview.color, preview.title, preview.subtitle));
    column->addWidget(new SectionLabel(preview.recordCaption));
    column->addWidget(new InfoCard(preview.infoRows));
    if (preview.extra) {
        column->addWidget(new SectionLabel(preview.extraCaption));
        // Adding the widget to the layout makes it a child of the box, so the page owns it from
        // here on.
        column->addWidget(preview.extra);
    }
    column->addWidget(new SectionLabel(u"Ce que contient l'export"_s));
    column->addWidget(new ContentPreview(preview.contents));
    // Position 0 is above the status column, which the constructor placed first.
    _column->insertWidget(0, box);
    showStatus();
}

void ExportPage::showStatus()
{
    while (QLayoutItem *item = _statusColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A nested layout has no widget of its own; this finds the scrolled content widget, which
    // becomes the parent of the new cards.
    QWidget *holder = _statusColumn->parentWidget();
    switch (_status) {
    case ExportStatus::idle:
        break;
    case ExportStatus::downloading:
        _statusColumn->addWidget(new LoadingCard(holder));
        break;
    case ExportStatus::error:
        // fail sets the message along with the status; the fallback covers an error state reached
        // without one.
        _statusColumn->addWidget(new ErrorCard(_errorMessage.value_or(u"Erreur inconnue"_s), holder));
        break;
    case ExportStatus::done:
        // The card shows the short display name, while its action reads _filePath at the moment of
        // the press.
        _statusColumn->addWidget(new SuccessCard(
            _fileName(), [this] { _openFile(); }, holder));
        break;
    }
    // One export at a time: no button while one runs.
    if (_status != ExportStatus::downloading) {
        // Idle and error offer the first download; only a finished export offers to run again.
        const bool again = _status == ExportStatus::done;
        auto *button = new ExportButton(
            again ? u"Exporter à nouveau"_s : u"Télécharger en Excel"_s, again ? u"refresh"_s : u"download"_s,
            [this] { runExport(); }, holder);
        ui::markPrimary(button);
        _statusColumn->addWidget(button);
    }
}

void ExportPage::fail(const QString &message)
{
    // Status and message are both set before showStatus, which reads them to build the error card.
    _status = ExportStatus::error;
    _errorMessage = message;
    showStatus();
}

QCoro::Task<> ExportPage::runExport()
{
    // Also stops a call that does not come from the button, so two downloads never overlap on one
    // page.
    if (_status == ExportStatus::downloading)
        co_return;
    // Without a record id the run ends here and no request is made; the dereference further down
    // relies on this test.
    if (!_sheet.recordId) {
        fail(_sheet.texts.invalidRecord);
        co_return;
    }
    _status = ExportStatus::downloading;
    // The previous outcome is cleared first, so a failed run leaves no path to an older file
    // behind.
    _errorMessage.reset();
    _filePath.reset();
    showStatus();
    // The page can be destroyed while the download is awaited. After the wait this pointer is
    // tested before any member is touched.
    QPointer self(this);
    try {
        const api::Exchange exchange = co_await _sheet.download(*_sheet.recordId);
        if (!self)
            co_return;
        // A connection fault is tested before the status, because it means that no usable answer
        // came back.
        if (exchange.fault) {
            fail(u"Erreur de connexion : "_s + *exchange.fault);
            co_return;
        }
        // Only 200 is accepted; another success code such as 204 ends in the default message with
        // its number.
        if (exchange.answer.status != 200) {
            fail(exportStatusMessage(exchange.answer.status, _sheet.texts));
            co_return;
        }
        if (exchange.answer.body.isEmpty()) {
            fail(u"Le fichier reçu est vide."_s);
            co_return;
        }
        // The time is taken once the answer is in, not at the press, and goes into the name of an
        // undated export.
        const files::SavedFile saved
            = files::saveTemporaryFile(savedFileName(QDateTime::currentDateTime()), exchange.answer.body);
        if (!saved.ok()) {
            fail(u"Erreur de connexion : "_s + saved.error);
            co_return;
        }
        // A last look at the disk, so that the success card is not shown for a file that is not
        // there.
        if (!QFileInfo::exists(saved.path)) {
            fail(u"Le fichier a été généré mais n'a pas pu être enregistré."_s);
            co_return;
        }
        _status = ExportStatus::done;
        // Stored before the success card is built, so its open action has a path from the start.
        _filePath = saved.path;
        showStatus();
    } catch (...) {
        // Never left spinning: the button comes back with the failure.
        if (self)
            fail(u"Erreur inconnue"_s);
    }
}

QCoro::Task<> ExportPage::_openFile()
{
    try {
        // Covers a call made before an export has succeeded or after a new run has cleared the
        // path.
        if (!_filePath || _filePath->isEmpty()) {
            showSnackBar(this, plainSnackBar(u"Aucun fichier exporté à ouvrir."_s, BarKind::Failure));
            co_return;
        }
        // Time may pass between the export and the press, and a temporary file can be removed
        // meanwhile.
        if (!QFileInfo::exists(*_filePath)) {
            showSnackBar(this, plainSnackBar(u"Le fichier exporté n'existe plus."_s, BarKind::Failure));
            co_return;
        }
        // The fixed text alone: the path of a file in the user's temporary folder is nothing to show.
        if (!files::openFile(*_filePath))
            showSnackBar(this, plainSnackBar(u"Impossible d'ouvrir le fichier."_s, BarKind::Failure));
    } catch (...) {
        // The success card's action drops the returned task, so an exception would reach nobody;
        // it ends here as a log line.
        qWarning("the opening of the exported file stopped on a fault");
    }
}
