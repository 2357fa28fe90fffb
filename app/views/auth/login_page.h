#pragma once
// The sign-in screen: a user name and a password sent to the server; a successful sign-in publishes the user,
// saves the signed-in state, greets the user and makes the main navigation the only page.

#include "app/models/user.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QAction;
class QVBoxLayout;

namespace ui {
class Button;
class Spinner;
} // namespace ui

/** The sign-in page, the first page of a user who is not signed in. */
class LoginPage : public QWidget
{
    Q_OBJECT

public:
    explicit LoginPage(QWidget *parent = nullptr);

    bool isLoading() const { return _isLoading; }

private:
    void buildHeading(QWidget *form, QVBoxLayout *column);
    void buildFields(QWidget *form, QVBoxLayout *column);
    void buildActions(QWidget *form, QVBoxLayout *column);
    /** The button's handler: validates what would be sent, then starts the sign-in without waiting for it. */
    void submit();
    bool validate();
    void setLoading(bool loading);
    void setHidePassword(bool hide);
    /** Sends the trimmed texts and handles the answer. */
    QCoro::Task<> _loginUser();
    /** Writes the signed-in state, then makes the main navigation the only page. */
    QCoro::Task<> _saveAndRedirectToHome(User user);

    QLineEdit *_username;
    QLabel *_usernameError;
    QLineEdit *_password;
    QLabel *_passwordError;
    QAction *_eye;
    ui::Button *_button;
    ui::Spinner *_spinner;
    bool _hidePassword = true;
    bool _isLoading = false;
    std::optional<User> _user;
    std::optional<QString> _token;
};
