/*
 * Builds the stock widgets that screens are put together from, and gives existing widgets the same
 * looks. Most functions draw nothing themselves: they write dynamic properties (kit, look, tone,
 * hover, chosen) for the style sheet to select on, and set in code what must hold for layout, such
 * as fixed sizes, margins and fonts. A new widget picks its properties up when it is first
 * polished, while most functions that restyle an existing one finish with repolish. The larger
 * builders stack the smaller ones, from labelValueRow through rowsCard to labelValueCard. The
 * discs, tinted panels and eliding labels paint themselves, and EmptyState keeps its height in
 * step with its wrapped text.
 */
#include "platform/ui/kit.h"

#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// A widget holds one value under this property, so a later kit function replaces the look an
// earlier one gave.
const char kitProperty[] = "kit";
const char valueRowName[] = "labelValueRow";

// Writes the property and no more. Qt matches property selectors when it polishes a widget, so one
// that was already shown needs a repolish after its last property is set.
void setKit(QWidget *widget, const QString &kit)
{
    widget->setProperty(kitProperty, kit);
}

/** A one-line label that ends a text too long for it with an ellipsis; the whole text stays in its tooltip. */
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // QLabel would ask for the width of its whole text, and a layout could then not make it narrow
    // enough for the ellipsis to appear. A minimum width of zero lets it shrink; the height stays
    // QLabel's.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Replaces QLabel's painting. The text is cut anew at each paint to the width of that moment,
    // so a resize needs no further code and text() still returns the whole string.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

} // namespace

Tone toneFor(const QColor &color)
{
    if (const std::optional<Tone> tone = toneOf(color))
        return *tone;
    // The alpha is printed as well, so that two colours that differ only in opacity can be told
    // apart in the message.
    qDebug("ui::toneFor: %s is not a tone of the theme", qPrintable(color.name(QColor::HexArgb)));
    return Tone::Ink;
}

void setTone(QWidget *widget, Tone tone)
{
    // The property has to change before the repolish, which makes the style match its rules
    // against the new value.
    widget->setProperty("tone", toneName(tone));
    repolish(widget);
}

QLabel *text(const QString &content, int pixelSize, QFont::Weight weight, Tone tone, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    // QLabel guesses the format by default, so content that happens to hold markup such as <b>
    // would be rendered instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font(pixelSize, weight));
    label->setProperty("tone", toneName(tone));
    return label;
}

QLabel *elidedText(const QString &content, TextStyle style, Tone tone, QWidget *parent)
{
    QLabel *label = new ElidedLabel(content, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font(style));
    label->setProperty("tone", toneName(tone));
    // The tooltip is a copy made here: a later setText on the label changes what is drawn but
    // leaves the tooltip as it was.
    label->setToolTip(content);
    return label;
}

// Escaping also covers double quotes, so href cannot end its attribute early. The three values go
// in through one arg call, which replaces the markers in a single pass: with chained calls, an
// href holding "%2F" would have its "%2" taken for the colour's marker.
QString linkMarkup(const QString &href, const QString &text, const QColor &color)
{
    return QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: none;\">%3</a>")
        .arg(href.toHtmlEscaped(), color.name(), text.toHtmlEscaped());
}

QLabel *text(const QString &content, TextStyle style, Tone tone, QWidget *parent)
{
    return text(content, style.pixelSize, style.weight, tone, parent);
}

QFrame *card(const QString &objectName, CardLook look, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    setKit(frame, QStringLiteral("card"));
    if (look == CardLook::Compact)
        frame->setProperty("look", QStringLiteral("compact"));
    return frame;
}

void makeCard(QFrame *frame, CardLook look)
{
    setKit(frame, QStringLiteral("card"));
    // Written for both looks, because the frame may carry "compact" from an earlier call and a
    // null string clears it.
    frame->setProperty("look", look == CardLook::Compact ? QStringLiteral("compact") : QString());
    repolish(frame);
}

