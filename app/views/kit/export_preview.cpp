/*
 * Builds the widgets of the export preview, each filled once in its constructor from the values it
 * is given; changed data needs a new widget. The cards lay out ordinary child widgets, and Qt's
 * parent chain frees them with the card. ClientChips is the exception: it has no child widgets and
 * paints its pills itself, from the same rectangles that give its height. The success card and the
 * export button hand a press to the callback they were given and keep no state of the export.
 */
#include "app/views/kit/export_preview.h"

#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

/** The soft shadow under the white cards of the preview. */
void addSoftShadow(QWidget *widget)
{
    // A widget holds one graphics effect and owns it, so a later setGraphicsEffect on the same
    // card would delete this shadow.
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 3);
    shadow->setColor(ui::withAlpha(ui::color::ink, 0.06));
    widget->setGraphicsEffect(shadow);
}

// Measures of one pill, in pixels, shared by the layout in chipRects and the drawing in
// paintEvent. Lines start 38 apart: 30 of pill and 8 of gap.
constexpr int chipHeight = 30;
constexpr int chipGap = 8;
constexpr int chipPadding = 10;
constexpr int chipIcon = 16;

// The one font of the pills: chipRects measures with it and paintEvent draws with it. If the two
// differed, names would be cut or leave a hole at the right.
QFont chipFont()
{
    return ui::font(ui::textStyle::small);
}

} // namespace

DocHeader::DocHeader(
    const QString &icon, const QColor &color, const QString &title, const QString &subtitle, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("docHeader"));
    ui::makeCard(this);
    addSoftShadow(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    auto *tile = new ui::TintedPanel(ui::withAlpha(color, 0.1), Qt::transparent, ui::radius::button, this);
    tile->setFixedSize(52, 52);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(new ui::IconLabel(icon, color, 28), 0, Qt::AlignCenter);
    row->addWidget(tile);

    // This layout and the line below start without a parent; addLayout hands them to the row's
    // layout, which also makes the icon a child of this header.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *shownTitle = ui::text(title, ui::textStyle::sheetTitle, ui::Tone::Ink, this);
    shownTitle->setObjectName(QStringLiteral("docTitle"));
    texts->addWidget(shownTitle);
    auto *line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(new ui::IconLabel(QStringLiteral("description"), ui::color::grey, 14));
    // The subtitle takes the stretch of its line and is elided, so a long one is shortened instead
    // of widening the header.
    QLabel *shownSubtitle
        = ui::elidedText(QStringLiteral(".xlsx  ·  ") + subtitle, ui::textStyle::small, ui::Tone::Grey, this);
    shownSubtitle->setObjectName(QStringLiteral("docSubtitle"));
    line->addWidget(shownSubtitle, 1);
    texts->addLayout(line);
    row->addLayout(texts, 1);
}

SectionLabel::SectionLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("sectionLabel"));
    // Plain text, so that a caption holding "<" or "&" is shown as written and not read as markup.
    setTextFormat(Qt::PlainText);
    QFont caption = ui::font(ui::textStyle::small.pixelSize, QFont::DemiBold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    setFont(caption);
    ui::setTone(this, ui::Tone::Grey);
    setContentsMargins(4, 10, 0, 2);
}

InfoRowWidget::InfoRowWidget(const InfoRow &row, bool isLast, QWidget *parent)
    : QWidget(parent), _row(row), _isLast(isLast)
{
    // The names come from the label, so two rows with the same label in one card cannot be told
    // apart by name.
    setObjectName(QStringLiteral("infoRow:") + row.label);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(10);
    line->addWidget(new ui::IconLabel(row.icon, ui::color::grey, 18));
    line->addWidget(ui::text(row.label, ui::textStyle::label, ui::Tone::Grey, this));
    line->addStretch(1);
    _value = ui::text(row.value, ui::textStyle::value, row.color ? ui::toneFor(*row.color) : ui::Tone::Ink, this);
    _value->setObjectName(QStringLiteral("value:") + row.label);
    _value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(_value);
    column->addLayout(line);
    if (!isLast) {
        // Indented past the icon, as a list's divider.
        auto *indent = new QHBoxLayout;
        // 28 is the icon's 18 plus the line's spacing of 10, so the divider starts under the
        // label. Change the three together.
        indent->setContentsMargins(28, 0, 0, 0);
        indent->addWidget(ui::divider());
        column->addLayout(indent);
    }
}

