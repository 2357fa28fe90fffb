#pragma once
// The signed-in user holder: the user the sign-in published, read back from the sign-in store at start-up
// and refreshed from the server, until the local sign-out.

#include "app/models/user.h"
#include "app/providers/providers.h"
#include "app/services/user/auth_service.h"

#include <chrono>
#include <optional>

/**
 * Loading, data (a User, or none when nobody is signed in) or error (the text of a failed server read).
 * Its first use runs the initial load once: the stored user is shown at once, then the server's copy (or no
 * user when the server read fails) — unless something was published meanwhile (a sign-in's setUser, a
 * fetchUser, a sign-out), which then stands. The holder writes to the sign-in store only through
 * logoutUser, which clears it.
 */
class UserNotifier : public state::StateHolder<state::AsyncValue<std::optional<User>>>
{
public:
    using Value = state::AsyncValue<std::optional<User>>;

    explicit UserNotifier(state::Scope &scope);

    /** Runs the initial load on first use. */
    void ensureStarted() override;

    /** Reads the user from the server and publishes it, or the failure's text; returns the user, or none
        on failure. Never throws. A sign-out before the answer drops it. */
    QCoro::Task<std::optional<User>> fetchUser();
    /** Publishes the user; nothing is stored and nothing is sent. */
    void setUser(User user);
    /**
     * The local sign-out: clears the whole sign-in store, then resets the application scope, so that no
     * record, cart, draft or selection of this account is left for the next one: the lists load afresh on
     * their next use, the carts, the draft and the selection start empty, and this holder holds no user.
     * Sends nothing to the server.
     */
    QCoro::Task<> logoutUser();
    /** logoutUser on the current scope's holder, which may not be made yet: the loads are held first, so that
        making it for the sign-out starts no read of the user from the server. */
    static QCoro::Task<> signOutLocally();

    // The writes of the session. They are static so that the holder is used (and its initial load started)
    // only once the server has answered, as when the screens used to call the server themselves; what they
    // publish goes to the holder of the current scope.

    /** Signs in (login of the auth service); on success with a user, publishes it (setUser) before returning.
        Stores nothing: storeSignIn does, once the screen has said so. When the sign-in is the holder's first use,
        the initial load's read of the server waits for storeSignIn. Never throws. */
    static QCoro::Task<ApiResponse<User>> signIn(QString username, QString password);
    /** Saves a successful sign-in in the sign-in store; false when it was refused or failed. Once it is saved,
        the read of the user that the holder's first use by signIn owes goes, with the stored token; its answer
        stands as the initial load's unless something is published meanwhile. Never throws. */
    static QCoro::Task<bool> storeSignIn(QString token, User user);
    /** Whether the sign-in store holds a token, that is whether the last run ended signed in. Never throws. */
    static QCoro::Task<bool> hasStoredSignIn();
    /** Makes the transport ready for the session's first request (the sign-in's or the first lists'), sending
        nothing: called while the splash screen shows. */
    static void prepareRequests();
    /** Sends the password change and returns the server's answer; reloads nothing. Never throws. */
    static QCoro::Task<ApiResponse<>> changePassword(
        QString currentPassword, QString newPassword, QString confirmation);

    using SignOutAnswer = AuthService::LogoutAnswer;
    /**
     * Ends the session: sends the server sign-out (logoutUser of the auth service) and, once the server
     * accepted it — or refused the token (401), the session being over there all the same — starts the local
     * sign-out (logoutUser above) without waiting for it. Any other refusal changes nothing here. Returns
     * the server's answer; never throws. Runs to its end whoever awaits it.
     */
    static QCoro::Task<SignOutAnswer> endSession();

    /** After a sign-out: no user, loads in flight dropped; the initial load does not run again. */
    void reset() override;

    /** How the initial load tries again when the stored user is not JSON: after `first`, doubling up to
        `longest`, at most `retries` times. */
    struct RetryDelays
    {
        std::chrono::milliseconds first {200};
        std::chrono::milliseconds longest {6400};
        int retries = 10;
    };
    /** Tests shorten the waits; the program keeps the default. */
    static void setRetryDelaysForTesting(RetryDelays delays);

private:
    /** The initial load. */
    QCoro::Task<> build();
    /** The initial load's last step: the server's copy of the user, or no user when the read fails; dropped when
        the holder was reset (epoch) or published something (revision) since the values given. */
    QCoro::Task<> readServerCopy(quint64 epoch, quint64 published);

    state::Scope &_scope;
    bool _started = false;
    /** Made by a sign-in whose token is not stored yet: the initial load's read goes once it is. */
    bool _readOnceStored = false;
    /** Grows on every reset, so that an answer asked for before a sign-out is dropped. */
    quint64 _epoch = 0;
};

inline UserNotifier &userProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<UserNotifier>();
}
