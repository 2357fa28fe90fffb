/*
 * Builds the sign-in form and takes the user from the typed name and password to the main shell. A
 * press of the button or Enter leads to submit(), which checks the trimmed texts and starts the
 * request. An accepted answer is kept in the page, then stored, and only a successful store
 * replaces the page with the shell. The loading state spans both steps, so no second sign-in can
 * start between them. Both steps are coroutines that check after each wait whether the page still
 * exists.
 */
#include "app/views/auth/login_page.h"

#include "app/providers/user_provider.h"
#include "app/views/kit/quantity_sheet.h"
#include "app/views/kit/snack_bars.h"
#include "app/views/routes.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/kit.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Shared by the check while typing and by validate(). The two messages spell out the number 6, so
// they must change with it.
constexpr int minimumPasswordLength = 6;

// The hint is also the accessible name, because the form has no separate label beside the box.
QLineEdit *filledField(const QString &hint, const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    field->setFont(ui::font(15));
    field->setFixedHeight(52);
    field->setProperty("kit", QStringLiteral("filledField"));
    return field;
}

QLabel *errorLabel(const QString &objectName, QWidget *parent)
{
    QLabel *label = ui::text(QString(), ui::textStyle::small, ui::Tone::Red, parent);
    label->setObjectName(objectName);
    label->setContentsMargins(14, 0, 0, 0);
    label->hide();
    return label;
}

// No message both empties and hides the label, so an old text cannot reappear.
void showError(QLabel *label, const std::optional<QString> &message)
{
    label->setText(message.value_or(QString()));
    label->setVisible(message.has_value());
}

} // namespace

LoginPage::LoginPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    ui::fillBackground(this, ui::color::white);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the body fill the viewport, which gives the stretches above and below the form room to
    // centre it. When the window is too low for the form, the area scrolls instead.
    scroll->setWidgetResizable(true);
    ui::fillViewport(scroll, ui::color::white);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *body = new QWidget;
    ui::fillBackground(body, ui::color::white);
    scroll->setWidget(body);
    auto *centring = new QVBoxLayout(body);
    centring->setContentsMargins(24, 24, 24, 24);
    centring->addStretch(1);
    // The form takes the width of the page, at most 420 pixels, in its middle.
    auto *form = new QWidget(body);
    form->setMaximumWidth(420);
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The factors 1, 100 and 1 give the form nearly all the width until its maximum stops it. In a
    // row 340 pixels wide the sides get about 3 each; in one 1000 pixels wide the form stays at
    // 420 and the remaining 580 is split evenly.
    row->addWidget(form, 100);
    row->addStretch(1);
    centring->addLayout(row);
    centring->addStretch(1);

    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The calls follow the order on screen, and buildActions() must also come after buildFields()
    // because it connects the two text boxes created there.
    buildHeading(form, column);
    buildFields(form, column);
    buildActions(form, column);
}

