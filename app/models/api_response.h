#pragma once
// What every client function hands back: the data of a successful call, or the French text to show on failure.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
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

/// Request headers, in the order they are set.
using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

/** The header sets the requests are sent with; each client function names one. */
enum class HeaderSet {
    Accept, ///< "Accept": "application/json"
    Token, ///< "Accept" and "Authorization": "Bearer <token>"
    Json, ///< "Authorization" and "Content-Type": "application/json"
    FullJson, ///< "Authorization", "Content-Type": "application/json" and "Accept"
    Multipart, ///< "Accept", "Authorization" and "Content-Type": "multipart/form-data" (the boundary added on sending)
    Spreadsheet, ///< "Authorization" and "Accept": the spreadsheet type of the exported sheets
};

/// Whether a header set carries the bearer token.
constexpr bool carriesToken(HeaderSet set)
{
    return set != HeaderSet::Accept;
}

/// The headers of a set; the token is used as it is, so an empty one gives "Bearer " with nothing after it.
inline HeaderList headersFor(HeaderSet set, const QString &token)
{
    const QByteArray accept = QByteArrayLiteral("application/json");
    const QByteArray bearer = QByteArrayLiteral("Bearer ") + token.toUtf8();
    switch (set) {
    case HeaderSet::Accept:
        return {{"Accept", accept}};
    case HeaderSet::Token:
        return {{"Accept", accept}, {"Authorization", bearer}};
    case HeaderSet::Json:
        return {{"Authorization", bearer}, {"Content-Type", accept}};
    case HeaderSet::FullJson:
        return {{"Authorization", bearer}, {"Content-Type", accept}, {"Accept", accept}};
    case HeaderSet::Multipart:
        return {
            {"Accept", accept}, {"Authorization", bearer}, {"Content-Type", QByteArrayLiteral("multipart/form-data")}};
    case HeaderSet::Spreadsheet:
        return {{"Authorization", bearer},
            {"Accept", QByteArrayLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")}};
    }
    return {};
}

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
