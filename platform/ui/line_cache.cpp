#include "platform/ui/line_cache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <optional>
#include <utility>

namespace ui {

/** The text laid out on one line from its top-left corner, as QPainter::drawText lays a line out. */
LineCache::Line LineCache::layOut(const QString &text, const QFont &font)
{
    LineCache::Line line;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine only = layout.createLine();
    if (only.isValid()) {
        only.setLineWidth(1e6);
        only.setPosition(QPointF(0, 0));
        line.width = only.naturalTextWidth();
        // drawText centres the line's ascent and descent, not its height rounded up to whole pixels.
        line.height = only.ascent() + only.descent();
    }
    layout.endLayout();
    line.glyphs = layout.glyphRuns();
    return line;
}

namespace {

void draw(QPainter &painter, const QPointF &topLeft, const QList<QGlyphRun> &glyphs)
{
    for (const QGlyphRun &run : glyphs)
        painter.drawGlyphRun(topLeft, run);
}

qreal alignedX(const QRectF &rect, Qt::Alignment alignment, qreal width)
{
    if (alignment & Qt::AlignRight)
        return rect.left() + rect.width() - width;
    if (alignment & Qt::AlignHCenter)
        return rect.left() + (rect.width() - width) / 2;
    return rect.left();
}

qreal alignedY(const QRectF &rect, Qt::Alignment alignment, qreal height)
{
    if (alignment & Qt::AlignBottom)
        return rect.top() + rect.height() - height;
    if (alignment & Qt::AlignVCenter)
        return rect.top() + (rect.height() - height) / 2;
    return rect.top();
}

/** A text of several lines is drawn as it stands, without being kept: the rows draw one line each. */
bool keepable(const QString &text)
{
    return !text.contains(u'\n') && !text.contains(QChar::LineSeparator) && !text.contains(u'\t');
}

/** The text's first line at that width, trimmed, and the rest, trimmed and cut with an ellipsis to the width
    (empty when nothing is left); none when the text makes no line. */
std::optional<std::pair<QString, QString>> twoLinesOf(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return std::nullopt;
    }
    first.setLineWidth(width);
    const int firstLength = first.textLength();
    layout.endLayout();
    const QString rest = text.mid(firstLength).trimmed();
    return std::pair(text.left(firstLength).trimmed(),
        rest.isEmpty() ? QString() : QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
}

} // namespace

LineCache::LineCache(int capacity) : _capacity(std::max(1, capacity)) { }

const LineCache::Laid &LineCache::laid(const Key &key)
{
    if (const auto found = _current.constFind(key); found != _current.constEnd())
        return *found;
    Laid made;
    if (const auto kept = _previous.find(key); kept != _previous.end()) {
        made = std::move(*kept);
        _previous.erase(kept);
    } else {
        const qreal width = key.width / 64.0;
        const QFontMetricsF metrics(key.font);
        if (key.kind == Kind::Advance) {
            made.first.width = metrics.horizontalAdvance(key.text);
        } else if (key.kind == Kind::Line) {
            made.first = layOut(metrics.elidedText(key.text, Qt::ElideRight, width), key.font);
        } else if (const auto lines = twoLinesOf(key.text, key.font, width)) {
            made.first = layOut(lines->first, key.font);
            if (!lines->second.isEmpty())
                made.second = layOut(lines->second, key.font);
        }
    }
    if (_current.size() >= _capacity) {
        // The lines not drawn since the last turn go; those drawn since are kept one turn more.
        _previous = std::move(_current);
        _current = {};
    }
    return *_current.insert(key, std::move(made));
}

void LineCache::drawLine(
    QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text, const QFont &font)
{
    if (!keepable(text)) {
        painter.setFont(font);
        painter.drawText(rect, int(alignment), QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
        return;
    }
    const Laid &line = laid({text, font, int(std::lround(rect.width() * 64)), Kind::Line});
    painter.setFont(font);
    draw(painter, QPointF(alignedX(rect, alignment, line.first.width), alignedY(rect, alignment, line.first.height)),
        line.first.glyphs);
}

qreal LineCache::horizontalAdvance(const QString &text, const QFont &font)
{
    return laid({text, font, 0, Kind::Advance}).first.width;
}

void LineCache::drawTwoLines(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font)
{
    const qreal lineHeight = QFontMetricsF(font).height();
    const QRectF firstRow(rect.left(), rect.top(), rect.width(), lineHeight);
    const QRectF secondRow(rect.left(), rect.top() + lineHeight, rect.width(), lineHeight);
    if (!keepable(text)) {
        // The same lines, drawn without keeping them.
        if (const auto lines = twoLinesOf(text, font, rect.width())) {
            painter.setFont(font);
            painter.drawText(firstRow, Qt::AlignLeft | Qt::AlignVCenter, lines->first);
            if (!lines->second.isEmpty())
                painter.drawText(secondRow, Qt::AlignLeft | Qt::AlignVCenter, lines->second);
        }
        return;
    }
    const Laid &lines = laid({text, font, int(std::lround(rect.width() * 64)), Kind::TwoLines});
    painter.setFont(font);
    draw(painter, QPointF(firstRow.left(), alignedY(firstRow, Qt::AlignVCenter, lines.first.height)),
        lines.first.glyphs);
    if (!lines.second.glyphs.isEmpty())
        draw(painter, QPointF(secondRow.left(), alignedY(secondRow, Qt::AlignVCenter, lines.second.height)),
            lines.second.glyphs);
}

} // namespace ui
