#pragma once
// What every client function hands back: the data of a successful call, or the French text to show on failure.

#include <QString>

#include <optional>
#include <variant>

/** The three texts that every client function may give; shown to the user as they are. */
namespace ApiTexts {
/// Status 401 of most requests.
inline const QString authorisation = QStringLiteral("Autorisation requière");
/// Every failure status the server gave no text for.
inline const QString generic
    = QStringLiteral("Une erreur s'est produite, assurez-vous des informations saisies et réessayez!");
/// No answer, or an answer that could not be read.
inline const QString connection = QStringLiteral("Erreur de connexion/communication avec server");
} // namespace ApiTexts

/**
 * The result of one client function call, created empty at its start and owned by the caller.
 * Callers test `errorMessage` alone: none means the call succeeded, whatever the other fields hold.
 * `T` is one record, a QList of records, or std::monostate for a call that gives no data.
 */
template<typename T = std::monostate> struct ApiResponse
{
    using DataType = T;

    std::optional<T> data;
    std::optional<QString> errorMessage;
    std::optional<QString> successMessage;
    /// The bearer token; filled only by the sign-in.
    std::optional<QString> token;

    bool succeeded() const { return !errorMessage.has_value(); }
};
