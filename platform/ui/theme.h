#pragma once
// The look every screen shares: the named colours, radii, borders and text styles, fonts by logical pixel size,
// and the light palette and the one style sheet that the application applies once at start.

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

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

// The quiet greys of surfaces and lines.
/** The line around white cards. */
inline constexpr QColor cardBorder = detail::fromArgb(0xFFE6E6E3);
/** The thin line between the rows of a card. */
inline constexpr QColor divider = detail::fromArgb(0xFFE6E6E3);
/** The line between list rows, and a field's line once it has a value. */
inline constexpr QColor lightLine = detail::fromArgb(0xFFEEEEEE);
/** The fill of numeric total fields. */
inline constexpr QColor fieldFill = detail::fromArgb(0xFFEEEEEE);
/** The fill of the small square icon buttons of top bars. */
inline constexpr QColor iconButtonFill = detail::fromArgb(0xFFF5F5F5);
/** The fill of the small squares that hold an icon beside a row's text. */
inline constexpr QColor iconTileFill = detail::fromArgb(0xFFF1F2F0);
/** The handle bar at the top of a bottom sheet. */
inline constexpr QColor handle = detail::fromArgb(0xFFD5D7D5);
/** The line between the navigation rail and the page. */
inline constexpr QColor railDivider = detail::fromArgb(0xFFE2E3E0);
/** The light washes behind the "Actif" and "Inactif" pills. */
inline constexpr QColor lightGreen = detail::fromArgb(0xFFEAF3DE);
inline constexpr QColor lightRed = detail::fromArgb(0xFFFCEBEB);
/** The light teal panel that lists what an export holds. */
inline constexpr QColor tealWash = detail::fromArgb(0xFFE1F5EE);
/** The line around the white name chips. */
inline constexpr QColor chipBorder = detail::fromArgb(0xFFE0E0DE);
/** The line around the boxed entry fields laid inside a card. */
inline constexpr QColor fieldBorder = detail::fromArgb(0xFFDADAD6);
/** The ring around the widget that has the keyboard focus. */
inline constexpr QColor focusRing = detail::fromArgb(0xFF0F6E56);
/** The fill of the entry fields of the payment and expense forms. */
inline constexpr QColor inputFill = detail::fromArgb(0xFFF2F2EF);
/** The border of a quiet choice card under the pointer. */
inline constexpr QColor hoverBorder = detail::fromArgb(0xFFC9CCC8);
/** The washes of a pressed and a hovered row of the finances list, and the line between its rows. */
inline constexpr QColor rowPressed = detail::fromArgb(0xFFEEF0ED);
inline constexpr QColor rowHover = detail::fromArgb(0xFFF6F7F5);
inline constexpr QColor rowLine = detail::fromArgb(0xFFEEEFEC);
/** The chevron at the end of a row. */
inline constexpr QColor chevron = detail::fromArgb(0xFFA8ACA9);
/** The large icon of an empty state that stays in the background. */
inline constexpr QColor faintIcon = detail::fromArgb(0xFFB4B8B5);
/** A payment between none and all on the finances list: partly paid. */
inline constexpr QColor partlyPaid = detail::fromArgb(0xFFD9730D);
/** The indicator of the selected tab of the navigation, and the spinners drawn in orange. */
inline constexpr QColor orange = detail::fromArgb(0xFFFF9800);
/** The plain message bar: its light text on a dark grey strip. */
inline constexpr QColor messageBarText = detail::fromArgb(0xFFF4EFF4);
inline constexpr QColor messageBarFill = detail::fromArgb(0xFF313033);
} // namespace color

/// The corner radii, in logical pixels.
namespace radius {
/** Cards of the dashboard, the account and the finances. */
inline constexpr int card = 16;
/** The denser cards of the detail pages. */
inline constexpr int compactCard = 14;
/** Fields, pills and the small icon squares. */
inline constexpr int field = 10;
/** Buttons and icon buttons. */
inline constexpr int button = 12;
/** The top corners of bottom sheets. */
inline constexpr int sheet = 20;
/** The keyboard focus ring. */
inline constexpr int focusRing = 8;
} // namespace radius

/// The widths of lines, in logical pixels.
namespace border {
inline constexpr int card = 1;
inline constexpr int divider = 1;
inline constexpr int focusRing = 2;
} // namespace border

