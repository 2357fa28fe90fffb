#pragma once
// The password change: the current password, the new one and its confirmation; a change signs the user out, so
// that the next sign-in uses the new password.

#include <QCoroTask>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
namespace ui {
class Button;
}

class ChangePasswordPage : public QWidget
{
    Q_OBJECT
public:
    explicit ChangePasswordPage(QWidget *parent = nullptr);

    bool isLoading() const { return _isLoading; }

private:
    /** One password field: its text box, the message under it, and whether its text is hidden. */
    struct Field
    {
        QLineEdit *edit = nullptr;
        QLabel *error = nullptr;
        QAction *eye = nullptr;
        bool obscure = true;
    };
    QWidget *buildField(Field &field, const QString &objectName, const QString &label, const QString &icon);
    void setObscure(Field &field, bool obscure);
    static bool showError(Field &field, const std::optional<QString> &message);

    /** Runs the checks; when all pass, starts the confirmation without waiting for it. */
    void _submit();
    QCoro::Task<> _confirmLogout();
    QCoro::Task<> _changeUserPassword();
    void setLoading(bool loading);

    Field _current;
    Field _new;
    Field _confirm;
    ui::Button *_button;
    bool _isLoading = false;
};
