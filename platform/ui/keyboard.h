#pragma once
// The keyboard of a desktop program, for every screen at once: Enter runs the main action of the top sheet, dialog
// or page (the button marked primary), Escape closes the top sheet or dialog and otherwise goes back one page,
// Tab stays within the top sheet or dialog, the widget reached by Tab wears a visible focus ring, and Enter or
// Space opens the current row of a list set up by ui::setUpListView (as a click on it does).
//
//     auto *save = new ui::Button(u"Enregistrer"_s);
//     ui::markPrimary(save);              // Enter in any field of the sheet now presses it

#include <QAbstractButton>

class QApplication;

namespace ui {

/** Marks the button as the main action of the sheet, dialog or page that holds it. */
void markPrimary(QAbstractButton *button, bool primary = true);
bool isPrimary(const QWidget *widget);

/** The shown, enabled primary button of the top sheet or dialog over the widget's window, or, with none open, of
    the page that holds the widget; nullptr when there is none. */
QAbstractButton *primaryAction(const QWidget *inside);

/** Marks an item view whose current row Enter and Space open (ui::setUpListView does it). */
void setOpensRowOnEnter(QWidget *view);

/** Installs the keyboard rules on the application; only the first call does anything (ui::applyTheme calls it). */
void installKeyboard(QApplication &application);

} // namespace ui
