#pragma once
// The white bar of the personnel and expense pages: the back button, the title, and the page's actions.

#include <QList>
#include <QString>

class QWidget;

/** The bar: the back button, the title in bold (named "pageTitle"), centred across the bar or at its start, and
    the actions at its end, in order. */
QWidget *personnelBar(const QString &title, bool centred, const QList<QWidget *> &actions = {});
