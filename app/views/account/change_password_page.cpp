/*
 * Builds the password-change form and carries a change from the press of the button to the
 * sign-out. A press runs the three rules on the typed texts; when all pass, a dialog asks for
 * consent, and the answer "oui" sends the trimmed texts through the user holder. Success empties
 * the boxes and starts the sign-out; a refusal leaves them as typed and shows its message. The
 * steps after the checks are coroutines the button does not wait for, so they look whether the
 * page still exists after a wait and catch their own exceptions.
 */
#include "app/views/account/change_password_page.h"

#include "app/providers/user_provider.h"
#include "app/views/account/password_rules.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/quantity_sheet.h"
#include "app/views/kit/sign_out.h"
#include "app/views/routes.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString dialogText = u"Cette opération va vous deconnecter de votre compte et vous serez demandé de vous "
                           u"connecter avec votre nouveau mot de passe. \nVoulez-vous vraiment continer ??"_s;

/** The confirmation of a change: "Non" gives "non", "Oui" gives "oui". */
QWidget *confirmationDialog()
{
    auto *content = new QWidget;
    content->setObjectName(u"logoutWarning"_s);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(14);
    QLabel *title = ui::text(u"Déconnexion"_s, 20, QFont::Bold, ui::Tone::Ink);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel *text = ui::text(dialogText, ui::textStyle::body, ui::Tone::Grey);
    text->setObjectName(u"dialogText"_s);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *no = new ui::Button(u"Non"_s, ui::Button::Kind::Text);
    no->setObjectName(u"noButton"_s);
    no->setColor(ui::color::grey);
    auto *yes = new ui::Button(u"Oui"_s, ui::Button::Kind::Text);
    yes->setObjectName(u"yesButton"_s);
    yes->setColor(ui::color::amber);
    // The text given to closeDialog is the answer that _confirmLogout() compares, so the two
    // places must change together. With content as the context, the connections end when the
    // dialog's widget is destroyed.
    QObject::connect(no, &QPushButton::clicked, content, [content] { ui::closeDialog(content, u"non"_s); });
    QObject::connect(yes, &QPushButton::clicked, content, [content] { ui::closeDialog(content, u"oui"_s); });
    buttons->addWidget(no);
    buttons->addWidget(yes);
    layout->addLayout(buttons);
    return content;
}

} // namespace

ChangePasswordPage::ChangePasswordPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"changePasswordPage"_s);
    ui::fillBackground(this, ui::color::white);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageTitleBar(u"Changer de mot de passe"_s, {}));

    auto *form = new QWidget;
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(20, 16, 20, 20);
    fields->setSpacing(14);
    fields->addWidget(buildField(_current, u"currentPassword"_s, u"Mot de passe actuel"_s, u"lock"_s));
    fields->addWidget(buildField(_new, u"newPassword"_s, u"Nouveau mot de passe"_s, u"lock_reset"_s));
    fields->addWidget(
        buildField(_confirm, u"confirmPassword"_s, u"Confirmer le nouveau mot de passe"_s, u"check_circle"_s));
    // A message goes as soon as its field is corrected.
    clearOnceCorrected(_current.edit, _current.error, passwordRules::currentPasswordError);
    clearOnceCorrected(_new.edit, _new.error, passwordRules::newPasswordError);
    // This rule needs two texts. The new password is read from its box at the time of each check,
    // not copied here, so the comparison uses what is typed by then.
    clearOnceCorrected(_confirm.edit, _confirm.error,
        [this](const QString &text) { return passwordRules::confirmationError(text, _new.edit->text()); });
    fields->addSpacing(10);
    _button = new ui::Button(u"Mettre à jour le mot de passe"_s, ui::Button::Kind::Outlined);
    _button->setObjectName(u"submitButton"_s);
    _button->setColor(ui::color::brandGreen);
    _button->setBusyText(QString());
    _button->setFixedHeight(50);
    ui::markPrimary(_button);
    connect(_button, &QPushButton::clicked, this, &ChangePasswordPage::_submit);
    fields->addWidget(_button);
    fields->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the form grow to the size of the viewport; the stretch after the button then takes the
    // spare height and keeps the fields at the top.
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    layout->addWidget(scroll, 1);
}

