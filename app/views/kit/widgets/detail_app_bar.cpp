/*
 * Builds the detail pages' title bar as one widget, with the back button wired by its own class
 * and nothing left for the page to connect.
 */
#include "app/views/kit/widgets/detail_app_bar.h"

#include "app/views/kit/widgets/back_button_widget.h"
#include "platform/ui/kit.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

using namespace Qt::StringLiterals;

QWidget *detailAppBar(const QString &text, QWidget *parent)
{
    auto *appBar = new QWidget(parent);
    ui::fillBackground(appBar, ui::color::white);
    auto *barRow = new QHBoxLayout(appBar);
    barRow->setContentsMargins(8, 8, 8, 8);
    auto *back = new BackButtonWidget(appBar);
    barRow->addWidget(back);
    auto *title = new QLabel(text, appBar);
    title->setFont(ui::font(17, QFont::DemiBold));
    ui::setTone(title, ui::Tone::Ink);
    title->setAlignment(Qt::AlignCenter);
    // The stretch gives the title all the width that the button and the end spacing leave, and its
    // text is centred within that.
    barRow->addWidget(title, 1);
    // As wide as the back button, so the title stands in the middle of the bar.
    barRow->addSpacing(back->sizeHint().width());
    return appBar;
}
