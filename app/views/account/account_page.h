#pragma once
// "Mon compte": the signed-in user and the user's company, the password change and the sign-out.

#include "app/models/user.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

namespace ui {
class AsyncValueView;
}

/** The account page, pushed from the dashboard: the user holder's user, reloaded by "Actualiser" or a pull. */
class AccountPage : public QWidget
{
    Q_OBJECT
public:
    explicit AccountPage(QWidget *parent = nullptr);

    /** "Non renseigné" for none or a text of blanks only; otherwise the trimmed text. */
    static QString valueOrDash(const std::optional<QString> &text);
    /** The trimmed name, else first name, else user name; "Utilisateur" when all are blank. */
    static QString displayName(const User &user);
    /** One or two upper-case letters of the display name: first and last word; "U" when it is empty. */
    static QString initials(const User &user);

private:
    /** Shows the holder's state; a user is laid out anew. */
    void build();
    QWidget *buildAccount(const User &user);
    QWidget *buildProfileHeader(const User &user);
    QWidget *buildPersonalCard(const User &user);
    QWidget *buildCompanyCard(const User &user);
    QWidget *buildLogoutButton();
    QCoro::Task<> _refreshUser();
    void _changePassword();
    QCoro::Task<> _logout();

    ui::AsyncValueView *_body;
};
