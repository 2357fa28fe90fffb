#pragma once
// A value that is being loaded: loading, the data once it arrived, or the text of the failure.

#include <QString>

#include <utility>
#include <variant>

namespace state {

/** The three-way state of a holder that loads: loading (nothing held), data (a T) or error (a text
    to show). Made only through loading(), data() and error(); copyable, and cheap to move when T is. */
template<class T> class AsyncValue
{
public:
    using ValueType = T;

    /** Loading; also what a default-constructed value is. */
    AsyncValue() = default;

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value) { return AsyncValue(std::in_place_index<1>, std::move(value)); }
    static AsyncValue error(QString text) { return AsyncValue(std::in_place_index<2>, Error {std::move(text)}); }

    bool isLoading() const { return _value.index() == 0; }
    bool hasData() const { return _value.index() == 1; }
    bool hasError() const { return _value.index() == 2; }

    /** The data; only when hasData(). */
    const T &value() const
    {
        Q_ASSERT(hasData());
        return std::get<1>(_value);
    }
    /** The data, or nullptr while loading or in error. */
    const T *valueOrNull() const { return std::get_if<1>(&_value); }
    /** The failure's text; empty unless hasError(). */
    QString errorText() const
    {
        const auto *error = std::get_if<2>(&_value);
        return error ? error->text : QString();
    }

    friend bool operator==(const AsyncValue &, const AsyncValue &) = default;

private:
    struct Loading
    {
        friend bool operator==(const Loading &, const Loading &) = default;
    };
    struct Error
    {
        QString text;
        friend bool operator==(const Error &, const Error &) = default;
    };

    template<std::size_t I, class V>
    AsyncValue(std::in_place_index_t<I> index, V &&value) : _value(index, std::forward<V>(value))
    { }

    std::variant<Loading, T, Error> _value;
};

} // namespace state
