/*
 * Gives the application its look: applyTheme() sets the Fusion style, a light palette, the base
 * font and one generated style sheet, then installs an event filter for what a sheet can't do. The
 * sheet picks widgets by dynamic properties such as kit, look and tone, so a widget is styled by
 * setting these, and needs repolish() when they change after it was polished. One table of tones
 * feeds both the sheet's label rules and the lookups between tone, name and colour. The remaining
 * helpers fill backgrounds, derive fonts and colours, and add the arrow of drop-downs.
 */
#include "platform/ui/theme.h"

#include <QWidget>

#include "platform/ui/icon.h"
#include "platform/ui/keyboard.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRegion>
#include <QStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>

#include <algorithm>
#include <tuple>

namespace ui {

// A plain child widget paints no background of its own, so auto-fill is what makes the Window
// colour visible. The palette is copied and put back, which leaves its other roles as they were.
void fillBackground(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// Item views fill their viewport with Base and a plain QScrollArea with Window, so both roles get
// the colour. A widget that is no scroll area has only its palette changed.
void fillViewport(QWidget *scrollArea, const QColor &color)
{
    QPalette palette = scrollArea->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    scrollArea->setPalette(palette);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(scrollArea))
        area->viewport()->setAutoFillBackground(true);
}

// Replaces the colour's own alpha rather than multiplying it. An opacity outside 0 to 1 is clamped
// first; 0.06 becomes 15.3 and is rounded to alpha 15.
QColor withAlpha(const QColor &color, qreal opacity)
{
    QColor result = color;
    result.setAlpha(qRound(std::clamp(opacity, 0.0, 1.0) * 255));
    return result;
}

// Starts from the application font, so the family follows whatever is set there when this is
// called; a font made earlier doesn't follow a later change.
QFont font(int pixelSize, QFont::Weight weight)
{
    QFont result = QGuiApplication::font();
    result.setPixelSize(pixelSize);
    result.setWeight(weight);
    return result;
}

QFont font(TextStyle style)
{
    return font(style.pixelSize, style.weight);
}

QColor disabledFill(const QColor &color)
{
    return withAlpha(color, disabledOpacity);
}

QString dropDownArrowIcon()
{
    return QStringLiteral("keyboard_arrow_down");
}

namespace {

const char fieldBoxProperty[] = "fieldBox";
const char arrowName[] = "dropDownArrow";
// Set on a combo box once it has its arrow and list, so that a further Polish event adds no second
// set.
const char themedListProperty[] = "themedDropDownList";

/** The chevron at the end of a drop-down; it follows its owner's size and state and lets every press through. */
class DropDownArrow : public QWidget
{
public:
    // The owner is also the Qt parent, so the arrow is deleted with it. Placing it at once matters
    // because an owner that already has its size may send no further Resize.
    explicit DropDownArrow(QWidget *owner) : QWidget(owner)
    {
        setObjectName(QString::fromLatin1(arrowName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        owner->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent()) {
            if (event->type() == QEvent::Resize)
                follow();
            else if (event->type() == QEvent::EnabledChange)
                update();
        }
        // The base class returns false, so the owner still handles its own resize and state
        // change.
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal glyph = 20;
        const QRectF box((width() - glyph) / 2.0, (height() - glyph) / 2.0, glyph, glyph);
        // The state is read at each paint, which is why EnabledChange above needs only an
        // update().
        const QColor color = parentWidget()->isEnabled() ? dropDownArrowColor : withAlpha(dropDownArrowColor, 0.38);
        drawIcon(painter, box, dropDownArrowIcon(), color);
    }

private:
    // Covers a strip of dropDownArrowWidth at the owner's right end over its full height. The
    // style sheet reserves the same width as right padding, which keeps the text from running
    // under the arrow. Raising it keeps it above the owner's other children.
    void follow()
    {
        const QWidget *owner = parentWidget();
        setGeometry(owner->width() - dropDownArrowWidth, 0, dropDownArrowWidth, owner->height());
        raise();
    }
};

/** The list a combo box opens: rounded, white, rows of a field's height washed in the accent under the pointer. */
class DropDownList : public QObject
{
public:
    // Being a child of the box, this object lives as long as the box and its popup filter do. It
    // runs at the box's first polish, so a delegate set on the box before then is replaced.
    explicit DropDownList(QComboBox *box) : QObject(box)
    {
        // The style's own menu-like rows ignore the style sheet: plain rows take its row rules.
        box->setItemDelegate(new QStyledItemDelegate(box));
        // Asking for the view makes the combo box create its popup, so the container can be marked
        // here, before the list is first opened.
        QAbstractItemView *view = box->view();
        view->setProperty("kit", QStringLiteral("dropDownList"));
        if (QWidget *container = view->parentWidget()) {
            container->setProperty("kit", QStringLiteral("dropDownPopup"));
            container->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window cannot be drawn with round corners everywhere (no compositor, no transparency): its shape is.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            // The filter is installed on the popup container alone, which is what makes this cast
            // valid.
            auto *container = static_cast<QWidget *>(watched);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(container->rect()), radius::field, radius::field);
            // The mask follows the current size, so it has to be rebuilt on every resize. Its
            // radius is the one the dropDownPopup rule gives the border; if they differed, the
            // mask would cut into the border or leave corners outside it.
            container->setMask(QRegion(shape.toFillPolygon().toPolygon()));
        }
        return QObject::eventFilter(watched, event);
    }
};

/** The looks no style sheet can give, for every widget as it comes: a combo box's arrow and list, and a field that
    shows no selection while it has no focus (an item view selects the whole text of every editor it opens, so
    a table of open cells would look selected throughout). */
class LookRules : public QObject
{
public:
    using QObject::QObject;

protected:
    // Installed on the application, this sees the events of every object in it, so each case
    // starts with a cast that lets other objects through. It only adjusts widgets and passes the
    // event on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        // Polish arrives after construction and before the first show, when the box's real type is
        // known and its arrow will be shown along with it.
        case QEvent::Polish:
            if (auto *box = qobject_cast<QComboBox *>(watched); box && !box->property(themedListProperty).toBool()) {
                // Marked before the work starts, so a Polish raised while the list is being built
                // finds the box already done.
                box->setProperty(themedListProperty, true);
                addDropDownArrow(box);
                new DropDownList(box);
            }
            break;
        case QEvent::Show:
            // The filter runs before the field handles its Show. A field that has the focus keeps
            // its selection, and a selection made after the show is left alone.
            if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && !edit->hasFocus() && edit->hasSelectedText())
                edit->deselect();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Calling it again on the same widget does nothing, since the existing arrow is found by its
// object name. Only direct children count: an arrow inside a nested drop-down must not pass for
// this widget's own.
void addDropDownArrow(QWidget *dropDown)
{
    if (!dropDown->findChild<QWidget *>(QString::fromLatin1(arrowName), Qt::FindDirectChildrenOnly))
        new DropDownArrow(dropDown);
}

// Keeps the mark in a dynamic property on the widget itself, so any QWidget can carry it without a
// subclass; isFieldBox() reads it back.
void markFieldBox(QWidget *box)
{
    box->setProperty(fieldBoxProperty, true);
}

// Null gives false, and so does a widget never marked, because an unset property reads as an
// invalid QVariant.
bool isFieldBox(const QWidget *widget)
{
    return widget && widget->property(fieldBoxProperty).toBool();
}

namespace {

// Ties a tone to the text used in style sheet selectors and to its colour.
struct ToneEntry
{
    Tone tone;
    const char *name;
    QColor color;
};

// A new tone needs a row here: without one, toneColor() and toneName() fall back to ink and the
// style sheet gets no label rules for it. Were two rows to share a colour, toneOf() would return
// the first.
constexpr ToneEntry tones[] = {
    {Tone::Ink, "ink", color::ink},
    {Tone::Grey, "grey", color::grey},
    {Tone::BrandGreen, "brandGreen", color::brandGreen},
    {Tone::Green, "green", color::green},
    {Tone::Amber, "amber", color::amber},
    {Tone::Orange, "orange", color::orange},
    {Tone::Red, "red", color::red},
    {Tone::Blue, "blue", color::blue},
    {Tone::White, "white", color::white},
};

// Writes out the alpha as well, which QColor::name() drops by default. All four numbers are on the
// 0 to 255 scale, so a colour from withAlpha(color, 0.2) ends in 51.
QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

QColor toneColor(Tone tone)
{
    for (const ToneEntry &entry : tones)
        if (entry.tone == tone)
            return entry.color;
    return color::ink;
}

// Compares the 32-bit value, alpha included, so a tone's colour made translucent with withAlpha()
// matches no tone and gives nullopt. Going through rgba() also ignores how the QColor was
// specified, which QColor's own comparison does not.
std::optional<Tone> toneOf(const QColor &color)
{
    for (const ToneEntry &entry : tones)
        if (entry.color.rgba() == color.rgba())
            return entry.tone;
    return std::nullopt;
}

// The text matches the tone property in the style sheet's selectors exactly, upper and lower case
// included: Tone::BrandGreen gives "brandGreen".
QString toneName(Tone tone)
{
    for (const ToneEntry &entry : tones)
        if (entry.tone == tone)
            return QString::fromLatin1(entry.name);
    return QStringLiteral("ink");
}

// Builds the sheet as text, one rule at a time. A rule with more conditions outranks one with
// fewer, and between equals the later wins, so the order of several calls below matters. In the
// bodies each arg() call fills the lowest numbers still open, so the calls have to follow the
// numbering; a number used twice is filled in both places.
QString applicationStyleSheet()
{
    QString sheet;
    const auto rule = [&sheet](const QString &selector, const QString &body) {
        sheet += selector + QStringLiteral(" { ") + body + QStringLiteral(" }\n");
    };
    rule(QStringLiteral("QFrame[kit=\"card\"]"),
        QStringLiteral("background: %1; border: %2px solid %3; border-radius: %4px;")
            .arg(rgba(color::white))
            .arg(border::card)
            .arg(rgba(color::cardBorder))
            .arg(radius::card));
    // The second attribute makes this outrank the card rule, so it changes the radius alone and
    // the card's fill and border still apply.
    rule(QStringLiteral("QFrame[kit=\"card\"][look=\"compact\"]"),
        QStringLiteral("border-radius: %1px;").arg(radius::compactCard));
    rule(QStringLiteral("QFrame[kit=\"divider\"]"),
        QStringLiteral("background: %1; border: none;").arg(rgba(color::divider)));
    rule(QStringLiteral("QFrame[kit=\"divider\"][look=\"light\"]"),
        QStringLiteral("background: %1;").arg(rgba(color::lightLine)));
    rule(QStringLiteral("QFrame[kit=\"iconTile\"]"),
        QStringLiteral("background: %1; border: none; border-radius: %2px;")
            .arg(rgba(color::iconTileFill))
            .arg(radius::field));
    rule(QStringLiteral("QLineEdit[kit=\"totalField\"]"),
        QStringLiteral(
            "background: %1; border: none; border-radius: %2px; padding: 0 8px; color: %3; min-height: %4px;")
            .arg(rgba(color::fieldFill))
            .arg(radius::field)
            .arg(rgba(color::ink))
            .arg(fieldHeight));
    // In a style sheet min-height measures the content without its border. Taking 2 off makes up
    // for the 1px line above and below, so the field is as tall as a borderless one with the full
    // fieldHeight.
    rule(QStringLiteral("QLineEdit[kit=\"outlinedField\"]"),
        QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px; padding: 0 8px; color: %4; "
                       "min-height: %5px;")
            .arg(rgba(color::background), rgba(color::lightLine))
            .arg(radius::button)
            .arg(rgba(color::ink))
            .arg(fieldHeight - 2));
    rule(QStringLiteral("QLineEdit[kit=\"outlinedField\"]:focus"),
        QStringLiteral("border: 1.5px solid %1;").arg(rgba(color::brandGreen)));
    rule(QStringLiteral("QFrame[kit=\"dangerCard\"]"),
        QStringLiteral("background: %1; border: %2px solid %3; border-radius: %4px;")
            .arg(rgba(withAlpha(color::red, 0.06)))
            .arg(border::card)
            .arg(rgba(withAlpha(color::red, 0.2)))
            .arg(radius::card));
    rule(QStringLiteral("QPlainTextEdit[kit=\"plainEdit\"]"),
        QStringLiteral("background: transparent; border: none; padding: 0; color: %1;").arg(rgba(color::ink)));
    rule(QStringLiteral("QLineEdit[kit=\"plainEdit\"]"),
        QStringLiteral("background: transparent; border: none; padding: 0; color: %1;").arg(rgba(color::ink)));
    // The transparent border holds the place of the focus line below, so the text doesn't move by
    // a pixel when the field gains the focus. The least height isn't given here because
    // SearchField sets it on itself.
    rule(QStringLiteral("QLineEdit[kit=\"searchField\"]"),
        QStringLiteral("background: %1; color: %2; border: 1px solid transparent; border-radius: %3px; padding: 0 8px;")
            .arg(rgba(color::background), rgba(color::ink))
            .arg(radius::button));
    rule(QStringLiteral("QLineEdit[kit=\"searchField\"]:focus"),
        QStringLiteral("border: 1px solid %1;").arg(rgba(withAlpha(color::brandGreen, 0.6))));
    // A radius of 20px makes a full circle of a button 40px square.
    rule(QStringLiteral("QToolButton[kit=\"backButton\"]"), QStringLiteral("border: none; border-radius: 20px;"));
    rule(QStringLiteral("QToolButton[kit=\"backButton\"]:hover"),
        QStringLiteral("background: %1;").arg(rgba(withAlpha(color::ink, 0.06))));
    // A pressed button is normally under the pointer too, so both states match with equal rank.
    // This rule must stay after the hover rule for its darker wash to show.
    rule(QStringLiteral("QToolButton[kit=\"backButton\"]:pressed"),
        QStringLiteral("background: %1;").arg(rgba(withAlpha(color::ink, 0.12))));
    rule(QStringLiteral("QToolButton[kit=\"iconButton\"]"),
        QStringLiteral("background: transparent; border: none; border-radius: 20px;"));
    rule(QStringLiteral("QToolButton[kit=\"iconButton\"]:hover"),
        QStringLiteral("background: %1;").arg(rgba(withAlpha(color::ink, 0.06))));
    // Comes after hover for the same reason as with the back button.
    rule(QStringLiteral("QToolButton[kit=\"iconButton\"]:pressed"),
        QStringLiteral("background: %1;").arg(rgba(withAlpha(color::ink, 0.14))));
    // The close button of a message bar: its icon alone.
    rule(QStringLiteral("QToolButton[kit=\"messageBarClose\"]"), QStringLiteral("border: none; padding: 6px;"));
    rule(QStringLiteral("QToolButton[kit=\"stepButton\"]"),
        QStringLiteral("background: %1; border: none; border-radius: %2px;")
            .arg(rgba(color::iconTileFill))
            .arg(radius::field));
    rule(QStringLiteral("QToolButton[kit=\"stepButton\"]:pressed"),
        QStringLiteral("background: %1;").arg(rgba(withAlpha(color::ink, 0.12))));
    // The base of the filled fields; the look rules that follow change only the parts they name.
    // The property holds one value and is compared whole, so a field can't be white and large at
    // once.
    rule(QStringLiteral("QLineEdit[kit=\"filledEdit\"]"),
        QStringLiteral(
            "background: %1; color: %2; border: none; border-radius: 8px; padding: 0 10px; min-height: %3px;")
            .arg(rgba(color::background), rgba(color::ink))
            .arg(fieldHeight));
    rule(QStringLiteral("QLineEdit[kit=\"filledEdit\"][look=\"white\"]"),
        QStringLiteral("background: %1;").arg(rgba(color::white)));
    rule(QStringLiteral("QLineEdit[kit=\"filledEdit\"][look=\"large\"]"),
        QStringLiteral("border-radius: %1px; padding: 0 14px;").arg(radius::field));
    rule(QStringLiteral("QLineEdit[kit=\"filledEdit\"][look=\"amber\"]"),
        QStringLiteral("border: 1px solid %1; border-radius: %2px;")
            .arg(rgba(withAlpha(color::amber, 0.5)))
            .arg(radius::field));
    rule(QStringLiteral("QPlainTextEdit[kit=\"filledEdit\"]"),
        QStringLiteral("background: %1; color: %2; border: none; border-radius: 8px; padding: 6px 6px;")
            .arg(rgba(color::background), rgba(color::ink)));
    rule(QStringLiteral("QLineEdit[kit=\"boxedEdit\"]"),
        QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 0 10px; "
                       "min-height: %4px;")
            .arg(rgba(color::white), rgba(color::ink), rgba(color::fieldBorder))
            .arg(fieldHeight - 2));
    // Changes the colour alone, so the line keeps its 1px width and the field its size.
    rule(QStringLiteral("QLineEdit[kit=\"boxedEdit\"]:focus"),
        QStringLiteral("border-color: %1;").arg(rgba(color::brandGreen)));
    // The right padding equals the width of the strip a DropDownArrow covers, so a long label
    // stops before the arrow.
    rule(QStringLiteral("QPushButton[kit=\"choiceButton\"]"),
        QStringLiteral("text-align: left; background: %1; color: %2; border: none; border-radius: 8px; "
                       "padding: 0 %3px 0 10px; min-height: %4px;")
            .arg(rgba(color::background), rgba(color::ink))
            .arg(dropDownArrowWidth)
            .arg(fieldHeight));
    rule(QStringLiteral("QPushButton[kit=\"choiceButton\"][look=\"empty\"]"),
        QStringLiteral("color: %1;").arg(rgba(color::grey)));
    rule(QStringLiteral("QFrame[kit=\"focusRing\"]"),
        QStringLiteral("background: transparent; border: %1px solid %2; border-radius: %3px;")
            .arg(border::focusRing)
            .arg(rgba(color::focusRing))
            .arg(radius::focusRing));
    // Cards that answer a press: the border takes the accent, or a quiet grey, under the pointer; a chosen one
    // is washed in the accent.
    rule(QStringLiteral("QFrame[kit=\"card\"][hover=\"accent\"]:hover"),
        QStringLiteral("border-color: %1;").arg(rgba(color::brandGreen)));
    rule(QStringLiteral("QFrame[kit=\"card\"][hover=\"quiet\"]:hover"),
        QStringLiteral("border-color: %1;").arg(rgba(color::hoverBorder)));
    // A bool property set to true also matches, since its value is compared as the text "true".
    // The hover rules have one more condition, so under the pointer their border colour still
    // wins.
    rule(QStringLiteral("QFrame[kit=\"card\"][chosen=\"true\"]"),
        QStringLiteral("background: %1; border: 1.5px solid %2;")
            .arg(rgba(withAlpha(color::brandGreen, 0.08)), rgba(color::brandGreen)));
    rule(
        QStringLiteral("QListView[kit=\"transparentList\"]"), QStringLiteral("background: transparent; border: none;"));
    // Styles the groove only; the filled part is the chunk below.
    rule(QStringLiteral("QProgressBar[kit=\"progress\"]"),
        QStringLiteral("background: %1; border: none; border-radius: 4px;").arg(rgba(color::divider)));
    // Only these two tones get a chunk rule, so a bar has to carry one of their names in its tone
    // property to take its fill from this sheet.
    for (const Tone tone : {Tone::BrandGreen, Tone::Green})
        rule(QStringLiteral("QProgressBar[kit=\"progress\"][tone=\"%1\"]::chunk").arg(toneName(tone)),
            QStringLiteral("background: %1; border-radius: 4px;").arg(rgba(toneColor(tone))));
    rule(QStringLiteral("QLineEdit[kit=\"filledField\"]"),
        QStringLiteral("background: %1; color: %2; border: none; border-radius: %3px; padding: 0 12px; "
                       "font-size: 15px; min-height: %4px;")
            .arg(rgba(color::inputFill), rgba(color::ink))
            .arg(radius::field)
            .arg(fieldHeight));
    // Every drop-down: a white box of a field's height with the field's line, the theme's arrow at its end (painted
    // by the arrow the application gives every combo box, not by the style), and its list a white card of rows.
    rule(QStringLiteral("QComboBox"),
        QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: %4px; padding: 0 %5px 0 12px; "
                       "min-height: %6px;")
            .arg(rgba(color::white), rgba(color::ink), rgba(color::fieldBorder))
            .arg(radius::field)
            .arg(dropDownArrowWidth)
            .arg(fieldHeight - 2));
    rule(QStringLiteral("QComboBox:focus"), QStringLiteral("border-color: %1;").arg(rgba(color::brandGreen)));
    rule(QStringLiteral("QComboBox:disabled"), QStringLiteral("color: %1;").arg(rgba(color::grey)));
    // The same width as the arrow widget, so the style's button area lies exactly beneath it.
    rule(QStringLiteral("QComboBox::drop-down"),
        QStringLiteral("border: none; background: transparent; width: %1px;").arg(dropDownArrowWidth));
    // Removes the style's own arrow, which would otherwise be drawn under the DropDownArrow.
    rule(QStringLiteral("QComboBox::down-arrow"), QStringLiteral("image: none; width: 0px; height: 0px;"));
    rule(QStringLiteral("QFrame[kit=\"dropDownPopup\"]"),
        QStringLiteral("background: %1; border: %2px solid %3; border-radius: %4px;")
            .arg(rgba(color::white))
            .arg(border::card)
            .arg(rgba(color::cardBorder))
            .arg(radius::field));
    rule(QStringLiteral("QAbstractItemView[kit=\"dropDownList\"]"),
        QStringLiteral("background: %1; color: %2; border: none; padding: 4px; outline: 0; "
                       "selection-background-color: %3; selection-color: %2;")
            .arg(rgba(color::white), rgba(color::ink), rgba(withAlpha(color::brandGreen, 0.08))));
    rule(QStringLiteral("QAbstractItemView[kit=\"dropDownList\"]::item"),
        QStringLiteral("min-height: %1px; padding: 0 12px; border: none; border-radius: 8px; color: %2;")
            .arg(fieldHeight - 4)
            .arg(rgba(color::ink)));
    rule(QStringLiteral("QAbstractItemView[kit=\"dropDownList\"]::item:hover"),
        QStringLiteral("background: %1;").arg(rgba(color::rowHover)));
    // Ties with the hover rule above, so it has to follow it for a selected row to keep its accent
    // under the pointer.
    rule(QStringLiteral("QAbstractItemView[kit=\"dropDownList\"]::item:selected"),
        QStringLiteral("background: %1; color: %2;")
            .arg(rgba(withAlpha(color::brandGreen, 0.08)), rgba(color::brandGreen)));
    // The drop-down of the payment and expense forms: the filled field.
    rule(QStringLiteral("QComboBox[kit=\"filledChoice\"]"),
        QStringLiteral("background: %1; color: %2; border: 1px solid %1; border-radius: %3px; "
                       "padding: 0 %4px 0 12px; font-size: 15px;")
            .arg(rgba(color::inputFill), rgba(color::ink))
            .arg(radius::field)
            .arg(dropDownArrowWidth));
    // The plain QComboBox:focus rule has the same rank as the filledChoice rule and stands
    // earlier, so it loses to that rule's border. Without this one the field would show no focus
    // line.
    rule(QStringLiteral("QComboBox[kit=\"filledChoice\"]:focus"),
        QStringLiteral("border-color: %1;").arg(rgba(color::brandGreen)));
    // Scroll bars: a slim rounded handle on nothing, no arrow buttons.
    for (const auto &[orientation, along, across] :
        {std::tuple {"vertical", "height", "width"}, std::tuple {"horizontal", "width", "height"}}) {
        const QString is = QLatin1String(orientation);
        // Puts the pieces in the order part, orientation, state: part("handle", ":hover") for the
        // vertical bar gives "QScrollBar::handle:vertical:hover".
        const auto part = [&is](const char *name, const char *state = "") {
            return QStringLiteral("QScrollBar::%1:%2%3").arg(QLatin1String(name), is, QLatin1String(state));
        };
        // The bar is 10px across. The handle's 2px margins leave 6px of it, which the 3px radius
        // turns into fully rounded ends.
        rule(QStringLiteral("QScrollBar:") + is,
            QStringLiteral("background: transparent; border: none; margin: 0; %1: 10px;").arg(QLatin1String(across)));
        // The least length runs along the bar, min-height for a vertical one and min-width for a
        // horizontal one, so the handle of a very long list stays big enough to grab.
        rule(part("handle"),
            QStringLiteral("background: %1; border: none; border-radius: 3px; margin: 2px; min-%2: 32px;")
                .arg(rgba(withAlpha(color::ink, 0.22)))
                .arg(QLatin1String(along)));
        rule(part("handle", ":hover"), QStringLiteral("background: %1;").arg(rgba(withAlpha(color::ink, 0.38))));
        rule(part("handle", ":pressed"), QStringLiteral("background: %1;").arg(rgba(withAlpha(color::ink, 0.5))));
        // Zero length takes the arrow buttons away, leaving the whole bar to the handle's travel.
        rule(part("add-line") + QStringLiteral(", ") + part("sub-line"),
            QStringLiteral("border: none; background: none; %1: 0px;").arg(QLatin1String(along)));
        rule(part("add-page") + QStringLiteral(", ") + part("sub-page"), QStringLiteral("background: none;"));
    }
    // The tabs of a screen: bold grey labels, the selected one and its underline in the brand green.
    rule(QStringLiteral("QTabWidget[kit=\"tabs\"]::pane"),
        QStringLiteral("border: none; border-top: 1px solid %1; background: %2;")
            .arg(rgba(color::divider), rgba(color::white)));
    rule(QStringLiteral("QTabBar[kit=\"tabs\"]"), QStringLiteral("background: %1;").arg(rgba(color::white)));
    // The transparent 2px line holds the place of the selected tab's underline, so labels don't
    // shift when the selection moves.
    rule(QStringLiteral("QTabBar[kit=\"tabs\"]::tab"),
        QStringLiteral("background: transparent; color: %1; border: none; border-bottom: 2px solid transparent; "
                       "padding: 10px 16px; font-weight: 700;")
            .arg(rgba(color::grey)));
    rule(QStringLiteral("QTabBar[kit=\"tabs\"]::tab:selected"),
        QStringLiteral("color: %1; border-bottom: 2px solid %1;").arg(rgba(color::brandGreen)));
    // Two states outrank the selected rule's one, so without :!selected the selected tab would
    // lose its green label under the pointer.
    rule(QStringLiteral("QTabBar[kit=\"tabs\"]::tab:hover:!selected"),
        QStringLiteral("color: %1;").arg(rgba(color::ink)));
    // A table drawn as a card: a light header, light lines between rows, its open cells as small filled fields.
    rule(QStringLiteral("QTableView[kit=\"table\"]"),
        QStringLiteral("background: %1; color: %2; border: %3px solid %4; border-radius: %5px; "
                       "selection-background-color: transparent; selection-color: %2;")
            .arg(rgba(color::white), rgba(color::ink))
            .arg(border::card)
            .arg(rgba(color::cardBorder))
            .arg(radius::compactCard));
    rule(QStringLiteral("QTableView[kit=\"table\"]::item"),
        QStringLiteral("border: none; border-bottom: 1px solid %1; padding: 0 8px;").arg(rgba(color::rowLine)));
    rule(QStringLiteral("QTableView[kit=\"table\"] QHeaderView"),
        QStringLiteral("background: %1; border: none;").arg(rgba(color::background)));
    rule(QStringLiteral("QTableView[kit=\"table\"] QHeaderView::section"),
        QStringLiteral("background: %1; color: %2; border: none; border-bottom: 1px solid %3; padding: 8px; "
                       "font-size: 11px; font-weight: 700;")
            .arg(rgba(color::background), rgba(color::grey), rgba(color::divider)));
    // Reaches every line edit inside the table, which includes the editors its cells open. With
    // two types and an attribute it outranks the rules that name only a kit, so a kit field placed
    // in a cell takes this look. The border has the fill's colour until the focus rule below
    // recolours it.
    rule(QStringLiteral("QTableView[kit=\"table\"] QLineEdit"),
        QStringLiteral("background: %1; color: %2; border: 1px solid %1; border-radius: 8px; padding: 0 6px; "
                       "margin: %3px 4px;")
            .arg(rgba(color::inputFill), rgba(color::ink))
            .arg(tableCellMargin));
    rule(QStringLiteral("QTableView[kit=\"table\"] QLineEdit:focus"),
        QStringLiteral("border-color: %1;").arg(rgba(color::brandGreen)));
    // The month grid of the date pickers: its navigation bar white, its buttons flat.
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QWidget#qt_calendar_navigationbar"),
        QStringLiteral("background: %1; padding: 4px 8px;").arg(rgba(color::white)));
    // Applies to all the tool buttons within the calendar, the month and year as well as the
    // previous and next ones.
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QToolButton"),
        QStringLiteral("color: %1; background: transparent; border: none; font-size: 15px; font-weight: 600; "
                       "padding: 6px 10px; border-radius: %2px;")
            .arg(rgba(color::ink))
            .arg(radius::field));
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QToolButton:hover"),
        QStringLiteral("background: %1;").arg(rgba(withAlpha(color::brandGreen, 0.08))));
    // Hides the small arrow that the style adds to a button with a menu, here the month's.
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QToolButton::menu-indicator"),
        QStringLiteral("image: none; width: 0px;"));
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QSpinBox"),
        QStringLiteral("font-size: 15px; padding: 4px; border: 1px solid %1; border-radius: 8px;")
            .arg(rgba(color::grey)));
    // A transparent selection means that this sheet gives the chosen day no fill.
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QAbstractItemView"),
        QStringLiteral("background: %1; outline: 0; selection-background-color: transparent;").arg(rgba(color::white)));
    for (const ToneEntry &entry : tones) {
        const QString name = QString::fromLatin1(entry.name);
        // Sets the text colour for pills as well: the pill rule below names no colour, but its
        // extra attribute lets its background replace the transparent one set here.
        rule(QStringLiteral("QLabel[tone=\"%1\"]").arg(name),
            QStringLiteral("color: %1; background: transparent; border: none;").arg(rgba(entry.color)));
        // A pill: the text in its tone on the same colour at a tenth of its strength.
        rule(QStringLiteral("QLabel[kit=\"pill\"][tone=\"%1\"]").arg(name),
            QStringLiteral("background: %1; border-radius: %2px; padding: 3px 10px;")
                .arg(rgba(withAlpha(entry.color, 0.1)))
                .arg(radius::field));
    }
    // Has the same number of conditions as the pill rules made in the loop, so it must stay after
    // the loop for its radius and padding to win.
    rule(QStringLiteral("QLabel[kit=\"pill\"][look=\"large\"]"),
        QStringLiteral("border-radius: 16px; padding: 6px 14px;"));
    return sheet;
}

