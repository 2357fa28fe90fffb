/*
 * Gives tests a fake back end with the client signed in to it, or just the sign-in for a back end
 * they started themselves. Apart from the password login, a sign-in has two halves: the back end
 * issues the token, and saveSignIn() keeps it with the user on the client's side.
 */
#include "support/signed_in.h"

#include "app/services/bases/base_service.h"
#include "app/services/bases/request.h"
#include "app/services/user/auth_service.h"
#include "support/fake_backend.h"
#include "support/ui_testing.h"

#include <functional>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace signedin {

namespace {

// Works on a copy, so erasing the password leaves the stored record alone. Throws when the store
// has no such user.
FakeStore::Json storedUserJson(FakeBackend &backend, qint64 userId)
{
    const auto found = backend.store().find(u"users"_s, userId);
    if (!found)
        throw std::invalid_argument("the fake back end holds no user of that id");
    auto user = *found;
    user.erase("password");
    return user;
}

} // namespace

User storedUser(FakeBackend &backend, qint64 userId)
{
    return User::fromJson(storedUserJson(backend, userId));
}

bool signIn(FakeBackend &backend, qint64 userId)
{
    const QString token = backend.issueToken(userId);
    return uitesting::awaitFor(saveSignIn(token, storedUser(backend, userId)));
}

// Takes the user as given, without looking it up in the store.
bool signIn(FakeBackend &backend, const QString &token, const User &user)
{
    backend.issueToken(token);
    return uitesting::awaitFor(saveSignIn(token, user));
}

namespace {

/** A back end listening, the client pointed at it and signed in with the token and the user made from it; null,
    with a warning, when a step failed. */
std::unique_ptr<FakeBackend> startedSignedIn(const std::function<std::pair<QString, User>(FakeBackend &)> &session)
{
    auto backend = std::make_unique<FakeBackend>();
    if (!backend->start()) {
        qWarning("the fake back end could not listen");
        return nullptr;
    }
    api::setApiBaseUrlForTesting(backend->baseUrl());
    // Runs once the back end listens and the client points at it, so the session may use the
    // running back end.
    const auto [token, user] = session(*backend);
    if (!signIn(*backend, token, user)) {
        qWarning("the sign-in store could not keep the sign-in");
        return nullptr;
    }
    return backend;
}

} // namespace

// Signs in as user 1 with the company id replaced in the copy only; the back end's own record
// keeps its company.
std::unique_ptr<FakeBackend> startSignedIn(qint64 companyId)
{
    return startedSignedIn([companyId](FakeBackend &backend) {
        auto user = storedUserJson(backend, 1);
        user["company"]["id"] = companyId;
        return std::pair(backend.issueToken(1), User::fromJson(user));
    });
}

std::unique_ptr<FakeBackend> startSignedIn(const QString &token, const User &user)
{
    // Capturing by reference is enough, as the function is called before startedSignedIn()
    // returns.
    return startedSignedIn([&](FakeBackend &) { return std::pair(token, user); });
}

// The texts are taken by value because a coroutine's reference parameters could dangle once it is
// suspended. An exception from the login or the saving ends as false, like a refused login.
QCoro::Task<bool> signInWithPassword(QString username, QString password)
{
    try {
        const ApiResponse<User> answer = co_await AuthService::login(std::move(username), std::move(password));
        if (answer.errorMessage || !answer.data)
            co_return false;
        co_return co_await saveSignIn(answer.token.value_or(QString()), *answer.data);
    } catch (...) {
        co_return false;
    }
}

} // namespace signedin
