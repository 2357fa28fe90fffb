#pragma once
// The message bars through which the screens report a result: the simple floating bar near the bottom of the
// page, the plain strip along the bottom of the window, and the titled "Important" bar placed near the top of the
// window. A screen builds one by what it reports and hands it to its window's host:
// showSnackBar(this, simpleSnackBarMethod(text, BarKind::Success)).

#include "platform/ui/message_bar.h"

#include <QColor>
#include <QString>

#include <chrono>

/** What a bar reports; its colour comes from it: a failure is red, a success green, an information (something
    that differs or waits) amber. */
enum class BarKind { Failure, Success, Information };

/** Where a floating bar puts its kind's colour. Most screens show it as the text on black; a few name others. */
enum class BarShade {
    /** The kind's colour as the text, on black: red on black, green on black. */
    OnBlack,
    /** The kind's colour as the text, on white: red on white. */
    OnWhite,
    /** White text on the kind's colour: white on red. */
    Filled,
    /** Black text on the kind's colour: black on green, as after a sign-out. */
    FilledDark,
};

/** The text colour of a floating bar of the kind and shade. */
QColor barTextColor(BarKind kind, BarShade shade = BarShade::OnBlack);
/** The background of a floating bar of the kind and shade. */
QColor barBackground(BarKind kind, BarShade shade = BarShade::OnBlack);

/** The message alone, coloured by its kind and shade, floating 20 pixels from the sides, 5 above and 10 below, with
    corners of radius 10, for the host's display time. */
ui::MessageBar simpleSnackBarMethod(const QString &message, BarKind kind, BarShade shade = BarShade::OnBlack);

/** The message alone in white on its kind's colour, a strip across the bottom of the window, without margins or
    rounded corners, for the host's display time. */
ui::MessageBar plainSnackBar(const QString &message, BarKind kind);

/** The plain message bar: the message alone with the message-bar facility's own look (light text on its dark
    strip) and display time, whatever it reports. */
ui::MessageBar plainSnackBar(const QString &message);

/** "Important" over the message, white on black, floating with corners of radius 12, 10 pixels from the sides,
    its bottom edge 230 pixels below the top of the window (at the window's bottom in a window lower than that),
    with a red close button; a swipe upwards dismisses it. */
ui::MessageBar snackBarMethod(const QString &message);

/** Hands the bar to the message-bar host of the widget's window. */
void showSnackBar(QWidget *context, ui::MessageBar bar);

/** The same, the bar shown for `duration` instead of its own display time (the shipment forms' refusals stay 4 s). */
void showSnackBar(QWidget *context, ui::MessageBar bar, std::chrono::milliseconds duration);
