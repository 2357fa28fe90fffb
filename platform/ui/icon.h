#pragma once
// Icons drawn by name from the Material Design icon font ("home", "local_shipping", ...): as a QIcon for
// buttons, as a pixmap, or straight onto a painter for delegates that paint list rows.
//
// The font turns an icon's name into its glyph by a ligature, so any name the font knows can be used. An unknown
// name, or a missing font, gives a blank icon and one warning.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

namespace ui {

/// The files the icon font is looked for in, in this order: "fonts/MaterialIcons-Regular.ttf" beside the
/// program (how it ships on Windows), then the file of Debian's fonts-material-design-icons-iconfont.
QStringList iconFontFiles();

/// Loads the icon font from the first of the files that loads. Only the first call looks, whether it is made here
/// or by the first icon asked for; later calls give its result. Warns once when no file loads.
bool loadIconFont(const QStringList &files = iconFontFiles());

/// The family name of the icon font (it loads the font if nobody has yet); empty when none loads.
QString iconFontFamily();

/// Whether the font has an icon of this name (it loads the font if nobody has yet). Warns once per unknown name.
bool hasIcon(const QString &name);

/// The icon in one colour, drawn sharp at whatever size and pixel ratio it is shown; size is the size it
/// prefers, in logical pixels. Disabled, it is drawn at 38 % opacity. A null icon for an unknown name.
QIcon icon(const QString &name, const QColor &color, int size = 24);

/// The icon as a square pixmap of size logical pixels at the given device pixel ratio; transparent for an
/// unknown name.
QPixmap iconPixmap(const QString &name, const QColor &color, int size = 24, qreal devicePixelRatio = 1.0);

/// Paints the icon centred in rect, as large as the rect's shorter side. Paints nothing for an unknown name.
void drawIcon(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);

/// Paints a disc of the colour at fillAlpha of its opacity (a tenth unless said) over disc, with the icon in the
/// colour inside it, inset by inset on every side (the round badge of a list row). Leaves the painter without a pen.
void drawIconDisc(QPainter &painter, const QRectF &disc, const QString &name, const QColor &color, qreal inset,
    qreal fillAlpha = 0.1);

/// A round badge that every row of a list paints alike, as drawIconDisc paints it: painted once per pixel ratio
/// into a pixmap that each row then copies. A translucent antialiased disc painted row by row has the raster
/// engine hand each disc's spans to its thread pool and wait for them, at every row of every frame.
class IconDiscImage
{
public:
    IconDiscImage(const QString &name, const QColor &color, int diameter, qreal inset, qreal fillAlpha = 0.1);

    /// The badge with its top-left corner at topLeft, at the pixel ratio of the painter's device.
    void draw(QPainter &painter, const QPointF &topLeft) const;

private:
    QString _name;
    QColor _color;
    int _diameter;
    qreal _inset;
    qreal _fillAlpha;
    mutable QPixmap _image;
};

} // namespace ui
