#pragma once
// The screen kit: what every screen is built of, so that screens look alike and a new one is a few named sections.
//
// It holds the theme's tokens (ui::color, ui::radius, ui::border, ui::text, ui::Tone in theme.h) and the one
// application style sheet built from them, the components of this header (texts in a tone, cards, section titles,
// label/value rows, dividers, pills, icon tiles, the empty state, section builders), the round icon button, the
// loading/error/data area (ui::AsyncValueView), sheets and dialogs that the user can always leave, and the keyboard
// (keyboard.h: Enter runs the button marked primary, Escape closes or goes back). The business side
// (app/views/kit/kit.h) adds money texts, the quick-add sheet and the record picker.
//
// A new screen: lay its page out as a column of section builders (ui::titledCard, ui::rowsCard with
// ui::labelValueRow rows, ui::text for loose texts), show a holder through one ui::AsyncValueView, open its forms
// with showQuickAddSheet or ui::showModalBottomSheet and mark their main button with ui::markPrimary. It calls no
// setStyleSheet and names no colour: a tone or a token says it, and the application style sheet draws it.

#include "platform/ui/theme.h"

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QString>

#include <utility>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QPushButton;
class QToolButton;
class QListView;
class QProgressBar;
class QVBoxLayout;

namespace ui {

class IconLabel;

/** A label in a size, a weight and a tone, plain text, on a transparent background. */
QLabel *text(const QString &content, TextStyle style, Tone tone = Tone::Ink, QWidget *parent = nullptr);
/** The same with a size and a weight of its own. */
QLabel *text(const QString &content, int pixelSize, QFont::Weight weight, Tone tone, QWidget *parent = nullptr);
/** A one-line label in a style and a tone that ends a text too long for it with an ellipsis; the whole text stays
    in its tooltip. */
QLabel *elidedText(const QString &content, TextStyle style, Tone tone = Tone::Ink, QWidget *parent = nullptr);
/** The rich text of a link for a label: `text` (escaped) in the colour, not underlined, that activates `href`. */
QString linkMarkup(const QString &href, const QString &text, const QColor &color);
/** Sets the tone of a label (or of anything the style sheet colours by tone) and redraws it. */
void setTone(QWidget *widget, Tone tone);
/** The tone of a colour of the theme; colours outside the tones fall back to ink (and are reported in debug). */
Tone toneFor(const QColor &color);

/** How a card is drawn. */
enum class CardLook {
    /** White, the card border, corners of radius::card. */
    Plain,
    /** The same with the smaller corners of the detail pages. */
    Compact,
};

/** A white card with the light border, named objectName, drawn by the style sheet. Lay its content out inside. */
QFrame *card(const QString &objectName, CardLook look = CardLook::Plain, QWidget *parent = nullptr);
/** Draws an existing frame (a card class of a screen) as a card. */
void makeCard(QFrame *frame, CardLook look = CardLook::Plain);
/** A card holding a column with these margins and spacing; gives the card, the column through column. */
QFrame *card(const QString &objectName, const QMargins &margins, int spacing, QVBoxLayout **column,
    CardLook look = CardLook::Plain);

/** How strong a divider is. */
enum class DividerLook {
    /** The card's line colour. */
    Plain,
    /** The lighter line of lists and menus. */
    Light,
};
/** Draws the frame as the red-tinted card of an action that cannot be undone (a sign-out): the red at 6 % inside,
    at 20 % for the border, corners of radius::card. */
void markDangerCard(QFrame *frame);

/** A thin horizontal line, one pixel high, the full width. */
QFrame *divider(DividerLook look = DividerLook::Plain, QWidget *parent = nullptr);

/** A section's title over its card: bold, 16, ink, 14 above it and 6 below. */
QLabel *sectionTitle(const QString &title, QWidget *parent = nullptr);

/** A pill: the text in its tone, on the same colour at a tenth of its strength, corners of radius 10. */
QLabel *pill(const QString &content, Tone tone, const QString &objectName = {}, QWidget *parent = nullptr);

/** A small square of the light icon fill holding a grey icon. */
QFrame *iconTile(const QString &iconName, int size = 38, int iconSize = 20, QWidget *parent = nullptr);

/** A round badge: the icon in its colour on the same colour at 12 % opacity (the dashboard's and the finances'
    summary badges). The colour is one of the theme's. */
class IconDisc : public QWidget
{
    Q_OBJECT

public:
    IconDisc(const QString &iconName, const QColor &color, int size, QWidget *parent = nullptr);

    QString iconName() const { return _iconName; }
    QColor color() const { return _color; }
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _iconName;
    QColor _color;
    int _size;
};

/** A pill with the larger corners and padding of a bottom bar's counter. */
QLabel *largePill(const QString &content, Tone tone, const QString &objectName = {}, QWidget *parent = nullptr);

/** A panel painted in a colour of the theme (usually at a low opacity) with a border of its own and rounded
    corners: the tinted bands and boxes of the detail pages and the export screens. Lay its content out inside. */
class TintedPanel : public QFrame
{
    Q_OBJECT

public:
    TintedPanel(
        const QColor &fill, const QColor &border, int cornerRadius = radius::compactCard, QWidget *parent = nullptr);

