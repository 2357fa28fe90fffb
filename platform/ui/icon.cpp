#include "platform/ui/icon.h"

#include "platform/ui/theme.h"

#include <QCoreApplication>
#include <QFile>
#include <QGlyphRun>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRawFont>

#include <hb.h>

#include <algorithm>

namespace ui {

namespace {

// The font is read from its file's bytes and used only through them: HarfBuzz shapes a name by the
// font's ligatures and QRawFont draws the glyph. Nothing goes through the font database, which would
// match the family by name and may open another copy of it (the system's WOFF2 file, decompressed
// at every start) or fall back to a text font.
struct IconFont
{
    bool attempted = false;
    QString family;
    QByteArray data;
    QRawFont raw;
    hb_blob_t *blob = nullptr;
    hb_face_t *face = nullptr;
    hb_font_t *font = nullptr;
    hb_buffer_t *buffer = nullptr;
    // Glyph index of every name asked for so far; 0 for a name the font does not know (already warned about).
    QHash<QString, quint32> glyphs;

    ~IconFont()
    {
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
};

IconFont &iconFont()
{
    static IconFont state;
    return state;
}

bool useFontData(IconFont &state, QByteArray data)
{
    QRawFont raw(data, 24);
    if (!raw.isValid() || raw.familyName().isEmpty())
        return false;
    state.data = std::move(data);
    state.raw = raw;
    state.family = raw.familyName();
    // The blob reads the bytes kept in the state, which live as long as it.
    state.blob = hb_blob_create(
        state.data.constData(), unsigned(state.data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    state.face = hb_face_create(state.blob, 0);
    state.font = hb_font_create(state.face);
    state.buffer = hb_buffer_create();
    return true;
}

// The font shapes an icon's name into one glyph through its ligatures; anything else means it has no such icon.
quint32 shapeName(IconFont &state, const QString &name)
{
    hb_buffer_clear_contents(state.buffer);
    hb_buffer_add_utf16(
        state.buffer, reinterpret_cast<const uint16_t *>(name.utf16()), int(name.size()), 0, int(name.size()));
    hb_buffer_set_direction(state.buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(state.buffer, HB_SCRIPT_LATIN);
    hb_buffer_set_language(state.buffer, hb_language_from_string("en", -1));
    hb_shape(state.font, state.buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t *glyphs = hb_buffer_get_glyph_infos(state.buffer, &count);
    if (count != 1)
        return 0;
    const quint32 glyph = glyphs[0].codepoint;
    // A single letter shapes to its own glyph, which this font leaves empty.
    if (glyph == 0 || state.raw.boundingRect(glyph).isEmpty())
        return 0;
    return glyph;
}

quint32 glyphFor(const QString &name)
{
    if (!loadIconFont())
        return 0;
    IconFont &state = iconFont();
    const auto found = state.glyphs.constFind(name);
    if (found != state.glyphs.cend())
        return *found;
    const quint32 glyph = shapeName(state, name);
    if (glyph == 0)
        qWarning("ui: the icon font has no icon named \"%s\"", qUtf8Printable(name));
    state.glyphs.insert(name, glyph);
    return glyph;
}

void drawGlyph(QPainter &painter, const QRectF &rect, quint32 glyph, const QColor &color)
{
    const qreal side = std::min(rect.width(), rect.height());
    if (glyph == 0 || side <= 0)
        return;
    QRawFont raw = iconFont().raw;
    raw.setPixelSize(side);
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    // The icons are drawn on the font's em square: centre the line box (ascent and descent) in the rect.
    const qreal baseline = rect.center().y() - (raw.ascent() + raw.descent()) / 2 + raw.ascent();
    painter.save();
    painter.setPen(color);
    painter.drawGlyphRun(QPointF(rect.center().x() - side / 2, baseline), run);
    painter.restore();
}

/// Draws the glyph afresh at every size asked for, so the icon is sharp at any scale.
class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(const QString &name, quint32 glyph, const QColor &color, int size)
        : _name(name), _glyph(glyph), _color(color), _size(size)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QColor color = mode == QIcon::Disabled ? withAlpha(_color, _color.alphaF() * 0.38) : _color;
        drawGlyph(*painter, rect, _glyph, color);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(_size, _size)}; }
    QString iconName() override { return _name; }
    QString key() const override { return QStringLiteral("ui.glyph"); }
    QIconEngine *clone() const override { return new GlyphIconEngine(*this); }

private:
    QString _name;
    quint32 _glyph;
    QColor _color;
    int _size;
};

} // namespace

QStringList iconFontFiles()
{
    return {
        QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/MaterialIcons-Regular.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"),
    };
}

bool loadIconFont(const QStringList &files)
{
    IconFont &state = iconFont();
    if (state.attempted)
        return !state.family.isEmpty();
    state.attempted = true;
    for (const QString &file : files) {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly) && useFontData(state, in.readAll()))
            return true;
    }
    qWarning("ui: no icon font could be loaded from %s; icons are left blank",
        qUtf8Printable(files.join(QStringLiteral(", "))));
    return false;
}

QString iconFontFamily()
{
    loadIconFont();
    return iconFont().family;
}

bool hasIcon(const QString &name)
{
    return glyphFor(name) != 0;
}

QIcon icon(const QString &name, const QColor &color, int size)
{
    const quint32 glyph = glyphFor(name);
    if (glyph == 0)
        return {};
    return QIcon(new GlyphIconEngine(name, glyph, color, size));
}

QPixmap iconPixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawGlyph(painter, QRectF(0, 0, size, size), glyphFor(name), color);
    return pixmap;
}

void drawIcon(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    drawGlyph(painter, rect, glyphFor(name), color);
}

void drawIconDisc(
    QPainter &painter, const QRectF &disc, const QString &name, const QColor &color, qreal inset, qreal fillAlpha)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(color, fillAlpha));
    painter.drawEllipse(disc);
    drawIcon(painter, disc.adjusted(inset, inset, -inset, -inset), name, color);
}

IconDiscImage::IconDiscImage(const QString &name, const QColor &color, int diameter, qreal inset, qreal fillAlpha)
    : _name(name), _color(color), _diameter(diameter), _inset(inset), _fillAlpha(fillAlpha)
{ }

void IconDiscImage::draw(QPainter &painter, const QPointF &topLeft) const
{
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (_image.isNull() || _image.devicePixelRatio() != pixelRatio) {
        QPixmap image(QSize(_diameter, _diameter) * pixelRatio);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(Qt::transparent);
        QPainter onImage(&image);
        onImage.setRenderHint(QPainter::Antialiasing);
        drawIconDisc(onImage, QRectF(0, 0, _diameter, _diameter), _name, _color, _inset, _fillAlpha);
        onImage.end();
        _image = image;
    }
    painter.drawPixmap(topLeft, _image);
}

} // namespace ui
