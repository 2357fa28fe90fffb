#pragma once
// The frame of the quick-entry sheets (a driver, a vehicle, a customer, an article): a column with 20 pixels
// of margin under the sheet's handle, the bold title, and the full-width brand-green "Enregistrer" button that
// shows a spinner and "Enregistrement..." while it saves.

#include <QString>

class QVBoxLayout;
class QWidget;

namespace ui {
class Button;
}

/** Lays the sheet out as a column that starts with the title and a gap of 20; the fields and the button follow. */
QVBoxLayout *quickSheetColumn(QWidget *sheet, const QString &title);

/** The save button, 48 high, corners of radius 12, a white check before "Enregistrer". */
ui::Button *quickSheetButton(QWidget *sheet, const QString &text = QStringLiteral("Enregistrer"));
