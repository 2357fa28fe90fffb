/*
 * Builds the two bars at the top of a pushed page. Both come back without a parent, so the caller
 * must put them in a layout or delete them.
 */
#include "app/views/kit/widgets/page_title_bar.h"

#include "app/views/kit/widgets/back_button_widget.h"
#include "platform/ui/kit.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QWidget *pageTitleBar(const QString &title, const QList<QWidget *> &actions, const QMargins &margins)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("appBar"));
    ui::fillBackground(bar, ui::color::white);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(margins);
    row->setSpacing(8);
    row->addWidget(new BackButtonWidget(bar));
    QLabel *heading = ui::text(title, 20, QFont::Bold, ui::Tone::Ink, bar);
    heading->setObjectName(QStringLiteral("pageTitle"));
    row->addWidget(heading, 1);
    // Adding an action makes it a child of the bar, which then deletes it; an action can therefore
    // not be shared between bars.
    for (QWidget *action : actions)
        row->addWidget(action);
    return bar;
}

QWidget *searchBar(const QString &placeholder, const QMargins &margins, ui::SearchField **field)
{
    auto *bar = new QWidget;
    auto *row = new QVBoxLayout(bar);
    row->setContentsMargins(margins);
    auto *search = new ui::SearchField(placeholder, bar);
    search->setObjectName(QStringLiteral("searchField"));
    row->addWidget(search);
    // The caller may pass null when it has no use for the field.
    if (field)
        *field = search;
    return bar;
}
