#pragma once
// The sign-out of the screens that end the session (the dashboard, the account screen, the password change).

#include <QCoroTask>

class QWidget;

/** Builds the sign-in screen that becomes the only page once the session has ended (routes::loginPage). */
using SignInPageFactory = QWidget *(*)();

/**
 * The screen's sign-out: ends the session through the user holder (endSession: the server sign-out, then,
 * once the server accepts it — or answers 401, the token being no longer valid there, so that a user with an
 * expired token is never stuck — the local sign-out, which clears the sign-in store and resets the holders),
 * and shows the outcome: a bar says so in black on green and the sign-in screen that signInPage builds becomes the
 * only page. Any other refusal changes nothing: the screen stays, the token stays stored, and the refusal shows
 * in red on black. Nothing follows the answer when the screen is gone by then. Never throws: a fault shows
 * "Erreur lors de la déconnexion : " and its text.
 */
QCoro::Task<> signOutFromScreen(QWidget *screen, SignInPageFactory signInPage);

/** The offer to sign in again of a screen whose list the server refused for the sign-in: the local sign-out
    (logoutUser: nothing is sent), then the sign-in screen that signInPage builds as the only page, unless the
    screen is gone by then. Never throws. */
QCoro::Task<> signInAgain(QWidget *screen, SignInPageFactory signInPage);
