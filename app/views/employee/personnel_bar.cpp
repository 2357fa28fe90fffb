/*
 * Builds the bar without a parent, so the caller must place it; the row layout makes the bar the
 * parent of the widgets added, actions included.
 */
#include "app/views/employee/personnel_bar.h"

#include "app/views/kit/kit.h"

#include <QHBoxLayout>

QWidget *personnelBar(const QString &title, bool centred, const QList<QWidget *> &actions)
{
    auto *bar = new QWidget;
    ui::fillBackground(bar, ui::color::white);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(new BackButtonWidget);
    auto *heading = ui::text(title, 18, QFont::Bold, ui::Tone::Ink);
    heading->setObjectName(QStringLiteral("pageTitle"));
    if (centred)
        heading->setAlignment(Qt::AlignCenter);
    // Takes the free width, which pushes the actions to the end.
    row->addWidget(heading, 1);
    for (QWidget *action : actions)
        row->addWidget(action);
    return bar;
}
