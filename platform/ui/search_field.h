#pragma once
// The search field of list screens: a filled, rounded text field with a search icon, giving the query (the text in
// lower case, not trimmed) on every change, and a clear button that is shown only while something is typed.

#include <QLineEdit>

class QAction;

namespace ui {

class SearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchField(const QString &placeholder = QString(), QWidget *parent = nullptr);

    /** The text in lower case, blanks kept. */
    QString query() const { return text().toLower(); }
    /** The clear button's action (its button is shown only while the field has text). */
    QAction *clearAction() const { return _clear; }

Q_SIGNALS:
    void queryChanged(const QString &query);

private:
    QAction *_clear;
};

/** What a search that found nothing says: Aucun résultat pour "<query>". */
QString noResultsText(const QString &query);

} // namespace ui
