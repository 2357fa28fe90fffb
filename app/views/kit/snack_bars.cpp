/*
 * Builds the message bars that screens show for an outcome, and hands them to the host found from
 * a widget. The kind picks a colour and the shade decides whether it goes to the text or the
 * background; the builders put both into a bar, which showSnackBar then passes on.
 */
#include "app/views/kit/snack_bars.h"

#include "platform/ui/theme.h"

#include <QWidget>

#include <algorithm>

namespace {

QColor kindColor(BarKind kind)
{
    switch (kind) {
    case BarKind::Failure:
        return ui::color::red;
    case BarKind::Success:
        return ui::color::green;
    case BarKind::Information:
        break;
    }
    return ui::color::amber;
}

} // namespace

// The counterpart of barBackground: the kind's colour must land in exactly one of the two, or text
// and background would match. Failure gives red text OnBlack, but white text on red when Filled.
QColor barTextColor(BarKind kind, BarShade shade)
{
    switch (shade) {
    case BarShade::OnBlack:
    case BarShade::OnWhite:
        return kindColor(kind);
    case BarShade::Filled:
        return ui::color::white;
    case BarShade::FilledDark:
        break;
    }
    return ui::color::black;
}

QColor barBackground(BarKind kind, BarShade shade)
{
    switch (shade) {
    case BarShade::OnBlack:
        return ui::color::black;
    case BarShade::OnWhite:
        return ui::color::white;
    case BarShade::Filled:
    case BarShade::FilledDark:
        break;
    }
    return kindColor(kind);
}

ui::MessageBar simpleSnackBarMethod(const QString &message, BarKind kind, BarShade shade)
{
    ui::MessageBar bar;
    bar.text = message;
    bar.textColor = barTextColor(kind, shade);
    bar.background = barBackground(kind, shade);
    bar.floating = true;
    bar.margins = QMargins(20, 5, 20, 10);
    bar.cornerRadius = 10;
    return bar;
}

ui::MessageBar plainSnackBar(const QString &message, BarKind kind)
{
    ui::MessageBar bar;
    bar.text = message;
    bar.textColor = barTextColor(kind, BarShade::Filled);
    bar.background = barBackground(kind, BarShade::Filled);
    bar.floating = false;
    return bar;
}

// Sets no colours or placement, so the bar keeps the defaults of ui::MessageBar, unlike the
// overload that takes a kind.
ui::MessageBar plainSnackBar(const QString &message)
{
    ui::MessageBar bar;
    bar.text = message;
    return bar;
}

ui::MessageBar snackBarMethod(const QString &message)
{
    ui::MessageBar bar;
    bar.title = QStringLiteral("Important");
    bar.titleColor = ui::color::white;
    bar.titlePixelSize = 16;
    bar.text = message;
    bar.textColor = ui::color::white;
    bar.textWeight = QFont::Light;
    bar.background = ui::color::black;
    bar.floating = true;
    bar.cornerRadius = 12;
    // The bottom edge 230 pixels below the window's top; a window lower than that keeps the bar at its bottom
    // rather than pushing it above the window.
    bar.marginsForSize = [](QSize size) {
        // A window 800 high gets a bottom margin of 570, which leaves the bar's edge at 230; one
        // 200 high would give -30, raised to 0.
        return QMargins(10, 0, 10, std::max(0, size.height() - 230));
    };
    bar.closeButtonColor = ui::color::red;
    bar.swipe = ui::MessageBar::Swipe::Up;
    return bar;
}

void showSnackBar(QWidget *context, ui::MessageBar bar)
{
    // Without a context there is no host to look up, so the bar is dropped silently.
    if (context)
        ui::MessageBarHost::of(context)->show(std::move(bar));
}

void showSnackBar(QWidget *context, ui::MessageBar bar, std::chrono::milliseconds duration)
{
    // Replaces whatever duration the bar already carried, then takes the common path with its null
    // check.
    bar.duration = duration;
    showSnackBar(context, std::move(bar));
}
