#pragma once
// Screenshots for a person to look at: a widget grabbed and written as PNG under the build folder.

#include <QString>

class QWidget;

/// Grabs the widget and writes it to "screenshots/<name>.png" in the build folder; gives the file's path, or an
/// empty text when it could not be written.
QString saveScreenshot(QWidget &widget, const QString &name);