// The style sheet's property selectors are not evaluated again when a property changes. Call this
// after changing kit, look, tone or chosen on a widget already polished, or it keeps its former
// look. The widget must not be null.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

namespace {

// Covers what the style sheet has no rule for. Setting a colour without a group writes it to the
// active, inactive and disabled groups together.
QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, color::background);
    palette.setColor(QPalette::WindowText, color::ink);
    palette.setColor(QPalette::Base, color::white);
    palette.setColor(QPalette::AlternateBase, color::background);
    palette.setColor(QPalette::Text, color::ink);
    palette.setColor(QPalette::PlaceholderText, color::grey);
    palette.setColor(QPalette::Button, color::background);
    palette.setColor(QPalette::ButtonText, color::ink);
    palette.setColor(QPalette::BrightText, color::white);
    palette.setColor(QPalette::Highlight, color::brandGreen);
    palette.setColor(QPalette::HighlightedText, color::white);
    palette.setColor(QPalette::Link, color::brandGreen);
    palette.setColor(QPalette::LinkVisited, color::brandGreen);
    palette.setColor(QPalette::ToolTipBase, color::ink);
    palette.setColor(QPalette::ToolTipText, color::white);
    palette.setColor(QPalette::Light, color::white);
    // Fusion draws frames and sunken edges in these two.
    palette.setColor(QPalette::Midlight, detail::fromArgb(0xFFE6E7E4));
    palette.setColor(QPalette::Mid, detail::fromArgb(0xFFC9CBC7));
    palette.setColor(QPalette::Dark, color::grey);
    palette.setColor(QPalette::Shadow, color::ink);
    // Must follow the calls above, which also write the disabled group and would overwrite these
    // greys.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, color::grey);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, color::grey);
    return palette;
}

} // namespace

// Call it once the QApplication exists and before the first widgets are shown: a combo box
// polished before the filter is installed gets no arrow or themed list at that polish. Later calls
// return at once.
void applyTheme(QApplication &application)
{
    static bool applied = false;
    if (applied)
        return;
    applied = true;

    // The icon font is not loaded here: reading it sets up the font machinery (fontconfig reads its whole
    // configuration), which a first screen without text or icons, like the splash screen, never needs. The
    // first icon loads it.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        application.setStyle(fusion);
    application.setPalette(lightPalette());
    // Only the size changes, so the family stays the one the platform chose. Fonts from ui::font()
    // start from this one.
    QFont base = application.font();
    base.setPixelSize(defaultFontPixelSize);
    application.setFont(base);
    application.setStyleSheet(applicationStyleSheet());
    // Owned by the application, so the filter lasts as long as the widgets it serves.
    application.installEventFilter(new LookRules(&application));
    installKeyboard(application);
}

} // namespace ui