    QColor fill() const { return _fill; }
    QColor borderColor() const { return _border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _fill;
    QColor _border;
    int _radius;
};

/** A round, flat icon button (40 by 40) whose hover and press tint a circle behind the icon. */
QToolButton *flatIconButton(const QString &iconName, const QColor &iconColor, int iconSize = 24,
    const QString &objectName = {}, QWidget *parent = nullptr);
/** The light grey square of a quantity stepper (40 by 40) holding a dark icon, darker while pressed. */
QToolButton *stepButton(const QString &iconName, const QString &objectName = {}, QWidget *parent = nullptr);

/** How an entry field is drawn. */
enum class FieldLook {
    /** Filled with the page's light background, no line, corners of radius 8. */
    Filled,
    /** The same filled in white, over the page's light background. */
    FilledWhite,
    /** The same with the larger corners and padding of a sheet's main field. */
    FilledLarge,
    /** Filled, with an amber line: a free text typed in place of a directory choice. */
    FilledAmber,
    /** White with a grey line that turns brand green with the focus. */
    Boxed,
    /** Transparent and borderless: the text alone. */
    Plain,
};
void setFieldLook(QLineEdit *edit, FieldLook look);
/** A multi-line entry (notes) filled with the page's light background, no line, corners of radius 8. */
void setFilledLook(QPlainTextEdit *edit);

/** A full-width button that shows a choice as its text (left aligned, on the light fill), grey while it shows
    the prompt of an empty choice. */
void setChoiceButtonLook(QPushButton *button, bool empty);

/** Puts the content in the middle of a new widget that fills whatever holds it. */
QWidget *centred(QWidget *content);

/** One row of a card: the label in grey at the start, the value at the end (semi-bold, in its tone); the value's
    label is named "value:" followed by the label, so that a test finds it. */
struct LabelValueRowOptions
{
    QString icon;
    TextStyle labelStyle = textStyle::label;
    TextStyle valueStyle = textStyle::value;
    Tone valueTone = Tone::Ink;
    /** The value on one line, cut with an ellipsis when too long (else it wraps). */
    bool elide = true;
};
QWidget *labelValueRow(const QString &label, const QString &value, const LabelValueRowOptions &options = {});
/** The value label of a row built by labelValueRow. */
QLabel *valueOf(QWidget *row);

/** A card whose column holds the rows in order, with a divider between two rows when divided. */
QFrame *rowsCard(const QString &objectName, const QList<QWidget *> &rows, bool divided = true,
    const QMargins &margins = {16, 6, 16, 6}, CardLook look = CardLook::Plain);
/** A card of label/value rows, one per pair, divided. */
QFrame *labelValueCard(const QString &objectName, const QList<std::pair<QString, QString>> &rows);
/** The section title over the body (a card, usually), as one widget. */
QWidget *titledSection(const QString &title, QWidget *body);

/** The state of an area with nothing to show or that failed: an optional icon over a centred text that wraps and
    grows the area with its lines, with an optional widget (a "Réessayer" button) under it. */
class EmptyState : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyState(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    /** A bold heading between the icon and the text (none when empty), named "emptyStateTitle". */
    void setTitle(const QString &title);
    /** The icon above the text in a colour of the theme and a size; none when the name is empty. */
    void setIcon(const QString &name, const QColor &color = color::grey, int size = 56);
    /** A widget under the text (the area owns it), centred. */
    void addAction(QWidget *action);
    QLabel *label() const { return _text; }
    IconLabel *iconLabel() const { return _icon; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QVBoxLayout *_column;
    int _neededHeight = -1;
    IconLabel *_icon;
    QLabel *_title = nullptr;
    QLabel *_text;
};

/** How a card that answers a press shows the pointer over it: its border in the accent, or in a quiet grey. */
enum class CardHover { Accent, Quiet };
/** Gives a card (built by ui::card) its border under the pointer. */
void setCardHover(QFrame *card, CardHover hover);
/** Washes a card in the accent with an accent border while it is the chosen one of a set. */
void setCardChosen(QFrame *card, bool chosen);

/** A frame filled with a colour of the theme at an opacity, with round corners; lay its content out inside. */
class TintedFrame : public QFrame
{
    Q_OBJECT

public:
    TintedFrame(const QColor &color, qreal opacity, int cornerRadius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _fill;
    int _radius;
};

/** A square of the size holding the icon in the colour, on the colour at the opacity; a corner radius of half
    the size makes it a disc. */
TintedFrame *tintedTile(const QString &iconName, const QColor &color, int size, int iconSize, int cornerRadius,
    qreal opacity = 0.1, QWidget *parent = nullptr);

/** A list that lets what lies under it show through (a list inside a card). */
void setTransparentList(QListView *list);
/** A thin bar of progress in the divider's grey, filled in the tone (brand green or green). */
QProgressBar *progressBar(Tone tone, QWidget *parent = nullptr);
/** Draws a line edit as the filled field of the payment and expense forms. */
void setFilledField(QLineEdit *edit);
/** Draws a drop-down choice (a payment method) as the filled field of the payment and expense forms, its list
    white with the chosen row washed in the brand green. */
void setFilledChoice(QComboBox *box);
/** Draws a tab widget's bar as the screen's tabs: bold labels, grey, the selected one and its underline in the brand
    green, on white; the pages without a frame. */
void setTabsLook(QTabWidget *tabs);
/** Draws a table as a card: white, the card border, a light header of bold grey captions, light row lines, and
    its open cell editors as small filled fields. */
void setTableLook(QTableView *table);

} // namespace ui
