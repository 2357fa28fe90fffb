/*
 * Sets up a flat 40 by 40 arrow button that goes back in the navigation when clicked, so a page
 * only has to place it in its bar.
 */
#include "app/views/kit/widgets/back_button_widget.h"

#include "platform/ui/icon.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"

BackButtonWidget::BackButtonWidget(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("backButton"));
    setIcon(ui::icon(QStringLiteral("arrow_back"), ui::color::black, 24));
    setIconSize(QSize(24, 24));
    setFixedSize(40, 40);
    // Without auto-raise the button would draw a raised frame at rest.
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Retour"));
    setProperty("kit", QStringLiteral("backButton"));
    connect(this, &QToolButton::clicked, this, [this] { ui::goBack(this); });
}
