#pragma once
// Input that began before what it lands on appeared does nothing there: a sheet, a dialog or a page that appears
// between a press and its release (or between the two clicks of a double click, or while a key repeats) never
// takes that release, that second click or that repeat. A double click on a button whose first click opens a
// sheet so never chooses the row that the second click meets in the sheet, and a held Enter that saved a form
// never presses on in the page that follows.
//
// The kit tells it of every sheet, dialog and page it shows (ui::Overlay, ui::NavigationStack); a screen has
// nothing to do.

class QApplication;
class QWidget;

namespace ui {

/** Notes that the sheet, dialog or page has just appeared (again): input begun before now does nothing in it. */
void noteAppeared(QWidget *surface);

/** Installs the guard on the application (ui::installKeyboard does it); only the first call does anything. */
void installStrayInputGuard(QApplication &application);

} // namespace ui
