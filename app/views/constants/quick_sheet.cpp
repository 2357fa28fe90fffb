/*
 * Builds the common parts of a quick-entry sheet: a column that opens with the title, and a save
 * button. The caller adds its fields, then the button, to the returned column.
 */
#include "app/views/constants/quick_sheet.h"

#include "platform/ui/button.h"
#include "platform/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

QVBoxLayout *quickSheetColumn(QWidget *sheet, const QString &title)
{
    // Installs itself as the sheet's layout, so the sheet must not have one yet.
    auto *column = new QVBoxLayout(sheet);
    // The sheet's own handle bar stands above; 20 at the sides and below.
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(0);
    auto *heading = new QLabel(title, sheet);
    heading->setObjectName(QStringLiteral("sheetHeading"));
    heading->setFont(ui::font(18, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(ui::color::ink.name()));
    column->addWidget(heading);
    column->addSpacing(20);
    return column;
}

ui::Button *quickSheetButton(QWidget *sheet, const QString &text)
{
    // The sheet is the parent and owns the button, but the button is not yet in the column.
    auto *button = new ui::Button(text, ui::Button::Kind::Filled, sheet);
    button->setObjectName(QStringLiteral("saveButton"));
    button->setColor(ui::color::brandGreen);
    button->setIconName(QStringLiteral("check"));
    button->setBusyText(QStringLiteral("Enregistrement..."));
    button->setFixedHeight(48);
    button->setCornerRadius(12);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}