/// The height of an entry box, in logical pixels: no field a user types in or chooses from is lower, whatever
/// the layout around it (a card's fields, a table's cells, a sheet's amounts).
inline constexpr int fieldHeight = 40;
/// The room above and below a field open in a table's cell, whose rows are a field's height and that room.
inline constexpr int tableCellMargin = 6;
inline constexpr int tableRowHeight = fieldHeight + 2 * tableCellMargin;

/// The strength of a main button's colour while it cannot be pressed: the same green, paler, with its white text.
inline constexpr qreal disabledOpacity = 0.25;
/** The fill of a filled button that cannot be pressed: its colour at disabledOpacity. */
QColor disabledFill(const QColor &color);

/// The arrow at the end of every drop-down: the icon font's chevron in the quiet grey.
inline constexpr QColor dropDownArrowColor = color::grey;
QString dropDownArrowIcon();
/** The width kept free at the end of a drop-down for its arrow. */
inline constexpr int dropDownArrowWidth = 36;
/** Gives a widget that opens a choice (a combo box, a choice button) the theme's arrow at its end, as a child
    named "dropDownArrow" that follows its size and lets presses through. Every combo box gets it as the application
    polishes it; a button that opens a choice list asks for it. */
void addDropDownArrow(QWidget *dropDown);

/// Marks a widget as the box a user sees of a field (a decorated field around its line edit): the message bars
/// keep clear of the whole box, not only of the text inside it.
void markFieldBox(QWidget *box);
bool isFieldBox(const QWidget *widget);

/// A text style: a size in logical pixels and a weight.
struct TextStyle
{
    int pixelSize;
    QFont::Weight weight = QFont::Normal;
};

/// The text styles the screens share.
namespace textStyle {
inline constexpr TextStyle pageTitle {22, QFont::Bold};
inline constexpr TextStyle sheetTitle {18, QFont::Bold};
inline constexpr TextStyle sectionTitle {16, QFont::Bold};
inline constexpr TextStyle emphasis {15, QFont::DemiBold};
inline constexpr TextStyle body {14};
inline constexpr TextStyle label {13};
inline constexpr TextStyle value {13, QFont::DemiBold};
inline constexpr TextStyle small {12};
inline constexpr TextStyle caption {11};
} // namespace textStyle

/// The colours a label's text can take from the style sheet (the dynamic property "tone").
enum class Tone { Ink, Grey, BrandGreen, Green, Amber, Orange, Red, Blue, White };

/** The theme's colour of a tone. */
QColor toneColor(Tone tone);
/** The tone whose colour this is, or none for a colour outside the theme's tones. */
std::optional<Tone> toneOf(const QColor &color);
/** The name of the tone in the style sheet ("ink", "grey", "brandGreen", ...). */
QString toneName(Tone tone);

/// The colour at an opacity between 0 and 1 (0.1 gives alpha 26 of 255, rounded to the nearest step).
QColor withAlpha(const QColor &color, qreal opacity);

/// Has the widget paint its whole area in the colour beneath its children.
void fillBackground(QWidget *widget, const QColor &color);
/// Has a list or scroll area paint its viewport in the colour (the page's own, so the list looks transparent).
void fillViewport(QWidget *scrollArea, const QColor &color);

/// The application's font at a size in logical pixels and a weight.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
/// The application's font in a text style.
QFont font(TextStyle style);

/// The size in logical pixels of the application's ordinary text.
inline constexpr int defaultFontPixelSize = 14;

/// The application's one style sheet, built from the tokens above. Its selectors are the dynamic properties
/// that the kit's components carry: "kit" (card, divider, iconTile, pill, totalField, ...) and "tone".
QString applicationStyleSheet();

/// Has a widget take its look from the style sheet again after one of its dynamic properties changed.
void repolish(QWidget *widget);

/// Applies the look to the whole application: the Fusion style (so that the palette is honoured
/// on every platform), a light palette with ink text, the ordinary font, the application style sheet, the looks
/// no style sheet can give (every combo box's arrow and list, no selection shown in a field without the focus)
/// and the keyboard of a desktop program (ui::installKeyboard). The icon font is loaded by the first icon, not here.
/// Only the first call does anything, so that a later palette or font change made by the application is kept.
void applyTheme(QApplication &application);

} // namespace ui
