/*
 * Extends QLineEdit with the list screens' search behaviour: each text change, whether typed or
 * set by code, runs one handler that shows or hides the clear action and emits the lower-cased
 * query.
 */
#include "platform/ui/search_field.h"

#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QAction>

namespace ui {

SearchField::SearchField(const QString &placeholder, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("searchField"));
    setPlaceholderText(placeholder);
    setFont(ui::font(14));
    setMinimumHeight(44);
    setProperty("kit", QStringLiteral("searchField"));
    addAction(icon(QStringLiteral("search"), color::grey, 20), QLineEdit::LeadingPosition);
    _clear = addAction(icon(QStringLiteral("close"), color::grey, 20), QLineEdit::TrailingPosition);
    _clear->setObjectName(QStringLiteral("clearSearch"));
    _clear->setToolTip(QStringLiteral("Effacer"));
    // The handler below runs only on a change, so an empty new field has to start with the action
    // hidden.
    _clear->setVisible(false);
    connect(_clear, &QAction::triggered, this, [this] {
        // Clearing raises textChanged, which hides this action and emits an empty query.
        clear();
        setFocus(Qt::OtherFocusReason);
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        _clear->setVisible(!text.isEmpty());
        Q_EMIT queryChanged(text.toLower());
    });
}

QString noResultsText(const QString &query)
{
    return QStringLiteral("Aucun résultat pour \"%1\"").arg(query);
}

} // namespace ui