void LoginPage::buildHeading(QWidget *form, QVBoxLayout *column)
{
    QLabel *heading = ui::text(QStringLiteral("Se Connecter"), 24, QFont::Bold, ui::Tone::BrandGreen, form);
    heading->setObjectName(QStringLiteral("loginHeading"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addSpacing(32);
}

void LoginPage::buildFields(QWidget *form, QVBoxLayout *column)
{
    _username = filledField(QStringLiteral("Nom d'utilisateur"), QStringLiteral("usernameField"), form);
    column->addWidget(_username);
    _usernameError = errorLabel(QStringLiteral("usernameError"), form);
    column->addSpacing(4);
    column->addWidget(_usernameError);
    column->addSpacing(12);

    _password = filledField(QStringLiteral("Mot de passe"), QStringLiteral("passwordField"), form);
    _eye = _password->addAction(QIcon(), QLineEdit::TrailingPosition);
    _eye->setObjectName(QStringLiteral("showPasswordButton"));
    connect(_eye, &QAction::triggered, this, [this] { setHidePassword(!_hidePassword); });
    // Sets the starting state through the same method as the eye, so the echo mode, icon and
    // tooltip agree from the start. The box and the eye must both exist by now.
    setHidePassword(true);
    column->addWidget(_password);
    _passwordError = errorLabel(QStringLiteral("passwordError"), form);
    column->addSpacing(4);
    column->addWidget(_passwordError);
    column->addSpacing(24);
    // A message goes as soon as its field is corrected.
    clearOnceCorrected(_username, _usernameError, [](const QString &text) {
        return text.trimmed().isEmpty() ? std::optional(QStringLiteral("Nom d'utilisateur invalide")) : std::nullopt;
    });
    clearOnceCorrected(_password, _passwordError, [](const QString &text) {
        return text.trimmed().size() < minimumPasswordLength
            ? std::optional(QStringLiteral("Au moins 6 caractères exigé"))
            : std::nullopt;
    });
}

void LoginPage::buildActions(QWidget *form, QVBoxLayout *column)
{
    _button = new ui::Button(QStringLiteral("Se connecter"), ui::Button::Kind::Filled, form);
    _button->setObjectName(QStringLiteral("loginButton"));
    _button->setColor(ui::color::brandGreen);
    _button->setIconName(QStringLiteral("login"));
    _button->setFont(ui::font(16, QFont::DemiBold));
    _button->setFixedHeight(50);
    _button->setCornerRadius(8);
    _button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui::markPrimary(_button);
    connect(_button, &QPushButton::clicked, this, &LoginPage::submit);
    column->addWidget(_button);
    // Starts hidden and takes the button's place while a sign-in runs; setLoading() swaps the two.
    _spinner = new ui::Spinner(ui::color::brandGreen, 36, form);
    _spinner->setObjectName(QStringLiteral("loginSpinner"));
    _spinner->hide();
    column->addWidget(_spinner, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    // Enabled, with the press feedback of a button, and nothing behind it.
    auto *forgotten = new ui::Button(QStringLiteral("Mot de passe oublié? cliquez ici"), ui::Button::Kind::Text, form);
    forgotten->setObjectName(QStringLiteral("forgottenPasswordButton"));
    forgotten->setColor(ui::color::brandGreen);
    forgotten->setFont(ui::font(16, QFont::Normal));
    column->addWidget(forgotten, 0, Qt::AlignHCenter);

    // Where the keyboard layer is not installed, Enter in a field still signs in; where it is, it presses the
    // primary button first, and submit() ignores a second start while the first runs.
    connect(_username, &QLineEdit::returnPressed, this, &LoginPage::submit);
    connect(_password, &QLineEdit::returnPressed, this, &LoginPage::submit);
}

// The flag is what the eye's handler inverts on the next press, so the display must only be
// changed through this method.
void LoginPage::setHidePassword(bool hide)
{
    _hidePassword = hide;
    _password->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
    _eye->setIcon(ui::icon(hide ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), ui::color::grey));
    _eye->setToolTip(hide ? QStringLiteral("Afficher le mot de passe") : QStringLiteral("Masquer le mot de passe"));
}

// Works out both messages before showing either, so one press reports both fields. A password
// typed as " abcde " has 5 characters once trimmed and is refused. A field that passes has its old
// message removed.
bool LoginPage::validate()
{
    // The rules apply to what is sent: the trimmed texts.
    const QString username = _username->text().trimmed();
    const QString password = _password->text().trimmed();
    std::optional<QString> usernameMessage;
    std::optional<QString> passwordMessage;
    if (username.isEmpty())
        usernameMessage = QStringLiteral("Nom d'utilisateur invalide");
    if (password.size() < minimumPasswordLength)
        passwordMessage = QStringLiteral("Au moins 6 caractères exigé");
    showError(_usernameError, usernameMessage);
    showError(_passwordError, passwordMessage);
    return !usernameMessage && !passwordMessage;
}

// The common entry for the button and for Enter in either field. The loading test comes first, so
// a repeated press neither checks the fields again nor sends a second request.
void LoginPage::submit()
{
    if (_isLoading)
        return; // one sign-in at a time: Enter pressed again while the answer is awaited
    if (!validate())
        return;
    _loginUser();
}

// Hiding the button does not stop Enter in the text boxes, which is why submit() tests the flag as
// well.
void LoginPage::setLoading(bool loading)
{
    _isLoading = loading;
    _button->setVisible(!loading);
    _spinner->setVisible(loading);
}

QCoro::Task<> LoginPage::_loginUser()
{
    // Declared outside the try block because the handler needs it too: an exception can arrive
    // after the page has been destroyed.
    QPointer self(this);
    try {
        // Set before the first wait, so the flag already refuses a second start when control
        // returns to the event loop.
        setLoading(true);
        const QString username = _username->text().trimmed();
        const QString password = _password->text().trimmed();
        // A success publishes the user in the holder before it returns, just before the sign-in is stored.
        const ApiResponse<User> response = co_await UserNotifier::signIn(username, password);
        if (!self)
            co_return;
        // Success takes both conditions: no error message and a user in the answer. The
        // dereference below depends on the second.
        if (!response.errorMessage && response.data) {
            _user = *response.data;
            // Must be set before _saveAndRedirectToHome() starts, since that method reads the
            // token from the member and not from a parameter.
            _token = response.token;
            _saveAndRedirectToHome(*_user);
            // The spinner stays until the shell replaces the page: a press meanwhile would sign in twice.
            showSnackBar(this, simpleSnackBarMethod(QStringLiteral("Welcome ") + _user->username, BarKind::Success));
        } else {
            // Brings the button back for another try; the typed texts are left as they are.
            setLoading(false);
            // An answer without a text and without a user is a refusal all the same.
            showSnackBar(
                this, simpleSnackBarMethod(response.errorMessage.value_or(ApiTexts::generic), BarKind::Failure));
        }
    } catch (...) {
        // An exception is shown to the user as a connection failure. When the page is gone there
        // is nothing to reset and nowhere to show it.
        if (self) {
            setLoading(false);
            showSnackBar(this, simpleSnackBarMethod(ApiTexts::connection, BarKind::Failure));
        }
    }
}

// Stores the sign-in, then opens the shell. The user is taken by value so that the coroutine has
// its own copy, whatever happens to the page's member during the wait.
QCoro::Task<> LoginPage::_saveAndRedirectToHome(User user)
{
    QPointer self(this);
    bool saved = false;
    try {
        saved = co_await UserNotifier::storeSignIn(_token.value_or(QString()), std::move(user));
    } catch (...) {
        // An exception counts as a store that failed, so both cases share the single branch below.
        saved = false;
    }
    if (!self)
        co_return;
    if (!saved) {
        // Ends the loading state kept since the request was sent, so the user can sign in again
        // from this page.
        setLoading(false);
        // Every later request reads its token from the store: without it the shell could load nothing.
        showSnackBar(this,
            simpleSnackBarMethod(
                QStringLiteral("La connexion n'a pas pu être enregistrée sur cet ordinateur."), BarKind::Failure));
        co_return;
    }
    // The shell is created only here, once the store has succeeded, the page is known to exist and
    // a navigation stack was found around it.
    if (auto *stack = ui::NavigationStack::of(this))
        stack->replaceAll(routes::masterApp());
}