// Keeps the order of the rows and tells the last one to leave out its divider: with three rows,
// the first two have one. A single row has none, and an empty list gives an empty card.
InfoCard::InfoCard(const QList<InfoRow> &rows, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("infoCard"));
    ui::makeCard(this);
    addSoftShadow(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 4, 16, 4);
    column->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto *row = new InfoRowWidget(rows.at(i), i == rows.size() - 1, this);
        _rows.append(row);
        column->addWidget(row);
    }
}

ContentPreview::ContentPreview(const QStringList &lines, QWidget *parent)
    : ui::TintedPanel(ui::color::tealWash, ui::withAlpha(ui::color::brandGreen, 0.15), ui::radius::button, parent)
{
    setObjectName(QStringLiteral("contentPreview"));
    // Maximum in height: the panel stays at the height of its lines when the column around it has
    // room to spare.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    for (const QString &text : lines) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        // A radius of 3 on a 6 by 6 square makes the panel a round dot.
        auto *dot = new ui::TintedPanel(ui::color::brandGreen, Qt::transparent, 3, this);
        dot->setFixedSize(6, 6);
        auto *dotColumn = new QVBoxLayout;
        // The 6 above brings the dot down to the first line of text, and the stretch below keeps
        // it there when the text wraps over several lines.
        dotColumn->setContentsMargins(0, 6, 0, 0);
        dotColumn->addWidget(dot, 0, Qt::AlignTop);
        dotColumn->addStretch(1);
        row->addLayout(dotColumn);
        QLabel *label = ui::text(text, ui::textStyle::label, ui::Tone::Ink, this);
        label->setObjectName(QStringLiteral("previewLine"));
        label->setWordWrap(true);
        row->addWidget(label, 1);
        column->addLayout(row);
    }
}

