#pragma once
// The reading rules of the server's records: how each key of a JSON object becomes a field, written
// once so that every record's fromJson reads its keys the same way.

#include "app/models/nested.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

/** The JSON of the server: keeps key order and tells integers from decimals. */
using Json = nlohmann::ordered_json;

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
    explicit JsonRecordReader(const Json &json);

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

    /** The value under `key`, or nullptr when it is absent or null. */
    const Json *find(std::string_view key) const;
    [[noreturn]] static void fail(std::string_view key, std::string_view expected, const Json &value);
    /** A short account of a value for a fault's text: its type and the start of its JSON. */
    static std::string describe(const Json &value);

private:
    /** Counts how deep records are nested, so a hostile answer fails instead of exhausting the stack. */
    class NestingGuard
    {
    public:
        explicit NestingGuard(std::string_view key);
        ~NestingGuard();
        NestingGuard(const NestingGuard &) = delete;
        NestingGuard &operator=(const NestingGuard &) = delete;
    };

    const Json &_json;
};

template<class R> Nested<R> JsonRecordReader::object(std::string_view key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_object())
        fail(key, "an object", *value);
    const NestingGuard guard(key);
    try {
        return R::fromJson(*value);
    } catch (const JsonFault &fault) {
        throw fault.within(key);
    }
}

template<class R> QList<R> JsonRecordReader::list(std::string_view key) const
{
    const Json *value = find(key);
    if (!value)
        return {};
    if (!value->is_array())
        fail(key, "a list", *value);
    const NestingGuard guard(key);
    QList<R> records;
    records.reserve(static_cast<qsizetype>(value->size()));
    for (const Json &element : *value) {
        const qsizetype index = records.size();
        if (!element.is_object())
            throw JsonFault({}, "expected an object, got " + describe(element)).within(key, index);
        try {
            records.append(R::fromJson(element));
        } catch (const JsonFault &fault) {
            throw fault.within(key, index);
        }
    }
    return records;
}
