#pragma once
// The row of the drivers and vehicles directories, painted by their delegates.

#include <QRect>
#include <QString>

class QPainter;

/** A directory row in rect: the light-green circle with the icon, the bold title over the grey second line,
    and the "Actif" or "Inactif" pill at the end. */
void paintDirectoryRow(QPainter &painter, const QRect &rect, const QString &iconName, const QString &title,
    const QString &subtitle, bool active);
