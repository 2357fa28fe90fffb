// Sign-in, sign-out and the signed-in user: one demo user (fixtures/users.json) whose password is kept
// beside the record and never sent. The sign-in issues the user's token; the sign-out ends the one it carries.

#include "support/fake_resource_helpers.h"
#include "support/fake_resources.h"

using namespace Qt::StringLiterals;
using namespace FakeResources;

namespace {

// The record comes in by value, so the erase touches a copy and the store keeps the password that
// later sign-ins compare.
Json publicUser(Json user)
{
    user.erase("password");
    return user;
}

} // namespace

void addAccountRoutes(FakeBackend &backend)
{
    const QString users = u"users"_s;
    FakeStore &store = backend.store();
    store.seed(users, u":/fake/users.json"_s);

    // The handlers run long after this function has returned. They hold the backend and its store
    // by reference, as the backend owns both, but take the local collection name by copy.
    backend.route(Method::Post, u"/auth/login"_s, [&backend, &store, users](const FakeRequest &request, const Ids &) {
        const Json form = formFields(request);
        const std::string username = valueOr(form, "username", "").get<std::string>();
        const std::string password = valueOr(form, "password", "").get<std::string>();
        // Both checks come before the search: a blank field gets its own validation answer instead
        // of a 401, and an empty password can't equal the "" that stands in for a record without
        // one.
        if (username.empty())
            return validation("username", u"Le nom d'utilisateur est obligatoire."_s);
        if (password.empty())
            return validation("password", u"Le mot de passe est obligatoire."_s);
        const Json found = store.select(users, [&](const Json &user) {
            return user.value("username", "") == username && user.value("password", "") == password;
        });
        if (found.empty())
            return FakeResponse::json({{"error", "Identifiants incorrects."}}, 401);
        const Json &user = found.front();
        // The token depends on the id alone: user 1 gets "demo-token-1" at each sign-in. Two
        // sessions of one user therefore share it, and one sign-out ends both.
        const QString token = backend.issueToken(user["id"].get<qint64>());
        return FakeResponse::json(
            {{"message", "Connexion réussie"}, {"token", token.toStdString()}, {"user", publicUser(user)}});
    });
    backend.route(Method::Post, u"/auth/logout"_s, [&backend](const FakeRequest &request, const Ids &) {
        // FakeBackend::answer has already found this token among the issued ones, so there is one
        // to end. The next request carrying it gets a 401.
        backend.endTokenOf(request);
        return FakeResponse::json({{"message", "Déconnexion réussie."}});
    });
    backend.route(Method::Get, u"/user"_s, [&store, users](const FakeRequest &, const Ids &) {
        // front() needs at least one user in the collection. The first record is answered
        // whichever token the request carries.
        return FakeResponse::json({{"user", publicUser(store.list(users).front())}});
    });
    backend.route(Method::Post, u"/user/change-password"_s, [&store, users](const FakeRequest &request, const Ids &) {
        const Json form = formFields(request);
        const Json user = store.list(users).front();
        if (valueOr(form, "current_password", "") != user["password"])
            return validation("current_password", u"Le mot de passe actuel est incorrect."_s);
        const std::string password = valueOr(form, "new_password", "").get<std::string>();
        if (password.size() < 4)
            return validation("new_password", u"Le nouveau mot de passe doit contenir au moins 4 caractères."_s);
        if (valueOr(form, "new_password confirmation", "") != password)
            return validation("new_password", u"La confirmation ne correspond pas."_s);
        // Only the store is written. The issued tokens stay as they are, so the session that
        // changed the password goes on.
        store.update(users, user["id"].get<qint64>(), {{"password", password}});
        return FakeResponse::json({{"message", "Mot de passe modifié avec succès."}});
    });
}