QFrame *card(const QString &objectName, const QMargins &margins, int spacing, QVBoxLayout **column, CardLook look)
{
    QFrame *frame = card(objectName, look);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    // The column may be null when the caller has no use for it; the frame owns the layout in
    // either case.
    if (column)
        *column = layout;
    return frame;
}

void markDangerCard(QFrame *frame)
{
    setKit(frame, QStringLiteral("dangerCard"));
    repolish(frame);
}

QFrame *divider(DividerLook look, QWidget *parent)
{
    auto *line = new QFrame(parent);
    setKit(line, QStringLiteral("divider"));
    if (look == DividerLook::Light)
        line->setProperty("look", QStringLiteral("light"));
    // The height alone is fixed, which leaves the width free to follow the layout.
    line->setFixedHeight(border::divider);
    return line;
}

QLabel *sectionTitle(const QString &title, QWidget *parent)
{
    QLabel *label = text(title, textStyle::sectionTitle, Tone::Ink, parent);
    label->setObjectName(QStringLiteral("sectionTitle"));
    // The space belongs to the label itself, so it is the same in whatever layout holds the title;
    // titledSection therefore sets its own spacing to zero.
    label->setContentsMargins(4, 14, 0, 6);
    return label;
}

QLabel *pill(const QString &content, Tone tone, const QString &objectName, QWidget *parent)
{
    QLabel *label = text(content, textStyle::small.pixelSize, QFont::DemiBold, tone, parent);
    setKit(label, QStringLiteral("pill"));
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

QFrame *iconTile(const QString &iconName, int size, int iconSize, QWidget *parent)
{
    auto *square = new QFrame(parent);
    setKit(square, QStringLiteral("iconTile"));
    square->setFixedSize(size, size);
    auto *layout = new QHBoxLayout(square);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new IconLabel(iconName, color::grey, iconSize), 0, Qt::AlignCenter);
    return square;
}

IconDisc::IconDisc(const QString &iconName, const QColor &color, int size, QWidget *parent)
    : QWidget(parent), _iconName(iconName), _color(color), _size(size)
{
    setFixedSize(size, size);
}

// Paints the pale disc first and the icon over it at full colour. The icon takes five ninths of
// the size and is centred: for a size of 36 the glyph is 20 and the inset (36 - 20) / 2 = 8.
void IconDisc::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(_color, 0.12));
    painter.drawEllipse(QRectF(rect()));
    const qreal glyph = _size * 5.0 / 9.0;
    const qreal inset = (_size - glyph) / 2.0;
    drawIcon(painter, QRectF(inset, inset, glyph, glyph), _iconName, _color);
}

// Starts from pill and then overrides its font and adds the look, so a change to pill reaches this
// one too.
QLabel *largePill(const QString &content, Tone tone, const QString &objectName, QWidget *parent)
{
    QLabel *label = pill(content, tone, objectName, parent);
    label->setFont(font(textStyle::body.pixelSize, QFont::DemiBold));
    label->setProperty("look", QStringLiteral("large"));
    return label;
}

TintedPanel::TintedPanel(const QColor &fill, const QColor &border, int cornerRadius, QWidget *parent)
    : QFrame(parent), _fill(fill), _border(border), _radius(cornerRadius)
{ }

void TintedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A fully transparent border means no pen at all, and the panel is then the fill alone.
    painter.setPen(_border.alpha() == 0 ? QPen(Qt::NoPen) : QPen(_border, border::card));
    painter.setBrush(_fill);
    // A pen is centred on its path, so the path is drawn half a pixel inside. On a panel 100 wide
    // it runs from 0.5 to 99.5, and a one-pixel line covers 0 to 1 and 99 to 100 instead of being
    // cut at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
}

