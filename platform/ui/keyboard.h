#pragma once
// The keyboard of a desktop program, for every screen at once: Enter runs the main action of the top sheet, dialog
// or page (the button marked primary), Escape closes the top sheet or dialog and otherwise goes back one page,
// Tab stays within the top sheet or dialog, the widget reached by Tab wears a visible focus ring, and Enter or
// Space opens the current row of a list set up by ui::setUpListView (as a click on it does). In an editor whose fields
// stand in several rows (the lines of a distribution, of a cart), Enter in a field moves to the next field instead:
// the editor's main button is pressed by a click, or by Enter once the focus is on it.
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

/** Marks a page or sheet whose fields stand in several rows: Enter in one of its fields moves the focus to the next
    field, after the last one to its main button, and never presses the main button from a field; Enter on a button
    presses that button. A one-purpose sheet is not marked: Enter in any of its fields saves it. */
void setEnterMovesToNextField(QWidget *editor, bool moves = true);
bool entersMoveToNextField(const QWidget *editor);

/** Marks an item view whose current row Enter and Space open (ui::setUpListView does it). */
void setOpensRowOnEnter(QWidget *view);

/** Installs the keyboard rules on the application; only the first call does anything (ui::applyTheme calls it). */
void installKeyboard(QApplication &application);

} // namespace ui
