#pragma once
// The top bar of a pushed page (the back button, the bold title, then the page's actions at the end), and the
// search bar under it.

#include <QList>
#include <QMargins>
#include <QString>

class QWidget;

namespace ui {
class SearchField;
}

/** A white bar: the back button, the title (20, bold, ink, named "pageTitle") taking the room left, then the
    actions in order, 8 apart. */
QWidget *pageTitleBar(const QString &title, const QList<QWidget *> &actions, const QMargins &margins = {8, 10, 16, 10});

/** The search field across the page (named "searchField", with the placeholder) inside these margins; gives the
    bar, the field through field. */
QWidget *searchBar(const QString &placeholder, const QMargins &margins, ui::SearchField **field);