QToolButton *flatIconButton(
    const QString &iconName, const QColor &iconColor, int iconSize, const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    setKit(button, QStringLiteral("iconButton"));
    button->setIcon(icon(iconName, iconColor, iconSize));
    button->setIconSize(QSize(iconSize, iconSize));
    // The size does not follow iconSize, so a small icon still has the full area to press.
    button->setFixedSize(40, 40);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QToolButton *stepButton(const QString &iconName, const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    setKit(button, QStringLiteral("stepButton"));
    button->setIcon(icon(iconName, color::ink, 18));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Sets the property without a repolish, so call it before the edit is first shown.
void setFilledLook(QPlainTextEdit *edit)
{
    setKit(edit, QStringLiteral("filledEdit"));
}

void setFieldLook(QLineEdit *edit, FieldLook look)
{
    switch (look) {
    case FieldLook::Plain:
        setKit(edit, QStringLiteral("plainEdit"));
        edit->setFrame(false);
        break;
    case FieldLook::Boxed:
        setKit(edit, QStringLiteral("boxedEdit"));
        break;
    case FieldLook::Filled:
    case FieldLook::FilledWhite:
    case FieldLook::FilledLarge:
    case FieldLook::FilledAmber:
        setKit(edit, QStringLiteral("filledEdit"));
        // The filled looks share one kit and differ by this property. Filled itself writes a null
        // string, which takes away a variant set by an earlier call.
        edit->setProperty("look",
            look == FieldLook::FilledWhite       ? QStringLiteral("white")
                : look == FieldLook::FilledLarge ? QStringLiteral("large")
                : look == FieldLook::FilledAmber ? QStringLiteral("amber")
                                                 : QString());
        break;
    }
    repolish(edit);
}

void setChoiceButtonLook(QPushButton *button, bool empty)
{
    setKit(button, QStringLiteral("choiceButton"));
    addDropDownArrow(button);
    // Call this again whenever the choice is made or cleared: the null string takes the prompt's
    // grey away, and "empty" brings it back.
    button->setProperty("look", empty ? QStringLiteral("empty") : QString());
    repolish(button);
}

// The equal stretches above and below keep the content in the middle at its own size. The new
// widget takes over the content but has no parent itself, so the caller must place or own it.
QWidget *centred(QWidget *content)
{
    auto *area = new QWidget;
    auto *layout = new QVBoxLayout(area);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignCenter);
    layout->addStretch();
    return area;
}

QWidget *labelValueRow(const QString &label, const QString &value, const LabelValueRowOptions &options)
{
    auto *row = new QWidget;
    row->setObjectName(QString::fromLatin1(valueRowName));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    if (!options.icon.isEmpty())
        layout->addWidget(new IconLabel(options.icon, color::grey, 18));
    layout->addWidget(text(label, options.labelStyle, Tone::Grey));
    QLabel *shown = options.elide ? new ElidedLabel(value) : new QLabel(value);
    shown->setTextFormat(Qt::PlainText);
    shown->setFont(font(options.valueStyle));
    shown->setProperty("tone", toneName(options.valueTone));
    // valueOf recognises the value by this prefix, so the two must change together. A label
    // "Total" gives "value:Total".
    shown->setObjectName(QStringLiteral("value:") + label);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (options.elide)
        shown->setToolTip(value);
    else
        shown->setWordWrap(true);
    // The stretch gives the value the width that the icon and label leave over, which is also the
    // width an elided value is cut to.
    layout->addWidget(shown, 1);
    return row;
}

// Looks at direct children only, so it needs the row itself and not a card around it. Returns
// nullptr for a null row or one without a value label.
QLabel *valueOf(QWidget *row)
{
    if (!row)
        return nullptr;
    for (QLabel *label : row->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->objectName().startsWith(QStringLiteral("value:")))
            return label;
    return nullptr;
}

// Places a divider before each row but the first, so three rows get two dividers and a single row
// none. The column has no spacing: the distance between rows comes from the rows themselves. The
// card takes ownership of the rows.
QFrame *rowsCard(
    const QString &objectName, const QList<QWidget *> &rows, bool divided, const QMargins &margins, CardLook look)
{
    QVBoxLayout *column = nullptr;
    QFrame *frame = card(objectName, margins, 0, &column, look);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (divided && i > 0)
            column->addWidget(divider());
        column->addWidget(rows.at(i));
    }
    return frame;
}

