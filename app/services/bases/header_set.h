#pragma once
// The header sets the requests are sent with: each client function names one, and the request layer turns
// it into headers when it sends.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace api {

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

} // namespace api
