#pragma once
// The signed-in user holder: the user the sign-in published, read back from the sign-in store at start-up
// and refreshed from the server, until the local sign-out.

#include "app/models/user.h"
#include "app/providers/providers.h"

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

    state::Scope &_scope;
    bool _started = false;
    /** Grows on every reset, so that an answer asked for before a sign-out is dropped. */
    quint64 _epoch = 0;
};

inline UserNotifier &userProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<UserNotifier>();
}
