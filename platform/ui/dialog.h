#pragma once
// Dialogs over the window: confirmations ("Supprimer l'article ?") and any content that gives a value back.
//
//     if (!co_await ui::confirm(this, u"Se déconnecter ?"_s, u"Vous devrez vous reconnecter."_s, u"Se déconnecter"_s))
//         co_return;
//     if (!self) co_return;
//
// A dialog is a card centred over a scrim, shown with show(): the caller's coroutine waits, the event loop goes
// on, and no nested event loop ever runs (QDialog::exec and the static QMessageBox functions would break the
// coroutines that wait beneath them). It ends when a button is pressed, with Escape or a press on the scrim (none),
// and with none when the navigation stack replaces all its pages.

#include "platform/ui/outcome.h"
#include "platform/ui/overlay.h"

#include <QCoroTask>

#include <optional>

namespace ui {

struct DialogOptions
{
    /** Whether Escape and a press on the scrim dismiss it. */
    bool dismissible = true;
    int maxWidth = 420;
    int cornerRadius = 24;
    QString objectName = QStringLiteral("dialog");
};

class Dialog : public Overlay
{
    Q_OBJECT

public:
    /** Opens the content in a dialog over origin's window at once; the dialog owns the content. */
    static Dialog *open(QWidget *origin, QWidget *content, DialogOptions options = {});

protected:
    void layoutPanel() override;

private:
    Dialog(QWidget *origin, DialogOptions options);
    DialogOptions _options;
};

/** Opens the content in a dialog and gives the value it was closed with (ui::closeDialog), or none. */
template<class T>
QCoro::Task<std::optional<T>> showDialog(QWidget *origin, QWidget *content, DialogOptions options = {})
{
    const Outcome<QVariant> outcome = Dialog::open(origin, content, std::move(options))->outcome();
    co_return variantAs<T>(co_await outcome);
}

template<class T> void closeDialog(QWidget *inside, T value)
{
    closeOverlay(inside, std::move(value));
}
inline void closeDialog(QWidget *inside)
{
    closeOverlay(inside);
}

/** The content of a confirmation: a title, a text and two buttons (object names "confirmButton",
    "cancelButton"); without a cancel text only the confirm button. Destructive draws it in red. */
QWidget *confirmationContent(
    const QString &title, const QString &text, const QString &confirmText, const QString &cancelText, bool destructive);

/** Asks the question; true when the confirm button is pressed, false for cancel, Escape, the scrim or a
    replaced stack. */
QCoro::Task<bool> confirm(QWidget *origin, QString title, QString text,
    QString confirmText = QStringLiteral("Confirmer"), QString cancelText = QStringLiteral("Annuler"),
    bool destructive = false);

/** A notice with one button; completes when it is closed in any way. */
QCoro::Task<> alert(QWidget *origin, QString title, QString text, QString buttonText = QStringLiteral("OK"));

} // namespace ui
