#include "platform/ui/theme.h"

#include <QWidget>

#include "platform/ui/icon.h"
#include "platform/ui/keyboard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>

namespace ui {

void fillBackground(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

void fillViewport(QWidget *scrollArea, const QColor &color)
{
    QPalette palette = scrollArea->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    scrollArea->setPalette(palette);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(scrollArea))
        area->viewport()->setAutoFillBackground(true);
}

QColor withAlpha(const QColor &color, qreal opacity)
{
    QColor result = color;
    result.setAlpha(qRound(std::clamp(opacity, 0.0, 1.0) * 255));
    return result;
}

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

namespace {

struct ToneEntry
{
    Tone tone;
    const char *name;
    QColor color;
};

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

std::optional<Tone> toneOf(const QColor &color)
{
    for (const ToneEntry &entry : tones)
        if (entry.color.rgba() == color.rgba())
            return entry.tone;
    return std::nullopt;
}

QString toneName(Tone tone)
{
    for (const ToneEntry &entry : tones)
        if (entry.tone == tone)
            return QString::fromLatin1(entry.name);
    return QStringLiteral("ink");
}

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
        QStringLiteral("background: %1; border: none; border-radius: %2px; padding: 8px; color: %3;")
            .arg(rgba(color::fieldFill))
            .arg(radius::field)
            .arg(rgba(color::ink)));
    rule(QStringLiteral("QLineEdit[kit=\"filledField\"]"),
        QStringLiteral("background: %1; border: none; border-radius: %2px; padding: 0 14px; color: %3;")
            .arg(rgba(color::fieldFill))
            .arg(radius::button)
            .arg(rgba(color::ink)));
    rule(QStringLiteral("QLineEdit[kit=\"outlinedField\"]"),
        QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px; padding: 0 8px; color: %4;")
            .arg(rgba(color::background), rgba(color::lightLine))
            .arg(radius::button)
            .arg(rgba(color::ink)));
    rule(QStringLiteral("QLineEdit[kit=\"outlinedField\"]:focus"),
        QStringLiteral("border: 1.5px solid %1;").arg(rgba(color::brandGreen)));
    rule(QStringLiteral("QFrame[kit=\"dangerCard\"]"),
        QStringLiteral("background: %1; border: %2px solid %3; border-radius: %4px;")
            .arg(rgba(withAlpha(color::red, 0.06)))
            .arg(border::card)
            .arg(rgba(withAlpha(color::red, 0.2)))
            .arg(radius::card));
    rule(QStringLiteral("QLineEdit[kit=\"plainEdit\"]"),
        QStringLiteral("background: transparent; border: none; padding: 0; color: %1;").arg(rgba(color::ink)));
    rule(QStringLiteral("QLineEdit[kit=\"searchField\"]"),
        QStringLiteral("background: %1; color: %2; border: 1px solid transparent; border-radius: %3px; padding: 0 8px;")
            .arg(rgba(color::background), rgba(color::ink))
            .arg(radius::button));
    rule(QStringLiteral("QLineEdit[kit=\"searchField\"]:focus"),
        QStringLiteral("border: 1px solid %1;").arg(rgba(withAlpha(color::brandGreen, 0.6))));
    rule(QStringLiteral("QToolButton[kit=\"backButton\"]"), QStringLiteral("border: none; border-radius: 20px;"));
    rule(QStringLiteral("QToolButton[kit=\"backButton\"]:hover"),
        QStringLiteral("background: %1;").arg(rgba(withAlpha(color::ink, 0.06))));
    rule(QStringLiteral("QToolButton[kit=\"backButton\"]:pressed"),
        QStringLiteral("background: %1;").arg(rgba(withAlpha(color::ink, 0.12))));
    rule(QStringLiteral("QToolButton[kit=\"iconButton\"]"),
        QStringLiteral("background: transparent; border: none; border-radius: 20px;"));
    rule(QStringLiteral("QToolButton[kit=\"iconButton\"]:hover"),
        QStringLiteral("background: %1;").arg(rgba(withAlpha(color::ink, 0.06))));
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
    rule(QStringLiteral("QLineEdit[kit=\"filledEdit\"]"),
        QStringLiteral("background: %1; color: %2; border: none; border-radius: 8px; padding: 0 10px;")
            .arg(rgba(color::background), rgba(color::ink)));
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
        QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 4px 10px;")
            .arg(rgba(color::white), rgba(color::ink), rgba(color::fieldBorder)));
    rule(QStringLiteral("QLineEdit[kit=\"boxedEdit\"]:focus"),
        QStringLiteral("border-color: %1;").arg(rgba(color::brandGreen)));
    rule(QStringLiteral("QPushButton[kit=\"choiceButton\"]"),
        QStringLiteral("text-align: left; background: %1; color: %2; border: none; border-radius: 8px; "
                       "padding: 0 10px;")
            .arg(rgba(color::background), rgba(color::ink)));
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
    rule(QStringLiteral("QFrame[kit=\"card\"][chosen=\"true\"]"),
        QStringLiteral("background: %1; border: 1.5px solid %2;")
            .arg(rgba(withAlpha(color::brandGreen, 0.08)), rgba(color::brandGreen)));
    rule(
        QStringLiteral("QListView[kit=\"transparentList\"]"), QStringLiteral("background: transparent; border: none;"));
    rule(QStringLiteral("QProgressBar[kit=\"progress\"]"),
        QStringLiteral("background: %1; border: none; border-radius: 4px;").arg(rgba(color::divider)));
    for (const Tone tone : {Tone::BrandGreen, Tone::Green})
        rule(QStringLiteral("QProgressBar[kit=\"progress\"][tone=\"%1\"]::chunk").arg(toneName(tone)),
            QStringLiteral("background: %1; border-radius: 4px;").arg(rgba(toneColor(tone))));
    rule(QStringLiteral("QLineEdit[kit=\"filledField\"]"),
        QStringLiteral("background: %1; color: %2; border: none; border-radius: %3px; padding: 10px 12px; "
                       "font-size: 15px;")
            .arg(rgba(color::inputFill), rgba(color::ink))
            .arg(radius::field));
    // A drop-down choice of the payment and expense forms: the filled field, its list white.
    rule(QStringLiteral("QComboBox[kit=\"filledChoice\"]"),
        QStringLiteral("background: %1; color: %2; border: none; border-radius: %3px; padding: 10px 12px; "
                       "font-size: 15px;")
            .arg(rgba(color::inputFill), rgba(color::ink))
            .arg(radius::field));
    rule(QStringLiteral("QComboBox[kit=\"filledChoice\"]::drop-down"), QStringLiteral("border: none; width: 32px;"));
    // A small grey chevron drawn by its borders.
    rule(QStringLiteral("QComboBox[kit=\"filledChoice\"]::down-arrow"),
        QStringLiteral("width: 0px; height: 0px; border-left: 5px solid transparent; border-right: 5px solid transparent; "
                       "border-top: 6px solid %1;")
            .arg(rgba(color::grey)));
    rule(QStringLiteral("QComboBox[kit=\"filledChoice\"] QAbstractItemView"),
        QStringLiteral("background: %1; color: %2; border: 1px solid %3; outline: 0; "
                       "selection-background-color: %4; selection-color: %2;")
            .arg(rgba(color::white), rgba(color::ink), rgba(color::cardBorder),
                rgba(withAlpha(color::brandGreen, 0.08))));
    // The tabs of a screen: bold grey labels, the selected one and its underline in the brand green.
    rule(QStringLiteral("QTabWidget[kit=\"tabs\"]::pane"),
        QStringLiteral("border: none; border-top: 1px solid %1; background: %2;")
            .arg(rgba(color::divider), rgba(color::white)));
    rule(QStringLiteral("QTabBar[kit=\"tabs\"]"), QStringLiteral("background: %1;").arg(rgba(color::white)));
    rule(QStringLiteral("QTabBar[kit=\"tabs\"]::tab"),
        QStringLiteral("background: transparent; color: %1; border: none; border-bottom: 2px solid transparent; "
                       "padding: 10px 16px; font-weight: 700;")
            .arg(rgba(color::grey)));
    rule(QStringLiteral("QTabBar[kit=\"tabs\"]::tab:selected"),
        QStringLiteral("color: %1; border-bottom: 2px solid %1;").arg(rgba(color::brandGreen)));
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
    rule(QStringLiteral("QTableView[kit=\"table\"] QLineEdit"),
        QStringLiteral("background: %1; color: %2; border: none; border-radius: 6px; padding: 0 6px; margin: 5px 4px;")
            .arg(rgba(color::inputFill), rgba(color::ink)));
    rule(QStringLiteral("QTableView[kit=\"table\"] QLineEdit:focus"),
        QStringLiteral("border: 1px solid %1;").arg(rgba(color::brandGreen)));
    // The month grid of the date pickers: its navigation bar white, its buttons flat.
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QWidget#qt_calendar_navigationbar"),
        QStringLiteral("background: %1; padding: 4px 8px;").arg(rgba(color::white)));
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QToolButton"),
        QStringLiteral("color: %1; background: transparent; border: none; font-size: 15px; font-weight: 600; "
                       "padding: 6px 10px; border-radius: %2px;")
            .arg(rgba(color::ink))
            .arg(radius::field));
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QToolButton:hover"),
        QStringLiteral("background: %1;").arg(rgba(withAlpha(color::brandGreen, 0.08))));
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QToolButton::menu-indicator"),
        QStringLiteral("image: none; width: 0px;"));
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QSpinBox"),
        QStringLiteral("font-size: 15px; padding: 4px; border: 1px solid %1; border-radius: 8px;")
            .arg(rgba(color::grey)));
    rule(QStringLiteral("QCalendarWidget[kit=\"calendar\"] QAbstractItemView"),
        QStringLiteral("background: %1; outline: 0; selection-background-color: transparent;").arg(rgba(color::white)));
    for (const ToneEntry &entry : tones) {
        const QString name = QString::fromLatin1(entry.name);
        rule(QStringLiteral("QLabel[tone=\"%1\"]").arg(name),
            QStringLiteral("color: %1; background: transparent; border: none;").arg(rgba(entry.color)));
        // A pill: the text in its tone on the same colour at a tenth of its strength.
        rule(QStringLiteral("QLabel[kit=\"pill\"][tone=\"%1\"]").arg(name),
            QStringLiteral("background: %1; border-radius: %2px; padding: 3px 10px;")
                .arg(rgba(withAlpha(entry.color, 0.1)))
                .arg(radius::field));
    }
    rule(QStringLiteral("QLabel[kit=\"pill\"][look=\"large\"]"),
        QStringLiteral("border-radius: 16px; padding: 6px 14px;"));
    return sheet;
}

void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

namespace {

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
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, color::grey);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, color::grey);
    return palette;
}

} // namespace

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
    QFont base = application.font();
    base.setPixelSize(defaultFontPixelSize);
    application.setFont(base);
    application.setStyleSheet(applicationStyleSheet());
    installKeyboard(application);
}

} // namespace ui
