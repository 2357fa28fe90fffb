#include "app/services/bases/request.h"

#include "app/services/bases/base_service.h"
#include "app/services/bases/request_encoding.h"
#include "app/services/bases/transfer.h"

#include <QCoroFuture>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSslCertificate>
#include <QUrl>

#include <memory>

namespace api {

namespace {

QString &baseUrlSetting()
{
    static QString baseUrl = QStringLiteral(APP_API_BASE_URL);
    return baseUrl;
}

/// The certificate authorities a test trusts besides the system's, in PEM; empty: the system's alone.
QByteArray &trustedAuthorities()
{
    static QByteArray authorities;
    return authorities;
}

/// The proxy Qt's network stack would go through for the URL (the application's, or the system's where the
/// application asked for it), as libcurl names it; empty for none. The environment's proxy variables are not
/// read otherwise.
QByteArray proxyFor(const QUrl &url)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    if (proxies.isEmpty())
        return {};
    const QNetworkProxy &proxy = proxies.first();
    QByteArray scheme;
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
        scheme = "http";
        break;
    case QNetworkProxy::Socks5Proxy:
        scheme = "socks5h";
        break;
    default:
        return {};
    }
    QUrl address;
    address.setScheme(QString::fromLatin1(scheme));
    address.setHost(proxy.hostName());
    address.setPort(proxy.port());
    address.setUserName(proxy.user());
    address.setPassword(proxy.password());
    return address.toEncoded();
}

bool usesCompanyId(const QList<WireValue> &values)
{
    for (const auto &value : values)
        if (std::holds_alternative<StoredCompanyId>(value))
            return true;
    return false;
}

bool usesCompanyId(const Request &request)
{
    if (usesCompanyId(request.path.pieces))
        return true;
    const auto fieldsUse = [](const QList<Field> &fields) {
        for (const auto &field : fields)
            if (std::holds_alternative<StoredCompanyId>(field.value))
                return true;
        return false;
    };
    if (const auto *form = std::get_if<FormBody>(&request.body))
        return fieldsUse(form->fields);
    if (const auto *multipart = std::get_if<MultipartBody>(&request.body))
        return fieldsUse(multipart->fields);
    return false;
}

QString wireText(const WireValue &value, qint64 companyId)
{
    struct Visitor
    {
        qint64 companyId;
        QString operator()(const QString &text) const { return text; }
        QString operator()(qint64 integer) const { return QString::number(integer); }
        QString operator()(double decimal) const { return sendableDecimalText(decimal); }
        QString operator()(StoredCompanyId) const { return QString::number(companyId); }
    };
    return std::visit(Visitor {companyId}, value);
}

TextFields textFields(const QList<Field> &fields, qint64 companyId)
{
    TextFields texts;
    texts.reserve(fields.size());
    for (const auto &field : fields)
        texts.append({field.key, wireText(field.value, companyId)});
    return texts;
}

WireRequest build(const Request &request, const QString &token, qint64 companyId)
{
    QString pathText;
    for (const auto &piece : request.path.pieces)
        pathText += wireText(piece, companyId);
    const QUrl url(joinUrl(apiBaseUrl(), pathText), QUrl::StrictMode);
    if (!url.isValid())
        throw ExchangeFault(FaultTexts::badAddress);
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        throw ExchangeFault(FaultTexts::badAddress);

    WireRequest built;
    built.url = url.toEncoded();
    built.proxy = proxyFor(url);
    built.trustedAuthorities = trustedAuthorities();
    switch (request.method) {
    case Method::Get:
        built.method = "GET";
        break;
    case Method::Post:
        built.method = "POST";
        break;
    case Method::Put:
        built.method = "PUT";
        break;
    case Method::Delete:
        built.method = "DELETE";
        break;
    }

    HeaderList headers = headersFor(request.headers, token);
    const auto setContentType = [&headers](const QByteArray &contentType) {
        for (auto &[name, value] : headers)
            if (name == "Content-Type") {
                value = contentType;
                return;
            }
        headers.append({QByteArrayLiteral("Content-Type"), contentType});
    };

    // A POST or a PUT always carries a body, empty when the request has none; a GET or a DELETE never does.
    if (request.method == Method::Post || request.method == Method::Put)
        built.body = QByteArray();
    if (const auto *json = std::get_if<JsonBody>(&request.body)) {
        built.body = jsonBody(json->value);
        setContentType(QByteArrayLiteral("application/json; charset=utf-8"));
    } else if (const auto *form = std::get_if<FormBody>(&request.body)) {
        built.body = formEncode(textFields(form->fields, companyId));
        setContentType(formContentType);
    } else if (const auto *multipart = std::get_if<MultipartBody>(&request.body)) {
        const Multipart encoded = multipartEncode(textFields(multipart->fields, companyId));
        built.body = encoded.body;
        setContentType(encoded.contentType());
    }
    built.headers = std::move(headers);
    return built;
}

} // namespace

bool isSendableToken(const QString &token)
{
    return !token.contains(u'\r') && !token.contains(u'\n') && !token.contains(QChar(0));
}

QString apiBaseUrl()
{
    return baseUrlSetting();
}

void setApiBaseUrlForTesting(const QString &baseUrl)
{
    baseUrlSetting() = baseUrl;
}

void setExtraTrustedCertificatesForTesting(const QList<QSslCertificate> &certificates)
{
    // Only these: libcurl still reads the system's from its certificate folder beside them. (With the system's
    // copied in too, every handshake parsed a hundred and forty of them, seconds under a loaded sanitizer build.)
    QByteArray pem;
    for (const QSslCertificate &certificate : certificates)
        pem += certificate.toPem();
    trustedAuthorities() = pem;
}

QCoro::Task<Exchange> exchange(Request request)
{
    Exchange result;
    try {
        QString token;
        if (carriesToken(request.headers)) {
            token = co_await getToken();
            if (!isSendableToken(token))
                throw ExchangeFault(FaultTexts::badStoredToken);
        }
        qint64 companyId = 0;
        if (usesCompanyId(request))
            companyId = co_await getCompanyId();
        // The exchange runs on the transport's thread; this one only takes the finished answer, whose bytes
        // are handed over without a copy.
        const std::shared_ptr<Exchange> done = co_await transfer(build(request, token, companyId));
        result = std::move(*done);
    } catch (...) {
        result.fault = currentFaultDescription();
    }
    co_return result;
}

} // namespace api
