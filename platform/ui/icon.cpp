#include "platform/ui/icon.h"

#include "platform/ui/theme.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

namespace ui {

namespace {

struct IconFont
{
    bool attempted = false;
    QString family;
    // Glyph index of every name asked for so far; 0 for a name the font does not know (already warned about).
    QHash<QString, quint32> glyphs;
};

IconFont &iconFont()
{
    static IconFont state;
    return state;
}

QFont iconQFont(int pixelSize)
{
    QFont font(iconFont().family);
    font.setPixelSize(pixelSize);
    // A fallback font would draw the letters of an unknown name instead of leaving the icon blank.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// The font shapes an icon's name into one glyph through its ligatures; anything else means it has no such icon.
quint32 shapeName(const QString &name)
{
    QTextLayout layout(name, iconQFont(24));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1)
        return 0;
    const QRawFont raw = runs.first().rawFont();
    const quint32 glyph = runs.first().glyphIndexes().first();
    // A single letter shapes to its own glyph, which this font leaves empty.
    if (raw.familyName() != iconFont().family || raw.boundingRect(glyph).isEmpty())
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
    const quint32 glyph = shapeName(name);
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
    QRawFont raw = QRawFont::fromFont(iconQFont(24));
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
        if (!QFileInfo::exists(file))
            continue;
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id >= 0 && !families.isEmpty()) {
            state.family = families.first();
            return true;
        }
    }
    qWarning("ui: no icon font could be loaded from %s; icons are left blank",
        qUtf8Printable(files.join(QStringLiteral(", "))));
    return false;
}

QString iconFontFamily()
{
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

} // namespace ui