// The height depends on the width, since the pills wrap; the policy says so, and layouts then ask
// heightForWidth instead of relying on sizeHint alone.
ClientChips::ClientChips(const QStringList &names, QWidget *parent) : QWidget(parent), _names(names)
{
    setObjectName(QStringLiteral("clientChips"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Places the pills from left to right and starts a new line when the next would pass the width. At
// 320 with three pills of 150, the first is at x 0 and the second at 158, ending at 308; the third
// would start at 316, so it goes to x 0, y 38.
QList<QRect> ClientChips::chipRects(int width) const
{
    const QFontMetrics metrics(chipFont());
    QList<QRect> rects;
    int x = 0;
    int y = 0;
    for (const QString &name : _names) {
        // Both paddings, the icon, the 6 after it and 2 to spare come to 44 besides the name. The
        // cap at the full width means that a pill starting a line fits on it; its name is then
        // elided when painted.
        const int chipWidth
            = std::min(width, chipPadding + chipIcon + 6 + metrics.horizontalAdvance(name) + 2 + chipPadding);
        if (x > 0 && x + chipWidth > width) {
            x = 0;
            y += chipHeight + chipGap;
        }
        rects.append(QRect(x, y, chipWidth, chipHeight));
        x += chipWidth + chipGap;
    }
    return rects;
}

int ClientChips::heightForWidth(int width) const
{
    const QList<QRect> rects = chipRects(width);
    // QRect::bottom() is y + height - 1, hence the + 1: one line gives 30, two give 68. The empty
    // list is answered first, since last() needs an element.
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

QSize ClientChips::sizeHint() const
{
    // 320 is only a nominal width for the hint; the real height comes from heightForWidth once the
    // layout knows the width.
    return {320, heightForWidth(320)};
}

QSize ClientChips::minimumSizeHint() const
{
    // No minimum width, so the pills may narrow and elide, but the height the present width needs.
    // The width is taken as at least 1, for a widget that has not been given a size.
    return {0, heightForWidth(std::max(width(), 1))};
}

void ClientChips::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(chipFont());
    const QFontMetrics metrics(chipFont());
    const QList<QRect> rects = chipRects(width());
    for (qsizetype i = 0; i < rects.size(); ++i) {
        // Half a pixel in on each side, so that the 1-pixel border falls on whole pixels and stays
        // inside the pill's rectangle.
        const QRectF chip = QRectF(rects.at(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(ui::color::chipBorder, 1));
        painter.setBrush(ui::color::white);
        painter.drawRoundedRect(chip, chipHeight / 2.0, chipHeight / 2.0);
        const QRectF icon(chip.left() + chipPadding, chip.center().y() - chipIcon / 2.0, chipIcon, chipIcon);
        ui::drawIcon(painter, icon, QStringLiteral("person"), ui::color::grey);
        painter.setPen(ui::color::ink);
        // The inset takes 1 of the 2 spare pixels: a name 100 wide gives a pill of 144 and a text
        // box of 101, so it is elided only when chipRects had to cap the pill.
        const QRectF text(icon.right() + 6, chip.top(), chip.right() - chipPadding - icon.right() - 6, chip.height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(_names.at(i), Qt::ElideRight, int(text.width())));
    }
}

SuccessCard::SuccessCard(const QString &fileName, std::function<void()> onOpen, QWidget *parent)
    : ui::TintedPanel(ui::color::lightGreen, ui::withAlpha(ui::color::green, 0.2), ui::radius::button, parent)
{
    setObjectName(QStringLiteral("successCard"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 8, 12);
    row->setSpacing(12);
    row->addWidget(new ui::IconLabel(QStringLiteral("check_circle"), ui::color::green, 24));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::text(QStringLiteral("Fichier prêt"), ui::textStyle::value, ui::Tone::Green, this));
    QLabel *name = ui::elidedText(fileName, ui::textStyle::small, ui::Tone::Grey, this);
    name->setObjectName(QStringLiteral("exportFileName"));
    texts->addWidget(name);
    row->addLayout(texts, 1);
    auto *open = new ui::Button(QStringLiteral("Ouvrir"), ui::Button::Kind::Text, this);
    open->setObjectName(QStringLiteral("openFileButton"));
    open->setColor(ui::color::green);
    // The button keeps to its own width, leaving the rest of the row to the file name.
    open->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // An empty callback is left unconnected, since calling an empty std::function throws; the
    // button is then shown but does nothing. With the card as context, the connection ends when
    // the card is destroyed.
    if (onOpen)
        connect(open, &QPushButton::clicked, this, std::move(onOpen));
    row->addWidget(open);
}

ErrorCard::ErrorCard(const QString &message, QWidget *parent)
    : ui::TintedPanel(ui::color::lightRed, ui::withAlpha(ui::color::red, 0.2), ui::radius::button, parent)
{
    setObjectName(QStringLiteral("errorCard"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    // At the top, so that the icon stays beside the first line when the message wraps.
    row->addWidget(new ui::IconLabel(QStringLiteral("error_outline"), ui::color::red, 22), 0, Qt::AlignTop);
    QLabel *text = ui::text(message, ui::textStyle::label, ui::Tone::Red, this);
    text->setObjectName(QStringLiteral("errorMessage"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
}

ExportButton::ExportButton(const QString &label, const QString &icon, std::function<void()> onPressed, QWidget *parent)
    : ui::Button(label, ui::Button::Kind::Filled, parent)
{
    setObjectName(QStringLiteral("exportButton"));
    setIconName(icon);
    setColor(ui::color::brandGreen);
    setFixedHeight(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // As for the success card's button, no callback means no connection, and a press does nothing.
    if (onPressed)
        connect(this, &QPushButton::clicked, this, std::move(onPressed));
}
