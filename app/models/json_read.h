#pragma once
// The reading rules of the server's records: how each key of a JSON object becomes a field, written
// once so that every record's fromJson reads its keys the same way, straight out of the parsed answer
// (app/models/json/document.h).

#include "app/models/json/document.h"
#include "app/models/json/interning.h"
#include "app/models/nested.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

/** A value that breaks a reading rule: ends the parse of the record and of everything holding it. */
class JsonFault : public std::exception
{
public:
    /** `path` names the key ("qty_departure"), `problem` what was wrong with its value. */
    JsonFault(std::string path, std::string problem);

    const char *what() const noexcept override { return _message.c_str(); }
    /** Where the bad value stands, from the outermost record: "shipment_lines[2].qty_departure". */
    const std::string &path() const { return _path; }

    /** The same fault seen from the record that holds the one that failed, under `key` (and `index` in a list). */
    JsonFault within(std::string_view key, std::optional<qsizetype> index = std::nullopt) const;

private:
    std::string _path;
    std::string _problem;
    std::string _message;
};

/**
 * Reads the keys of one JSON object under the reading rules; what a record's fromJson is made of.
 * Absent and null keys are the same thing for every rule. Nothing here depends on the locale.
 */
class JsonRecordReader
{
public:
    /** A fault unless `json` is an object: every record parser requires one. */
    explicit JsonRecordReader(const JsonValue &json);

    /** A JSON string; none when absent. */
    std::optional<QString> text(std::string_view key) const;
    /** A JSON string; `fallback` when absent. */
    QString textOr(std::string_view key, QStringView fallback) const;
    /** A JSON number written without fraction or exponent (5.0 and 1e3 are faults); none when absent. */
    std::optional<qint64> integer(std::string_view key) const;
    /** As integer, 0 when absent. */
    qint64 integerOr0(std::string_view key) const;
    /**
     * Tolerant: a whole number given as a number or a text (blanks around it ignored; 5, "5", 5.0
     * and "5.00" all give 5); 0 for anything else, including fractions and values out of range.
     */
    qint64 integerFromText(std::string_view key) const;
    /**
     * Tolerant: a decimal given as a number or a text (blanks around it ignored); 0 for anything
     * else, including texts that read as NaN or Infinity.
     */
    double decimalFromText(std::string_view key) const;
    /** A JSON boolean; `fallback` when absent. */
    bool flagOr(std::string_view key, bool fallback) const;
    /** A JSON object parsed by R::fromJson; none when absent. */
    template<class R> Nested<R> object(std::string_view key) const;
    /** A JSON array of objects, each parsed by R::fromJson in order; empty when absent. */
    template<class R> QList<R> list(std::string_view key) const;

    // Keys read only to validate the answer: a value of the wrong type still fails the parse.
    void validateText(std::string_view key) const { static_cast<void>(text(key)); }
    void validateInteger(std::string_view key) const { static_cast<void>(integer(key)); }
    void validateFlag(std::string_view key) const { static_cast<void>(flagOr(key, false)); }
    template<class R> void validateObject(std::string_view key) const { static_cast<void>(object<R>(key)); }

    /** The value under `key`, or none when it is absent or null. */
    std::optional<JsonValue> find(std::string_view key) const;
    [[noreturn]] static void fail(std::string_view key, std::string_view expected, const JsonValue &value);

private:
    /// What tells one kind of nested record from another: the address of its own instance (a variable, so that
    /// no two kinds are ever folded into one constant).
    template<class R> static inline char nestedKind = 0;

    /** Counts how deep records are nested, so a hostile answer fails instead of exhausting the stack. */
    class NestingGuard
    {
    public:
        explicit NestingGuard(std::string_view key);
        ~NestingGuard();
        NestingGuard(const NestingGuard &) = delete;
        NestingGuard &operator=(const NestingGuard &) = delete;
    };

    // The object's keys, gathered once: a record looks up every key it knows, most of them present.
    struct Member
    {
        const char *key;
        std::uint32_t length;
        alignas(8) unsigned char value[16];
    };
    static constexpr int gathered = 48;

    JsonValue _json;
    Member _members[gathered];
    int _count = 0;
    bool _moreThanGathered = false;
};

template<class R> Nested<R> JsonRecordReader::object(std::string_view key) const
{
    const std::optional<JsonValue> value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->isObject())
        fail(key, "an object", *value);
    const NestingGuard guard(key);
    // In a long list, the records nested in many of its elements (a line's article, a driver) are made once.
    std::optional<JsonElementHash> hash;
    if (std::shared_ptr<const void> same = json::sameNested(&nestedKind<R>, *value, hash))
        return Nested<R>(std::static_pointer_cast<const R>(std::move(same)));
    try {
        Nested<R> record(R::fromJson(*value));
        if (hash)
            json::keepNested(&nestedKind<R>, *hash, record.shared());
        return record;
    } catch (const JsonFault &fault) {
        throw fault.within(key);
    }
}

template<class R> QList<R> JsonRecordReader::list(std::string_view key) const
{
    const std::optional<JsonValue> value = find(key);
    if (!value)
        return {};
    if (!value->isArray())
        fail(key, "a list", *value);
    const NestingGuard guard(key);
    QList<R> records;
    records.reserve(static_cast<qsizetype>(value->arraySize()));
    for (const JsonValue element : *value) {
        const qsizetype index = records.size();
        if (!element.isObject())
            throw JsonFault({}, "expected an object, got " + element.describe()).within(key, index);
        try {
            records.append(R::fromJson(element));
        } catch (const JsonFault &fault) {
            throw fault.within(key, index);
        }
    }
    return records;
}
