/*
 * Renders a widget into a PNG in the "screenshots" folder next to the program's own folder.
 */
#include "support/screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

QString saveScreenshot(QWidget &widget, const QString &name)
{
    // Every test program lives in <build>/bin.
    QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    // Also succeeds when the folder is already there.
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    // Resolves the ".." so that the caller gets a plain path.
    const QString path = QDir::cleanPath(folder.filePath(name + QStringLiteral(".png")));
    if (!widget.grab().save(path, "PNG"))
        return {};
    return path;
}
