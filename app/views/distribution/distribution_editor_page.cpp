/*
 * Prepares a saved distribution for editing, then replaces itself with the page that edits it. The
 * constructor shows the spinner and queues _initializeEditor(), which reopens the draft, picks the
 * shipment and hands it on with the customers. On failure a message is stored and showState()
 * turns isLoading and errorMessage into what is seen, so both must be set before it is called.
 */
#include "app/views/distribution/distribution_editor_page.h"

#include "app/models/shipment.h"
#include "app/providers/distribution_draft_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/views/distribution/add_distribution_line_page.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/widgets/detail_app_bar.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_stack.h"

#include <QPointer>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

DistributionEditorPage::DistributionEditorPage(Distribution distribution, QWidget *parent)
    : QWidget(parent), _distribution(std::move(distribution))
{
    setObjectName(u"distributionEditorPage"_s);
    ui::fillBackground(this, ui::color::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(detailAppBar(u"Modifier la distribution"_s, this));
    _body = new ui::AsyncValueView(this);
    _body->setObjectName(u"distributionEditorBody"_s);
    _body->setSpinnerColor(ui::color::brandGreen);
    _body->setLoadingText(u"Préparation de la distribution..."_s);
    _body->setErrorPrefix(QString());
    _body->setErrorIcon(u"error"_s);
    // The state goes back to loading first, so that the spinner replaces the error before the
    // queued attempt runs.
    _body->setOnRetry([this] {
        isLoading = true;
        errorMessage.reset();
        showState();
        QMetaObject::invokeMethod(this, &DistributionEditorPage::_initializeEditor, Qt::QueuedConnection);
    });
    column->addWidget(_body, 1);
    showState();
    // After the first frame, as a reopening is described: the spinner shows before the draft is touched.
    QMetaObject::invokeMethod(this, &DistributionEditorPage::_initializeEditor, Qt::QueuedConnection);
}

void DistributionEditorPage::showState()
{
    // isLoading wins over a message; the general text covers a failure that left none.
    if (isLoading)
        _body->showLoading();
    else
        _body->showError(errorMessage.value_or(u"Impossible de préparer la modification."_s));
}

void DistributionEditorPage::_initializeEditor()
{
    try {
        const QList<Customer> customers = distributionDraftProvider().reopen(_distribution);
        // Thrown to take the same way out as an exception from reopen(): the handler below shows
        // the text.
        if (customers.isEmpty())
            throw std::runtime_error("Aucun client associé à cette distribution.");

        isLoading = false;
        // Must precede the use of *shipment.id below. The draft is already reopened at this point,
        // and a retry reopens it again.
        if (!_distribution.shipment || !_distribution.shipment->id) {
            errorMessage = u"Le chargement associé à cette distribution est introuvable."_s;
            showState();
            return;
        }
        // The loaded shipment list is the fresher record; while it loads, failed or lacks the shipment, the
        // distribution's own copy still offers the chooser its lines.
        Shipment shipment = *_distribution.shipment;
        const auto &loaded = singleShipmentProvider(*shipment.id).state();
        if (loaded.hasData() && loaded.value())
            shipment = *loaded.value();
        auto *stack = ui::NavigationStack::of(this);
        if (!stack)
            return;
        // The last step, so nothing here touches the page after its place is given away.
        stack->replaceTop(
            new AddDistributionLinePage(AddDistributionLinePage::Mode::Sync, shipment, customers, _distribution));
    } catch (const std::exception &e) {
        // Cleared first, or showState() would keep the spinner and hide the message.
        isLoading = false;
        errorMessage = QString::fromUtf8(e.what());
        showState();
    }
}
