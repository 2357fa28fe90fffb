/*
 * Builds a sheet from a rounded panel, an optional handle and a scroll area around the content,
 * anchored to the bottom edge. open() assembles the widgets and hands them to Overlay, and
 * layoutPanel() alone sets the panel's geometry, from the size mode, _fraction and _dragOffset.
 * During a drag the panel reports its distance from the press to dragStarted(), dragMoved() and
 * dragEnded(), in that order. These change the two fields and lay the panel out again, until the
 * release dismisses the sheet or lets it settle.
 */
#include "platform/ui/bottom_sheet.h"

#include "platform/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

constexpr int handleZoneHeight = 28;

/** The white card with rounded top corners; a press that no child takes starts a drag. */
class SheetPanel : public QWidget
{
public:
    SheetPanel(BottomSheet *sheet, const QColor &background, int radius)
        : QWidget(sheet), _sheet(sheet), _background(background), _radius(radius)
    {
        setObjectName(QStringLiteral("sheetPanel"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF box = rect();
        const qreal r = _radius;
        path.moveTo(box.left(), box.bottom() + 1);
        path.lineTo(box.left(), box.top() + r);
        // Angles count counter-clockwise from three o'clock, so 180 with a sweep of -90 runs
        // clockwise from the left edge up to the top. The bottom corners stay square.
        path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(box.right() + 1 - r, box.top());
        path.arcTo(QRectF(box.right() + 1 - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(box.right() + 1, box.bottom() + 1);
        path.closeSubpath();
        painter.fillPath(path, _background);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Global coordinates, because the panel itself moves during the drag and local ones would
        // shift with it.
        _pressY = event->globalPosition().y();
        _dragging = true;
        _sheet->dragStarted();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The distance counts from the press, not from the last move, so rounding does not add up
        // over a long drag.
        if (_dragging)
            _sheet->dragMoved(event->globalPosition().y() - _pressY);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!_dragging)
            return;
        // Cleared first, because dragEnded() may dismiss the sheet this panel belongs to; nothing
        // here runs after that call.
        _dragging = false;
        _sheet->dragEnded(event->globalPosition().y() - _pressY);
    }

private:
    BottomSheet *_sheet;
    QColor _background;
    int _radius;
    qreal _pressY = 0;
    bool _dragging = false;
};

/** The grey handle bar; presses fall through to the panel, which drags. */
class Handle : public QWidget
{
public:
    explicit Handle(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("sheetHandle"));
        setFixedHeight(handleZoneHeight);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color::handle);
        painter.drawRoundedRect(QRectF((width() - 40) / 2.0, 12, 40, 4), 2, 2);
    }
    // Ignoring hands the press to the parent. QWidget's own move and release handlers ignore as
    // well, so the rest of the drag reaches the panel the same way.
    void mousePressEvent(QMouseEvent *event) override { event->ignore(); }
};

} // namespace

SheetOptions SheetOptions::fraction(qreal heightFraction)
{
    SheetOptions options;
    options.size = Size::Fraction;
    options.heightFraction = heightFraction;
    return options;
}

SheetOptions SheetOptions::draggable(qreal initial, qreal min, qreal max)
{
    SheetOptions options;
    options.size = Size::Draggable;
    options.heightFraction = initial;
    options.minFraction = min;
    options.maxFraction = max;
    return options;
}

// The base reads dismissible before options is moved from. _fraction reads the moved-to _options,
// which holds only while _options is declared before it in the class.
BottomSheet::BottomSheet(QWidget *origin, SheetOptions options)
    : Overlay(origin, options.dismissible), _options(std::move(options)), _fraction(_options.heightFraction)
{
    setObjectName(_options.objectName);
}

