#pragma once
// The message bars through which the screens report a result: the simple floating bar near the bottom of the
// page, and the titled "Important" bar placed near the top of the window. A screen builds one and hands it to
// its window's host: ui::MessageBarHost::of(this)->show(simpleSnackBarMethod(text, ui::color::green,
// ui::color::black)).

#include "platform/ui/message_bar.h"

#include <QColor>
#include <QString>

/** The message alone in the text colour on the background, floating 20 pixels from the sides, 5 above and 10
    below, with corners of radius 10, for the host's default display time. */
ui::MessageBar simpleSnackBarMethod(const QString &message, const QColor &textColor, const QColor &background);

/** The plain bar: the message alone in white on the background, a strip across the bottom of the window, without
    margins or rounded corners, for the host's default display time. */
ui::MessageBar plainSnackBar(const QString &message, const QColor &background);

/** "Important" over the message, white on black, floating with corners of radius 12, 10 pixels from the sides,
    its bottom edge 230 pixels below the top of the window (at the window's bottom in a window lower than that),
    with a red close button; a swipe upwards dismisses it. */
ui::MessageBar snackBarMethod(const QString &message);

/** Hands the bar to the message-bar host of the widget's window. */
void showSnackBar(QWidget *context, ui::MessageBar bar);
