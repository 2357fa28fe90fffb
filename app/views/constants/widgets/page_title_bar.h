#pragma once
// The top bar of a pushed page: the back button, the bold title, then the page's actions at the end.

#include <QList>
#include <QMargins>
#include <QString>

class QWidget;

/** A white bar: the back button, the title (20, bold, ink, named "pageTitle") taking the room left, then the
    actions in order, 8 apart. */
QWidget *pageTitleBar(const QString &title, const QList<QWidget *> &actions, const QMargins &margins = {8, 10, 16, 10});
