#pragma once
// The one request layer every client function goes through: it reads the sign-in store, builds the URL,
// the headers and the body, sends the request through the transport (libcurl on a thread of its own, one
// connection per request, no cookies kept, no redirect followed, no time-out) and hands back the answer, or
// the description of the fault that stopped it. It never throws.

#include "app/models/api_response.h"
#include "app/services/bases/answer_reading.h"
#include "app/services/bases/header_set.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <variant>

class QSslCertificate;

namespace api {

/// Stands, in a path or a body, for the company id of the sign-in store (0 when none is stored).
struct StoredCompanyId
{
};
inline constexpr StoredCompanyId storedCompanyId;

/// One piece of a path or one value of a form or multipart field. Integers go in decimal, decimals as
/// decimal texts.
using WireValue = std::variant<QString, qint64, double, StoredCompanyId>;

/// The path of a request, appended to the base URL as it is ("/shipments/" + id + "/lines/validate").
struct Path
{
    QList<WireValue> pieces;
};

template<typename... Pieces> Path path(Pieces &&...pieces)
{
    return Path {{WireValue(std::forward<Pieces>(pieces))...}};
}

struct Field
{
    QString key;
    WireValue value;
};

struct NoBody
{
};
struct JsonBody
{
    nlohmann::ordered_json value;
};
struct FormBody
{
    QList<Field> fields;
};
struct MultipartBody
{
    QList<Field> fields;
};
using Body = std::variant<NoBody, JsonBody, FormBody, MultipartBody>;

enum class Method { Get, Post, Put, Delete };

struct Request
{
    Method method;
    Path path;
    HeaderSet headers;
    Body body = NoBody {};
    /// Read the answer as UTF-8 whatever its content type says.
    bool answerAlwaysUtf8 = false;
};

/// Sends one request and waits for its answer. The token (for every header set but the accept headers) and
/// then, where the request uses it, the company id are read from the sign-in store first.
QCoro::Task<Exchange> exchange(Request request);

/// Whether a token can go in a header: one with a line break (or a NUL) would end the header early and let
/// the text after it pass as headers of its own, so it is never sent.
bool isSendableToken(const QString &token);

/// The base URL of the back end: the build's APP_API_BASE_URL unless a test has set another.
QString apiBaseUrl();

/// Points the client at another back end; for tests only.
void setApiBaseUrlForTesting(const QString &baseUrl);

/// Trusts these certificate authorities too, besides the system's, when the back end's certificate is verified
/// (verification stays on); an empty list trusts the system's alone again. For tests only.
void setExtraTrustedCertificatesForTesting(const QList<QSslCertificate> &certificates);

} // namespace api