QFrame *labelValueCard(const QString &objectName, const QList<std::pair<QString, QString>> &rows)
{
    QList<QWidget *> widgets;
    widgets.reserve(rows.size());
    for (const auto &[label, value] : rows)
        widgets.append(labelValueRow(label, value));
    return rowsCard(objectName, widgets);
}

QWidget *titledSection(const QString &title, QWidget *body)
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sectionTitle(title, section));
    column->addWidget(body);
    return section;
}

// Lays out stretch, icon, text, stretch, the equal stretches keeping the content in the middle.
// setTitle and addAction insert relative to the text and to the last stretch, so this order must
// hold. The icon stays hidden until setIcon names one.
EmptyState::EmptyState(QWidget *parent) : QWidget(parent), _column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("emptyState"));
    _column->setContentsMargins(20, 20, 20, 20);
    _column->setSpacing(8);
    _column->addStretch(1);
    _icon = new IconLabel(QString(), color::grey, 56, this);
    _icon->hide();
    _column->addWidget(_icon, 0, Qt::AlignHCenter);
    _text = ui::text(QString(), textStyle::body, Tone::Grey, this);
    _text->setObjectName(QStringLiteral("emptyStateText"));
    _text->setAlignment(Qt::AlignCenter);
    // Added without an alignment, so that the label takes the whole width and wraps within it.
    _text->setWordWrap(true);
    _column->addWidget(_text);
    _column->addStretch(1);
    QSizePolicy policy = sizePolicy();
    // Announces to the layout above that the height depends on the width, together with
    // hasHeightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EmptyState::setText(const QString &text)
{
    _text->setText(text);
    // A hidden label takes no room or spacing in the column, so an empty text leaves no gap.
    _text->setVisible(!text.isEmpty());
    updateGeometry();
}

void EmptyState::setTitle(const QString &title)
{
    if (!_title) {
        _title = ui::text(QString(), textStyle::sectionTitle, Tone::Ink, this);
        _title->setObjectName(QStringLiteral("emptyStateTitle"));
        _title->setAlignment(Qt::AlignCenter);
        _title->setWordWrap(true);
        // Inserting at the text's own position pushes the text down by one. With stretch 0, icon 1
        // and text 2, the title lands at 2 and the text moves to 3.
        _column->insertWidget(_column->indexOf(_text), _title);
    }
    _title->setText(title);
    _title->setVisible(!title.isEmpty());
    updateGeometry();
}

QString EmptyState::text() const
{
    return _text->text();
}

void EmptyState::setIcon(const QString &name, const QColor &color, int size)
{
    _icon->setIconName(name);
    _icon->setColor(color);
    _icon->setIconSize(size);
    _icon->setVisible(!name.isEmpty());
    updateGeometry();
}

// Actions line up in the order they are added. With stretch, icon, text and stretch the count is
// 4, so the first goes in at 3, after the text; the next goes in at 4, after the first.
void EmptyState::addAction(QWidget *action)
{
    action->setParent(this);
    // Before the closing stretch.
    _column->insertWidget(_column->count() - 1, action, 0, Qt::AlignHCenter);
}

int EmptyState::heightForWidth(int width) const
{
    return _column->totalHeightForWidth(width);
}

QSize EmptyState::minimumSizeHint() const
{
    // As high as the wrapped text needs at the width it has, so that a layout that ignores heights for widths
    // still never cuts the text.
    const QSize least = _column->totalMinimumSize();
    // Before the first layout the current width may be smaller than the area can become, and
    // measuring the text there would give too great a height; the least width is the floor.
    const int width = std::max(this->width(), least.width());
    return {least.width(), std::max(least.height(), heightForWidth(width))};
}

} // namespace ui

