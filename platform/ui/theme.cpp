#include "platform/ui/theme.h"

#include <QWidget>

#include "platform/ui/icon.h"

#include <QApplication>
#include <QPalette>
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
    palette.setColor(QPalette::Midlight, QColor(0xE6, 0xE7, 0xE4));
    palette.setColor(QPalette::Mid, QColor(0xC9, 0xCB, 0xC7));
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

    loadIconFont();
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        application.setStyle(fusion);
    application.setPalette(lightPalette());
    QFont base = application.font();
    base.setPixelSize(defaultFontPixelSize);
    application.setFont(base);
}

} // namespace ui
