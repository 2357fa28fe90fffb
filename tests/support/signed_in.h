#pragma once
// Signing the client in at the fake back end the way the program does: the token that the back end issued goes
// into the sign-in store with the user (saveSignIn), so that every request after it carries the token.

#include "app/models/user.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class FakeBackend;

namespace signedin {

/** The user of this id in the back end's store as the sign-in answers it (its password left out). */
User storedUser(FakeBackend &backend, qint64 userId = 1);

/** Signs in as the back end's user of this id, as the sign-in screen does once the server has answered: the back
    end issues the user's token, and saveSignIn keeps it with the user. False when the store refused it. */
bool signIn(FakeBackend &backend, qint64 userId = 1);
/** The same with a token and a user of the test's own: the back end accepts the token from now on. */
bool signIn(FakeBackend &backend, const QString &token, const User &user);

/** A fake back end listening on a free port, the client pointed at it and signed in there (signIn) as the store's
    user whose company, as the sign-in store keeps it, has this id (the employee and product paths carry it): what
    the tests of the client and of the holders stand on. Null, with a warning, when a step failed. */
std::unique_ptr<FakeBackend> startSignedIn(qint64 companyId = 1);
/** The same, signed in with a token and a user of the test's own. */
std::unique_ptr<FakeBackend> startSignedIn(const QString &token, const User &user);

/** Signs in through the server's own sign-in (login) and keeps its token and user with saveSignIn: for a back end
    in another process. False when the server refused the sign-in or the store refused to keep it. Never throws. */
QCoro::Task<bool> signInWithPassword(QString username, QString password);

} // namespace signedin
