/*
 * Puts a bold label over a line edit that the caller made, and turns that edit into the amount
 * field by setting its size, keyboard hint and read-only state.
 */
#include "app/views/kit/total_field.h"

#include "platform/ui/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TotalField::TotalField(const QString &label, QLineEdit *controller, bool enabled,
    std::function<void(const QString &)> onChange, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QLabel(label, this);
    title->setFont(ui::font(ui::defaultFontPixelSize, QFont::Bold));
    column->addWidget(title, 0, Qt::AlignLeft);
    // This widget becomes the edit's parent and deletes it with itself, so the caller's pointer
    // must not outlive it.
    controller->setParent(this);
    controller->setFixedSize(150, ui::fieldHeight);
    controller->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Disabled, it still shows its text; it only refuses input.
    controller->setReadOnly(!enabled);
    controller->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    controller->setProperty("kit", QStringLiteral("totalField"));
    column->addWidget(controller, 0, Qt::AlignLeft);
    // textChanged also fires when code sets the text, so onChange must expect calls that no typing
    // caused.
    if (onChange)
        connect(controller, &QLineEdit::textChanged, this, std::move(onChange));
}
