#pragma once
// The keyboard of a desktop program, for every form at once. A form is the content of the sheet or dialog on top,
// else the page of the navigation stack that holds the focus; its fields are what the user types in (line edits,
// spin boxes, drop-downs and text boxes, but no search field), taken in reading order: row by row, each row left
// to right, as they stand on screen.
//
// - In a form of more than two fields (or whose fields stand in the rows of a list), Enter in a field moves to the
//   next field and, after the last, to the main button (the button marked primary); it never presses the main
//   button from a field. In a form of one or two fields Enter saves, unless a later field is still empty, where it
//   goes first.
// - Enter or Space on a focused button presses it; Ctrl+Enter presses the main button from anywhere in the form.
// - Tab and Shift+Tab go round the form in the same reading order, and never behind the scrim of an open sheet or
//   dialog; the widget reached by the keyboard wears a visible focus ring.
// - Escape closes the top sheet or dialog and otherwise goes back one page; Enter or Space opens the current row of
//   a list set up by ui::setUpListView, as a click on it does.
// - A widget disabled or hidden while it has the focus (a save that runs) never hands it on to the next button: a
//   kit button keeps it, anything else gives it to its form.
//
//     auto *save = new ui::Button(u"Enregistrer"_s);
//     ui::markPrimary(save);              // Enter in the sheet's one field, or Ctrl+Enter in any, now presses it

#include <QAbstractButton>
#include <QList>

class QApplication;

namespace ui {

/** Marks the button as the main action of the sheet, dialog or page that holds it. */
void markPrimary(QAbstractButton *button, bool primary = true);
bool isPrimary(const QWidget *widget);

/** The shown, enabled primary button of the top sheet or dialog over the widget's window, or, with none open, of
    the page that holds the widget; nullptr when there is none. */
QAbstractButton *primaryAction(const QWidget *inside);

/** The same button shown, enabled or not: what a bar must leave clear even while the form is not yet valid. */
QAbstractButton *mainButton(const QWidget *inside);

/** The form the widget belongs to: the content of the sheet or dialog on top of its window, else the page of the
    navigation stack that holds it, else its window. */
QWidget *formOf(const QWidget *inside);

/** Whether the widget is a field a user fills: an editable line edit (not a search field), spin box or text box, or
    a drop-down. */
bool isField(const QWidget *widget);

/** The shown, enabled fields of the form, in reading order. */
QList<QWidget *> fieldsOf(const QWidget *form);

/** The widgets Tab reaches in the form (its sheet's panel, for a sheet's content), in reading order; the widgets of
    a list or a scrolled area stand together where the list or area stands. */
QList<QWidget *> tabStopsOf(const QWidget *form);

/** Whether Enter in a field of the form goes on to the next field: it has more than two fields, or fields in the
    rows of a list, unless a screen said otherwise. */
bool entersMoveToNextField(const QWidget *form);

/** For a form whose rows come with its record, so that a record of one row would pass for a short form that
    saves on Enter: says once for all whether Enter moves to the next field. */
void setEnterMovesToNextField(QWidget *form, bool moves = true);

/** Gives the focus to the form's first field when the form is one to type in (it holds a field other than a search
    field); false, and nothing changes, otherwise. */
bool focusFirstField(QWidget *form);

/** Marks an item view whose current row Enter and Space open (ui::setUpListView does it). */
void setOpensRowOnEnter(QWidget *view);

/** Installs the keyboard rules and the guard against stray input (ui::noteAppeared) on the application; only the
    first call does anything (ui::applyTheme calls it). */
void installKeyboard(QApplication &application);

} // namespace ui