namespace ui {

void EmptyState::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width wraps the text anew: the layout above hears of the new height.
    const int needed = heightForWidth(event->size().width());
    // Ends the cycle in which updateGeometry makes the layout above resize this widget again. If a
    // narrower width raises the need from 80 to 100, the layout hears of it once; a further resize
    // that still needs 100 stops here.
    if (needed != _neededHeight) {
        _neededHeight = needed;
        updateGeometry();
    }
}

} // namespace ui

namespace ui {

void setCardHover(QFrame *card, CardHover hover)
{
    card->setProperty("hover", hover == CardHover::Accent ? QStringLiteral("accent") : QStringLiteral("quiet"));
    // Without this attribute Qt does not repaint a plain frame when the pointer enters or leaves,
    // and the hover border would not follow it.
    card->setAttribute(Qt::WA_Hover);
    repolish(card);
}

// Changes this card alone: moving the choice within a set takes a second call, with false, on the
// card that had it.
void setCardChosen(QFrame *card, bool chosen)
{
    card->setProperty("chosen", chosen);
    repolish(card);
}

TintedFrame::TintedFrame(const QColor &color, qreal opacity, int cornerRadius, QWidget *parent)
    : QFrame(parent), _fill(withAlpha(color, opacity)), _radius(cornerRadius)
{
    // The painting leaves the corners outside the rounded shape untouched; this keeps Qt from
    // filling them with a background, so what lies behind shows there.
    setAttribute(Qt::WA_TranslucentBackground);
}

void TintedFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill);
    // With no pen there is no line to keep inside the edge, so the full rectangle is used, unlike
    // in TintedPanel.
    painter.drawRoundedRect(QRectF(rect()), _radius, _radius);
}

TintedFrame *tintedTile(const QString &iconName, const QColor &color, int size, int iconSize, int cornerRadius,
    qreal opacity, QWidget *parent)
{
    auto *tile = new TintedFrame(color, opacity, cornerRadius, parent);
    tile->setFixedSize(size, size);
    auto *layout = new QHBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new IconLabel(iconName, color, iconSize), 0, Qt::AlignCenter);
    return tile;
}

void setTransparentList(QListView *list)
{
    setKit(list, QStringLiteral("transparentList"));
    repolish(list);
}

QProgressBar *progressBar(Tone tone, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    setKit(bar, QStringLiteral("progress"));
    bar->setProperty("tone", toneName(tone));
    // The bar is too thin to hold the percentage text.
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    return bar;
}

// Uses a kit of its own, apart from the "filledEdit" of setFieldLook. Both write the same
// property, so the last one called on an edit decides its look.
void setFilledField(QLineEdit *edit)
{
    setKit(edit, QStringLiteral("filledField"));
    repolish(edit);
}

void setFilledChoice(QComboBox *box)
{
    setKit(box, QStringLiteral("filledChoice"));
    repolish(box);
}

void setTabsLook(QTabWidget *tabs)
{
    setKit(tabs, QStringLiteral("tabs"));
    // The bar is a widget of its own with its own style rules, so it gets the kit, and below the
    // repolish, separately from the tab widget.
    setKit(tabs->tabBar(), QStringLiteral("tabs"));
    tabs->tabBar()->setFont(font(14, QFont::Bold));
    tabs->tabBar()->setDrawBase(false);
    repolish(tabs);
    repolish(tabs->tabBar());
}

void setTableLook(QTableView *table)
{
    setKit(table, QStringLiteral("table"));
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->verticalHeader()->setDefaultSectionSize(tableRowHeight);
    // Neither Tab nor a click gives the table itself the focus; editors opened in its cells have
    // their own focus policy.
    table->setFocusPolicy(Qt::NoFocus);
    repolish(table);
}

} // namespace ui