// Creates the widgets of one field, stores them in it and returns the box that holds them. The
// field must live as long as the page, as the three members do, because the eye's handler keeps
// its address.
QWidget *ChangePasswordPage::buildField(
    Field &field, const QString &objectName, const QString &label, const QString &icon)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(ui::text(label, ui::textStyle::value, ui::Tone::Grey));
    field.edit = new QLineEdit;
    field.edit->setObjectName(objectName);
    field.edit->setAccessibleName(label);
    field.edit->setFont(ui::font(15));
    field.edit->setMinimumHeight(50);
    field.edit->setProperty("kit", u"outlinedField"_s);
    field.edit->addAction(ui::icon(icon, ui::color::grey, 20), QLineEdit::LeadingPosition);
    field.eye = field.edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    field.eye->setObjectName(objectName + u"Eye"_s);
    Field *self = &field;
    connect(field.eye, &QAction::triggered, this, [this, self] { setObscure(*self, !self->obscure); });
    // Runs once the text box and the eye both exist, since it writes to both; it also gives the
    // eye its first icon, which was created empty.
    setObscure(field, true);
    layout->addWidget(field.edit);
    field.error = ui::text(QString(), ui::textStyle::small, ui::Tone::Red);
    field.error->setObjectName(objectName + u"Error"_s);
    field.error->hide();
    layout->addWidget(field.error);
    return box;
}

// Keeps the flag, the echo mode, the icon and the tooltip in step; the eye's handler toggles from
// the flag. Echo mode changes only what is drawn: text() still returns the typed password.
void ChangePasswordPage::setObscure(Field &field, bool obscure)
{
    field.obscure = obscure;
    field.edit->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    // An open eye while hidden, a struck-through eye while shown.
    field.eye->setIcon(ui::icon(obscure ? u"visibility"_s : u"visibility_off"_s, ui::color::grey, 20));
    field.eye->setToolTip(obscure ? u"Afficher"_s : u"Masquer"_s);
}

// Shows the message, or clears and hides the label when there is none. Returns true when the field
// passed, which lets _submit() combine the results.
bool ChangePasswordPage::showError(Field &field, const std::optional<QString> &message)
{
    field.error->setText(message.value_or(QString()));
    field.error->setVisible(message.has_value());
    return !message;
}

void ChangePasswordPage::_submit()
{
    if (_isLoading)
        return;
    bool valid = showError(_current, passwordRules::currentPasswordError(_current.edit->text()));
    // showError() stands before "&& valid" so that it runs even after an earlier failure. With an
    // empty current password and "abc" as the new one, both messages appear in one press; the
    // other order would skip the second.
    valid = showError(_new, passwordRules::newPasswordError(_new.edit->text())) && valid;
    valid = showError(_confirm, passwordRules::confirmationError(_confirm.edit->text(), _new.edit->text())) && valid;
    if (valid)
        _confirmLogout();
}

QCoro::Task<> ChangePasswordPage::_confirmLogout()
{
    try {
        // The page can be destroyed while the dialog is open. The guarded pointer turns null then,
        // and it must be tested before any member is used after the wait.
        QPointer self(this);
        const std::optional<QString> answer = co_await ui::showDialog<QString>(this, confirmationDialog());
        // Only "oui" goes on. An empty optional, meaning no answer, also differs from it and ends
        // the change here.
        if (!self || answer != u"oui"_s)
            co_return;
        co_await _changeUserPassword();
    } catch (...) {
        qWarning("the password change stopped on a fault");
    }
}

// Blocks a second start in two ways: the flag makes _submit() return early, and the button is
// disabled while the request runs.
void ChangePasswordPage::setLoading(bool loading)
{
    _isLoading = loading;
    _button->setBusy(loading);
    _button->setEnabled(!loading);
}

QCoro::Task<> ChangePasswordPage::_changeUserPassword()
{
    try {
        QPointer self(this);
        setLoading(true);
        // Trimmed in the same way as in the rules, so the text sent is the text whose length and
        // equality were checked.
        const ApiResponse<> response = co_await UserNotifier::changePassword(
            _current.edit->text().trimmed(), _new.edit->text().trimmed(), _confirm.edit->text().trimmed());
        if (!self)
            co_return;
        // The absence of an error message is what counts as success; the success text is optional
        // and has a default.
        if (!response.errorMessage) {
            _current.edit->clear();
            _new.edit->clear();
            _confirm.edit->clear();
            showSnackBar(this,
                simpleSnackBarMethod(response.successMessage.value_or(u"Mot de passe modifié"_s), BarKind::Success));
            signOutFromScreen(this, &routes::loginPage); // not waited for
            setLoading(false);
        } else {
            // The typed texts stay in place after a refusal, and the button works again, so the
            // user can correct one field and retry.
            setLoading(false);
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
        }
    } catch (...) {
        qWarning("the password change stopped on a fault");
    }
}
