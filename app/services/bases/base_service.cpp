#include "app/services/bases/base_service.h"

#include "app/models/json_body.h"
#include "app/models/user.h"
#include "platform/store/key_value_store.h"

namespace {

// The keys of the sign-in store.
const QString tokenKey = QStringLiteral("token");
const QString userIdKey = QStringLiteral("userId");
const QString companyIdKey = QStringLiteral("companyId");
const QString userKey = QStringLiteral("user");

} // namespace

QCoro::Task<QString> getToken()
{
    QString token;
    try {
        token = (co_await store::KeyValueStore::instance().secret(tokenKey)).value_or(QString());
    } catch (...) {
        token.clear();
    }
    co_return token;
}

QCoro::Task<qint64> getCompanyId()
{
    qint64 companyId = 0;
    try {
        companyId = store::KeyValueStore::instance().integer(companyIdKey).value_or(0);
    } catch (...) {
        companyId = 0;
    }
    co_return companyId;
}

QCoro::Task<bool> logout()
{
    bool signedOut = false;
    try {
        auto &store = store::KeyValueStore::instance();
        // clear() also answers false when a credential store it cannot reach may still hold a secret it once
        // took; what signs the user out is that none of the sign-in can be read back.
        co_await store.clear();
        const std::optional<QString> token = co_await store.secret(tokenKey);
        signedOut = !token && !store.integer(userIdKey) && !store.integer(companyIdKey) && !store.text(userKey);
    } catch (...) {
        signedOut = false;
    }
    co_return signedOut;
}

QCoro::Task<bool> saveSignIn(QString token, User user)
{
    if (!user.id || !user.company || !user.company->id)
        co_return false;
    bool saved = false;
    try {
        store::Batch batch;
        batch.setSecret(tokenKey, token)
            .setInteger(userIdKey, *user.id)
            .setInteger(companyIdKey, *user.company->id)
            .setText(userKey, QString::fromUtf8(toJsonBytes(user.toJson())));
        saved = co_await store::KeyValueStore::instance().write(std::move(batch));
    } catch (...) {
        saved = false;
    }
    co_return saved;
}
