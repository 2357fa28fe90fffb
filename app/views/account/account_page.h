#pragma once
// "Mon compte": the signed-in user and the user's company, the password change and the sign-out.

#include "app/models/user.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QStackedLayout;
namespace ui {
class PullToRefresh;
}

class AccountPage : public QWidget
{
    Q_OBJECT
public:
    explicit AccountPage(QWidget *parent = nullptr);

    /** "Non renseigné" for none or a text of blanks only; otherwise the trimmed text. */
    static QString _valueOrDash(const std::optional<QString> &text);
    /** The trimmed name, else first name, else user name; "Utilisateur" when all are blank. */
    static QString _displayName(const User &user);
    /** One or two upper-case letters of the display name: first and last word; "U" when it is empty. */
    static QString _initials(const User &user);

private:
    void build();
    QWidget *buildAccount(const User &user);
    QCoro::Task<> _refreshUser();
    void _changePassword();
    QCoro::Task<> _logout();

    QStackedLayout *_pages;
    QWidget *_current = nullptr;
};
