#pragma once
// How an answer's status becomes success or a French text: the response families and the functions' own
// tables, each written once, as data.

#include <QtGlobal>

#include <span>

namespace api {

/** What one status of an answer gives. */
enum class Outcome : quint8 {
    Success, ///< the call succeeded: the data (and, where the family says so, "message") are read
    GenericText, ///< ApiTexts::generic
    AuthorisationText, ///< ApiTexts::authorisation
    Message, ///< the answer's "message"
    Error, ///< the answer's "error"
    FirstOfErrors, ///< the first message of the first field of the answer's "errors" object
    ErrorsAsText, ///< the answer's "errors" as a text, or its first error when it is an object of field errors
};

/** What a fault (no answer, an unreadable answer, a body that cannot be encoded) gives. */
enum class FaultText : quint8 {
    Connection, ///< ApiTexts::connection
    OwnDescription, ///< the fault's own description
};

struct StatusRule
{
    int status;
    Outcome outcome;
};

/**
 * A table of status → outcome. Every status not listed, 201 included, gives the generic text.
 * `additions` holds the rows that one function adds to the table it follows; they win over `rules`.
 */
struct Family
{
    std::span<const StatusRule> rules;
    std::span<const StatusRule> additions = {};
    /// Whether a successful answer's "message" becomes the success message.
    bool readsSuccessMessage = true;
    FaultText fault = FaultText::Connection;

    constexpr Outcome outcomeFor(int status) const
    {
        for (const auto &rule : additions)
            if (rule.status == status)
                return rule.outcome;
        for (const auto &rule : rules)
            if (rule.status == status)
                return rule.outcome;
        return Outcome::GenericText;
    }
};

namespace Families {
namespace Rules {
using enum Outcome;
inline constexpr StatusRule list[] = {{200, Success}, {401, AuthorisationText}};
inline constexpr StatusRule record[] = {{200, Success}, {400, Message}, {401, AuthorisationText}, {404, Message}};
inline constexpr StatusRule line[]
    = {{200, Success}, {400, Message}, {401, AuthorisationText}, {422, Message}, {442, Message}};
inline constexpr StatusRule distribution[] = {{200, Success}, {401, AuthorisationText}, {404, Message}, {422, Message}};

inline constexpr StatusRule messageOn422[] = {{422, Message}};

inline constexpr StatusRule login[] = {{200, Success}, {401, Error}, {403, Error}, {422, FirstOfErrors}};
inline constexpr StatusRule logoutUser[] = {{200, Success}, {422, FirstOfErrors}};
inline constexpr StatusRule changePassword[] = {{200, Success}, {401, Message}, {403, Message}, {422, FirstOfErrors}};
inline constexpr StatusRule payment[] = {{200, Success}, {401, AuthorisationText}, {404, Message}, {422, ErrorsAsText}};
inline constexpr StatusRule category[] = {{200, Success}, {401, AuthorisationText}, {404, Error}, {422, ErrorsAsText}};
} // namespace Rules

/// GET of a list.
inline constexpr Family list {Rules::list, {}, false};
/// Create or update of one record.
inline constexpr Family record {Rules::record};
/// Changes to a shipment's lines.
inline constexpr Family line {Rules::line};
/// Distribution create and resync: a fault shows its own description.
inline constexpr Family distribution {Rules::distribution, {}, true, FaultText::OwnDescription};

/// The vehicle creation: the record family, and 422 also gives the server's "message".
inline constexpr Family recordWithMessageOn422 {Rules::record, Rules::messageOn422};
/// The user's details: read like a list (200 or the authorisation text), no success message.
inline constexpr Family userDetails {Rules::list, {}, false};
/// Product and sale creation: 200, the authorisation text, or the generic text.
inline constexpr Family shopCreation {Rules::list};
/// The check of a purchase order on receipt: the record table, but a fault shows its own description.
inline constexpr Family productOrderCheck {Rules::record, {}, true, FaultText::OwnDescription};

inline constexpr Family login {Rules::login, {}, false};
inline constexpr Family logoutUser {Rules::logoutUser};
inline constexpr Family changePassword {Rules::changePassword};
inline constexpr Family payment {Rules::payment};
inline constexpr Family category {Rules::category};
} // namespace Families

} // namespace api