BottomSheet *BottomSheet::open(QWidget *origin, QWidget *content, SheetOptions options)
{
    auto *sheet = new BottomSheet(origin, std::move(options));
    auto *panel = new SheetPanel(sheet, sheet->_options.background, sheet->_options.cornerRadius);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (sheet->_options.showHandle) {
        sheet->_handle = new Handle(panel);
        column->addWidget(sheet->_handle);
    }
    sheet->_scroll = new QScrollArea(panel);
    sheet->_scroll->setFrameShape(QFrame::NoFrame);
    sheet->_scroll->setWidgetResizable(true);
    sheet->_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from field to field; the scroll area itself is no stop.
    sheet->_scroll->setFocusPolicy(Qt::NoFocus);
    sheet->_scroll->setWidget(content);
    // The scroll area paints the content's background in the window colour; the panel's white shows instead.
    sheet->_scroll->setAutoFillBackground(false);
    sheet->_scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the content's background filling on.
    content->setAutoFillBackground(false);
    column->addWidget(sheet->_scroll, 1);
    // The qualifier matters: a plain open(panel, content) would pick this class's static open()
    // and build another sheet.
    sheet->Overlay::open(panel, content);
    return sheet;
}

int BottomSheet::contentHeight(int width) const
{
    QWidget *content = this->content();
    // Wrapped text needs its height for the real width. Content without such a rule gives -1,
    // which drops out of the maximum below.
    const int forWidth = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
    return std::max(
        {forWidth, content->sizeHint().height(), content->minimumSizeHint().height(), content->minimumHeight()});
}

void BottomSheet::layoutPanel()
{
    if (!panel())
        return;
    const QRect area = rect();
    const int width = std::min(area.width(), _options.maxWidth);
    const int handleHeight = _handle ? handleZoneHeight : 0;
    int height = 0;
    switch (_options.size) {
    case SheetOptions::Size::Content:
        // In a sheet 800 high with maxFraction 0.9, content of 500 gives 28 + 500 = 528, while
        // content of 900 is cut to 720 and scrolls.
        height = std::min(handleHeight + contentHeight(width), int(area.height() * _options.maxFraction));
        break;
    case SheetOptions::Size::Fraction:
        height = int(area.height() * _options.heightFraction);
        break;
    case SheetOptions::Size::Draggable:
        height = int(area.height() * _fraction);
        break;
    }
    // Only a downward offset moves the panel; a negative one counts as 0. The height stays the
    // same, so the panel slides past the bottom edge instead of shrinking.
    const int top = area.height() - height + int(std::max<qreal>(0, _dragOffset));
    panel()->setGeometry((area.width() - width) / 2, top, width, height);
}

void BottomSheet::dragStarted()
{
    _dragStartFraction = _fraction;
    _dragOffset = 0;
}

void BottomSheet::dragMoved(qreal dy)
{
    if (_options.size == SheetOptions::Size::Draggable && height() > 0) {
        // With height 800, start 0.5 and minimum 0.3, dragging down 80 gives 0.4. Dragging down
        // 240 wants 0.2: the fraction stops at 0.3 and the offset becomes 0.1 * 800 = 80. The
        // height test guards the division.
        const qreal wanted = _dragStartFraction - dy / height();
        _fraction = std::clamp(wanted, _options.minFraction, _options.maxFraction);
        // Below the smallest height the sheet follows the finger down, towards dismissal.
        _dragOffset = (_options.minFraction - wanted) * height();
    } else {
        _dragOffset = dy;
    }
    layoutPanel();
}

void BottomSheet::dragEnded(qreal dy)
{
    // Applies the release position too, in case the pointer moved after the last move event.
    dragMoved(dy);
    const qreal shown = panel()->height();
    // A third of the panel's height, at most 120: a panel 240 high goes after 80, one 600 high
    // after 120. A draggable sheet above its smallest height has a negative offset and so stays
    // open.
    const bool farEnough = _dragOffset > std::min<qreal>(120.0, shown / 3.0);
    // Reset before dismiss(), so that when it answers false the layout below puts the panel back.
    // A draggable sheet keeps the fraction it was dragged to.
    _dragOffset = 0;
    if (farEnough && dismiss())
        return;
    layoutPanel();
}

} // namespace ui
