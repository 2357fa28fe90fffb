#pragma once
// The lines of text a list's delegate draws again at every frame of a scroll: each one cut to its width and laid out
// once, then kept while it goes on being drawn, so that a repaint only draws its glyphs.

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

class QPainter;
class QRectF;

namespace ui {

/** Draws lines as QPainter::drawText does, keeping what it laid out. The lines drawn most lately are kept (at most
    twice `capacity` of them); one that is not drawn for a while is laid out again when it comes back. */
class LineCache
{
public:
    explicit LineCache(int capacity = 512);

    /**
     * `text` on one line in `rect`, in `font` and the painter's pen: cut with an ellipsis at its end when wider
     * than the rect, then aligned by `alignment` (left, right or centred; top, bottom or centred). What
     * painter.drawText(rect, alignment, QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width())) draws.
     */
    void drawLine(
        QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text, const QFont &font);

    /** `text` on at most two lines of the rect's width from its top, each of the font's height, the second cut with
        an ellipsis: the first line as the text breaks at that width, trimmed, and the rest, trimmed. */
    void drawTwoLines(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font);

    /** QFontMetricsF(font).horizontalAdvance(text), kept as the lines are. */
    qreal horizontalAdvance(const QString &text, const QFont &font);

    /** How many lines are kept now. */
    int size() const { return int(_current.size() + _previous.size()); }

private:
    enum class Kind : quint8 { Line, TwoLines, Advance };
    struct Key
    {
        QString text;
        QFont font;
        /** The width in 64ths of a pixel (none for an advance). */
        int width = 0;
        Kind kind = Kind::Line;

        bool operator==(const Key &other) const
        {
            return width == other.width && kind == other.kind && text == other.text && font == other.font;
        }
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.font, key.width, int(key.kind));
        }
    };
    /** One line laid out: its glyphs placed from its top-left corner, and its width and height. */
    struct Line
    {
        QList<QGlyphRun> glyphs;
        qreal width = 0;
        qreal height = 0;
    };
    struct Laid
    {
        /** An advance's entry holds only its width, in first.width. */
        Line first;
        /** Only a two-line entry's, and empty when the text fits on the first. */
        Line second;
    };

    static Line layOut(const QString &text, const QFont &font);
    const Laid &laid(const Key &key);

    int _capacity;
    QHash<Key, Laid> _current;
    QHash<Key, Laid> _previous;
};

} // namespace ui
