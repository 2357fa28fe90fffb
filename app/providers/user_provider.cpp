#include "app/providers/user_provider.h"

#include "app/providers/list_holder.h"

#include "app/services/bases/base_service.h"
#include "app/services/bases/transfer.h"
#include "app/services/user/user_service.h"
#include "platform/store/key_value_store.h"

#include <QCoroTimer>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

UserNotifier::RetryDelays g_retryDelays;

const QString storedUserKey = QStringLiteral("user");

/** A stored "user" text that is not JSON at all: the initial load tries again. */
struct NotJson
{
    QString text;
};

QString faultText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

QString faultText(const std::exception_ptr &fault)
{
    try {
        std::rethrow_exception(fault);
    } catch (const std::exception &e) {
        return faultText(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

UserNotifier::UserNotifier(state::Scope &scope) : StateHolder(Value::loading()), _scope(scope) { }

void UserNotifier::setRetryDelaysForTesting(RetryDelays delays)
{
    g_retryDelays = delays;
}

void UserNotifier::ensureStarted()
{
    if (_started)
        return;
    _started = true;
    // Signed out: there is no user to read, now or once signed in again (the sign-in publishes its own).
    if (_scope.loadsHeld())
        return;
    build();
}

QCoro::Task<> UserNotifier::build()
{
    QPointer<state::HolderBase> self(this);
    const quint64 epoch = _epoch;
    std::chrono::milliseconds delay = g_retryDelays.first;
    try {
        for (int attempt = 0;; ++attempt) {
            setState(Value::loading());
            quint64 published = revision();

            std::optional<NotJson> notJson;
            if (const auto stored = store::KeyValueStore::instance().text(storedUserKey)) {
                Json json;
                try {
                    json = Json::parse(stored->toStdString());
                } catch (const Json::parse_error &e) {
                    notJson = NotJson {faultText(e)};
                }
                if (!notJson) {
                    try {
                        setState(Value::data(User::fromJson(json)));
                    } catch (const std::exception &e) {
                        setState(Value::error(faultText(e))); // the wrong shape: trying again cannot help
                        co_return;
                    }
                    published = revision();
                }
            }
            if (notJson) {
                if (attempt >= g_retryDelays.retries) {
                    setState(Value::error(notJson->text));
                    co_return;
                }
                co_await QCoro::sleepFor(delay);
                if (!self || _epoch != epoch || revision() != published)
                    co_return; // gone, signed out, or a user was published while waiting
                delay = std::min(delay * 2, g_retryDelays.longest);
                continue;
            }

            co_await readServerCopy(epoch, published);
            co_return;
        }
    } catch (...) {
        if (self && _epoch == epoch)
            setState(Value::error(faultText(std::current_exception())));
    }
}

QCoro::Task<> UserNotifier::readServerCopy(quint64 epoch, quint64 published)
{
    QPointer<state::HolderBase> self(this);
    try {
        const ApiResponse<User> response = co_await getUserDetails();
        if (!self || _epoch != epoch || revision() != published)
            co_return; // what was published since this load started stands
        if (response.errorMessage) {
            setState(Value::error(*response.errorMessage));
            setState(Value::data(std::nullopt)); // a failed read ends the initial load with no user
        } else {
            setState(Value::data(response.data));
        }
    } catch (...) {
        if (self && _epoch == epoch)
            setState(Value::error(faultText(std::current_exception())));
    }
}

QCoro::Task<std::optional<User>> UserNotifier::fetchUser()
{
    QPointer<state::HolderBase> self(this);
    const quint64 epoch = _epoch;
    ApiResponse<User> response;
    try {
        response = co_await getUserDetails();
    } catch (const std::exception &e) {
        response.errorMessage = faultText(e);
    } catch (...) {
        response.errorMessage = QStringLiteral("Unknown error");
    }
    if (!self || _epoch != epoch)
        co_return std::nullopt; // signed out while the server answered
    if (response.errorMessage) {
        setState(Value::error(*response.errorMessage));
        co_return std::nullopt;
    }
    setState(Value::data(response.data));
    co_return response.data;
}

void UserNotifier::setUser(User user)
{
    // Signed in again: the lists may load.
    _scope.releaseLoads();
    setState(Value::data(std::move(user)));
}

QCoro::Task<> UserNotifier::logoutUser()
{
    QPointer<state::HolderBase> self(this);
    // Held before the token goes: from here on a screen that redraws, or a reload that follows a write, must not
    // reach the server without it.
    _scope.holdLoads();
    try {
        co_await logout();
    } catch (...) {
        // logout() never throws; the scope is reset whatever it answered
    }
    if (!self)
        co_return;
    _scope.reset(); // this holder included: no user
}

QCoro::Task<> UserNotifier::signOutLocally()
{
    state::Scope &scope = state::Scope::current();
    scope.holdLoads();
    return scope.get<UserNotifier>().logoutUser();
}

QCoro::Task<ApiResponse<User>> UserNotifier::signIn(QString username, QString password)
{
    ApiResponse<User> response
        = co_await writes::answerOf(AuthService::login(std::move(username), std::move(password)));
    if (!response.errorMessage && response.data) {
        state::Scope &scope = state::Scope::current();
        // Made by this sign-in, the holder would read the user from the server at once, before the sign-in is
        // stored: without the token, which the server refuses. Its loads are held while it is made, and its read
        // goes once storeSignIn has kept the token.
        const bool firstUse = scope.find<UserNotifier>() == nullptr;
        if (firstUse)
            scope.holdLoads();
        UserNotifier &holder = scope.get<UserNotifier>();
        holder._readOnceStored = firstUse;
        holder.setUser(*response.data); // lets the loads go again
    }
    co_return response;
}

QCoro::Task<bool> UserNotifier::storeSignIn(QString token, User user)
{
    bool saved = false;
    try {
        saved = co_await saveSignIn(std::move(token), std::move(user));
    } catch (...) {
        saved = false; // saveSignIn never throws; a fault is a failed save all the same
    }
    // Not saved, the sign-in has no token to read with; the holder keeps the user it published.
    UserNotifier *holder = state::Scope::current().find<UserNotifier>();
    if (saved && holder && std::exchange(holder->_readOnceStored, false))
        holder->readServerCopy(holder->_epoch, holder->revision());
    co_return saved;
}

QCoro::Task<bool> UserNotifier::hasStoredSignIn()
{
    try {
        co_return !(co_await getToken()).isEmpty();
    } catch (...) {
        co_return false; // getToken never throws; an unreadable store counts as no sign-in
    }
}

void UserNotifier::prepareRequests()
{
    api::prepareTransfers();
}

QCoro::Task<ApiResponse<>> UserNotifier::changePassword(
    QString currentPassword, QString newPassword, QString confirmation)
{
    return writes::answerOf(
        ::changePassword(std::move(currentPassword), std::move(newPassword), std::move(confirmation)));
}

QCoro::Task<UserNotifier::SignOutAnswer> UserNotifier::endSession()
{
    SignOutAnswer answer;
    try {
        answer = co_await AuthService::logoutUserAnswer();
    } catch (const std::exception &e) {
        answer = SignOutAnswer {};
        answer.response.errorMessage = faultText(e);
    } catch (...) {
        answer = SignOutAnswer {};
        answer.response.errorMessage = ApiTexts::connection;
    }
    if (!answer.response.errorMessage || answer.tokenRefused)
        signOutLocally(); // clears the store and resets the holders; not waited for
    co_return answer;
}

void UserNotifier::reset()
{
    _started = true;
    _readOnceStored = false;
    ++_epoch;
    setState(Value::data(std::nullopt));
}
