#pragma once
// The outcome of a page, a sheet or a dialog: a value or none, delivered once to whoever awaits it.

#include <QCoreApplication>
#include <QVariant>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

namespace detail {
/** Resumes the coroutine from the event loop, never from inside the call that finished the outcome: the
    awaiter's code then does not run inside a button's click or a key press of the widget it may delete. */
void resumeLater(std::coroutine_handle<> handle);
} // namespace detail

/** A value that arrives once, later: finish() sets it (the first call wins), co_await gives it.
    Copies share one state, so the widget that finishes it may be gone by the time the awaiter resumes. */
template<class T> class Outcome
{
public:
    bool isFinished() const { return _state->result.has_value(); }

    /** Sets the outcome and wakes its awaiters; false, and nothing changes, when it was already set. */
    bool finish(std::optional<T> value)
    {
        if (_state->result)
            return false;
        _state->result.emplace(std::move(value));
        for (auto handle : std::exchange(_state->waiters, {}))
            detail::resumeLater(handle);
        return true;
    }

    /** The value once finished; none before, or when it finished without one. */
    std::optional<T> value() const { return _state->result ? *_state->result : std::nullopt; }

    auto operator co_await() const noexcept
    {
        struct Awaiter
        {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->result.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
            std::optional<T> await_resume() const { return *state->result; }
        };
        return Awaiter {_state};
    }

private:
    struct State
    {
        std::optional<std::optional<T>> result;
        std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};

/** The value a variant carries as a T; none for an invalid variant or one that holds another type (no conversion:
    a text is not read as a number). */
template<class T> std::optional<T> variantAs(const std::optional<QVariant> &value)
{
    if (!value || !value->isValid())
        return std::nullopt;
    if constexpr (std::is_same_v<T, QVariant>) {
        return *value;
    } else {
        if (value->metaType() == QMetaType::fromType<T>())
            return value->template value<T>();
        return std::nullopt;
    }
}

} // namespace ui
