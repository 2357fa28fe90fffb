#pragma once
// A record held inside another record (a shipment's driver, a distribution's shipment): none or one
// record that is never changed after parsing, shared by every copy of the records that hold it.

#include <memory>
#include <optional>
#include <utility>

/**
 * Reads like std::optional<T> (`if (line.article)`, `line.article->name`), but copying it costs one
 * reference count, and T may still be incomplete where a Nested<T> field is declared, so records
 * can hold each other (a distribution's shipment holds distributions).
 */
template<class T> class Nested
{
public:
    Nested() = default;
    Nested(std::nullopt_t) { }
    Nested(T record) : _record(std::make_shared<const T>(std::move(record))) { }
    explicit Nested(std::shared_ptr<const T> record) : _record(std::move(record)) { }

    bool has_value() const { return _record != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T &operator*() const { return *_record; }
    const T *operator->() const { return _record.get(); }
    /** The record; throws std::bad_optional_access when there is none. */
    const T &value() const
    {
        if (!_record)
            throw std::bad_optional_access();
        return *_record;
    }
    /** The record as a std::optional, copied. */
    std::optional<T> toOptional() const { return _record ? std::optional<T>(*_record) : std::nullopt; }
    const std::shared_ptr<const T> &shared() const { return _record; }

    friend bool operator==(const Nested &nested, std::nullopt_t) { return !nested._record; }

private:
    std::shared_ptr<const T> _record;
};
