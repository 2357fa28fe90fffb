#pragma once
// The sign-in store as the client sees it: the stored token and company id, the save after a sign-in and
// the local sign-out. The token is a secret: it lives in the system's credential store.

#include <QCoroTask>
#include <QString>

struct User;

/// The stored bearer token; "" when none is stored. Never throws.
QCoro::Task<QString> getToken();

/// The stored company id; 0 when none is stored. Never throws.
QCoro::Task<qint64> getCompanyId();

/// Clears the whole sign-in store (every key, not only the sign-in's) and returns true once none of the
/// sign-in can be read back (false when it still can); sends nothing to the server (the server sign-out is
/// `logoutUser` of the auth service). Never throws.
QCoro::Task<bool> logout();

/**
 * Saves a successful sign-in: "token" (a secret), "userId", "companyId" and "user" (the JSON text of the
 * user's toJson map), written in one commit. Refuses (writes nothing, returns false) a user without an id
 * or without a company id. Never throws.
 */
QCoro::Task<bool> saveSignIn(QString token, User user);
