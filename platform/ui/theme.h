#pragma once
// The look every screen shares: the named colours, fonts by logical pixel size, and the light palette
// that the application applies once at start.

#include <QColor>
#include <QFont>

class QApplication;
class QWidget;

namespace ui {

namespace detail {
constexpr QColor fromArgb(quint32 argb)
{
    return QColor(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24));
}
} // namespace detail

/// The colours of the UI layer. What each one means is up to the screens; they keep to these names.
namespace color {
inline constexpr QColor brandGreen = detail::fromArgb(0xFF0F6E56);
inline constexpr QColor green = detail::fromArgb(0xFF3B6D11);
inline constexpr QColor amber = detail::fromArgb(0xFF854F0B);
inline constexpr QColor red = detail::fromArgb(0xFFA32D2D);
inline constexpr QColor blue = detail::fromArgb(0xFF185FA5);
inline constexpr QColor grey = detail::fromArgb(0xFF6B6F6C);
inline constexpr QColor ink = detail::fromArgb(0xFF1F2421);
inline constexpr QColor background = detail::fromArgb(0xFFF7F7F5);
inline constexpr QColor white = detail::fromArgb(0xFFFFFFFF);
inline constexpr QColor black = detail::fromArgb(0xFF000000);
} // namespace color

/// The colour at an opacity between 0 and 1 (0.1 gives alpha 26 of 255, rounded to the nearest step).
QColor withAlpha(const QColor &color, qreal opacity);

/// Has the widget paint its whole area in the colour beneath its children.
void fillBackground(QWidget *widget, const QColor &color);

/// The application's font at a size in logical pixels and a weight.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

/// The size in logical pixels of the application's ordinary text.
inline constexpr int defaultFontPixelSize = 14;

/// Applies the look to the whole application: the icon font, the Fusion style (so that the palette is honoured
/// on every platform), a light palette with ink text and the ordinary font. Only the first call does anything,
/// so that a later palette or font change made by the application is kept.
void applyTheme(QApplication &application);

} // namespace ui
