#pragma once
// Reading the server's answer: its text by the charset it names, its JSON, the server texts, and the mapping
// of its status through a family into an ApiResponse. Pure functions: no network here.

#include "app/models/api_response.h"
#include "app/models/json/long_list.h"
#include "app/models/json_read.h"
#include "app/services/bases/fault_texts.h"
#include "app/services/bases/response_family.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace api {

/** A fault while building, sending or reading one exchange; `what()` is its own description. */
class ExchangeFault : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    explicit ExchangeFault(const QString &description) : std::runtime_error(description.toStdString()) { }
};

/** An HTTP answer as it arrived. */
struct Answer
{
    int status = 0;
    QByteArray body;
    /// The value of the answer's "Content-Type" header, empty when it had none.
    QByteArray contentType;
    /// What was read of a long body while it arrived, if it was (see JsonArrival); it stands for these very
    /// bytes, and for no copy or change of them.
    std::shared_ptr<const JsonReadAhead> readAhead;
};

/** One exchange with the server: an answer, or the description of the fault that stopped it. */
struct Exchange
{
    std::optional<QString> fault;
    Answer answer;
};

/**
 * The answer's text, decoded by the charset its content type names: "application/json" without a charset is
 * UTF-8, anything else without one ISO-8859-1. An unknown charset or bytes that are not valid in it are a
 * fault. `alwaysUtf8` reads the text as UTF-8 whatever the content type says.
 */
QString decodeAnswer(const QByteArray &body, const QByteArray &contentType, bool alwaysUtf8 = false);

/// The answer's bytes as UTF-8, by the same rules as decodeAnswer: UTF-8 bytes are checked and handed back
/// as they are (a leading byte order mark left out), other charsets transcoded once.
/// `validUtf8`, when known, says whether the bytes are valid UTF-8, so that they are not checked again.
QByteArray answerUtf8(QByteArray body, const QByteArray &contentType, bool alwaysUtf8 = false,
    std::optional<bool> validUtf8 = std::nullopt);

/// The decoded answer parsed as JSON; a fault when it is not JSON. Takes the body, which it lets go once parsed.
/// A long list's elements are checked as they are read: the document is to be read through readValidated.
JsonDocument parseAnswer(Answer answer, bool alwaysUtf8 = false);

/// Starts reading a long answer's JSON while its bytes arrive into `body`, whose buffer (of room for `declared`
/// bytes) neither moves nor is freed until the reader is let go; none for a short answer, or when no thread can
/// be had.
std::unique_ptr<JsonArrival> readWhileArriving(const QByteArray &body, qint64 declared);

/// The text under `key` of the answer's object: none when absent or null; a fault when it is not a text.
std::optional<QString> serverText(const JsonValue &answer, const char *key);

/**
 * The first message of the first field of the answer's "errors" object, in the answer's order; a text in
 * place of the field's list is taken whole. Anything unreadable gives none.
 */
std::optional<QString> firstOfErrors(const JsonValue &answer);

/// The text a failure outcome gives; never none (the generic text where the server gave none).
QString failureText(Outcome outcome, const JsonValue &answer);

/// The text a fault gives in a family.
QString faultText(const Family &family, const QString &description);

/**
 * Maps one exchange through a family into a response. On success `readData(response, answer)` fills the
 * data (and may throw a fault); then, where the family says so, the answer's "message" becomes the success
 * message. Fields set before a fault keep their values. Never throws.
 * With `spent`, the parsed answer (which holds the answer's bytes) is moved there once it is read, so that the
 * caller lets go of it when it chooses: a long answer's takes a millisecond or more to free.
 */
template<typename T, typename ReadData>
ApiResponse<T> respond(const Family &family, Exchange exchange, ReadData &&readData, bool alwaysUtf8 = false,
    std::optional<JsonDocument> *spent = nullptr)
{
    ApiResponse<T> response;
    if (exchange.fault) {
        response.errorMessage = faultText(family, *exchange.fault);
        return response;
    }
    try {
        const Outcome outcome = family.outcomeFor(exchange.answer.status);
        // A long list's elements are parsed once, as they are read, and the others checked after: what decides
        // stays the text checked whole, before the outcome or a record's fault is taken from it.
        JsonDocument document = parseAnswer(std::move(exchange.answer), alwaysUtf8);
        readValidated(document, [&](const JsonValue &answer) {
            response = ApiResponse<T>();
            if (outcome != Outcome::Success) {
                response.errorMessage = failureText(outcome, answer);
                return;
            }
            readData(response, answer);
            if (family.readsSuccessMessage && !response.errorMessage)
                response.successMessage = serverText(answer, "message");
        });
        if (spent)
            spent->emplace(std::move(document));
    } catch (...) {
        response.errorMessage = faultText(family, currentFaultDescription());
    }
    return response;
}

/// The JSON object under `key` of the answer; a fault when it is absent or not an object.
JsonValue objectUnder(const JsonValue &answer, const char *key);

/// The JSON array under `key` of the answer, or the answer itself when `key` is null; a fault when not an array.
JsonValue arrayUnder(const JsonValue &answer, const char *key);

/// Reads one record of type R under `key` of the answer.
template<typename R> auto recordUnder(const char *key)
{
    return [key](ApiResponse<R> &response, const JsonValue &answer) {
        response.data = R::fromJson(objectUnder(answer, key));
    };
}

/// Reads a list of records of type R under `key` of the answer (the answer itself when `key` is null); one
/// element that is not an object, or that fails to parse, fails the whole list.
/// With memos (either may be null), a long list read by element takes the records of the elements that did not
/// change since `previous` was read, and `next` is filled with the memo of this read (see readEach).
template<typename R>
auto listUnder(
    const char *key, std::shared_ptr<const ListMemo<R>> previous = {}, std::shared_ptr<ListMemo<R>> next = {})
{
    return [key, previous = std::move(previous), next = std::move(next)](
               ApiResponse<QList<R>> &response, const JsonValue &answer) mutable {
        // Let go of as soon as the list is read: the memos hold lists that their holder frees aside.
        const std::shared_ptr<const ListMemo<R>> earlier = std::move(previous);
        const std::shared_ptr<ListMemo<R>> later = std::move(next);
        response.data = readEach<R>(
            arrayUnder(answer, key),
            [](const JsonValue &element, qsizetype) {
                if (!element.isObject())
                    throw ExchangeFault(FaultTexts::unexpectedShape);
                return R::fromJson(element);
            },
            earlier.get(), later.get());
    };
}

/// The memo of a long list's last read (see ListMemo), kept by the list's holder and used on its thread alone.
template<typename R> struct ListMemoSlot
{
    std::shared_ptr<const ListMemo<R>> last;
};

/// Reads nothing.
inline auto noData()
{
    return [](auto &, const JsonValue &) {
    };
}

} // namespace api
