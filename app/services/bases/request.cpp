#include "app/services/bases/request.h"

#include "app/services/bases/base_service.h"
#include "app/services/bases/request_encoding.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace api {

namespace {

QString &baseUrlSetting()
{
    static QString baseUrl = QStringLiteral(APP_API_BASE_URL);
    return baseUrl;
}

QList<QSslCertificate> &extraTrustedCertificates()
{
    static QList<QSslCertificate> certificates;
    return certificates;
}

/** A cookie jar that keeps nothing: the back end's cookies are neither stored nor sent back. */
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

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

struct Built
{
    QNetworkRequest request;
    QByteArray body;
};

Built build(const Request &request, const QString &token, qint64 companyId)
{
    QString pathText;
    for (const auto &piece : request.path.pieces)
        pathText += wireText(piece, companyId);
    const QUrl url(joinUrl(apiBaseUrl(), pathText), QUrl::StrictMode);
    if (!url.isValid())
        throw ExchangeFault(QStringLiteral("invalid URL: ") + url.errorString());

    Built built {QNetworkRequest(url), {}};
    built.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    built.request.setTransferTimeout(0);
    if (!extraTrustedCertificates().isEmpty()) {
        QSslConfiguration tls = built.request.sslConfiguration();
        tls.addCaCertificates(extraTrustedCertificates());
        built.request.setSslConfiguration(tls);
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
    for (const auto &[name, value] : headers)
        built.request.setRawHeader(name, value);
    return built;
}

QNetworkReply *send(const Built &built, Method method)
{
    QNetworkAccessManager &manager = networkManager();
    switch (method) {
    case Method::Get:
        return manager.get(built.request);
    case Method::Post:
        return manager.post(built.request, built.body);
    case Method::Put:
        return manager.put(built.request, built.body);
    case Method::Delete:
        return manager.deleteResource(built.request);
    }
    return nullptr;
}

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const
    {
        // Nothing more is taken into the body of an exchange that is over, or abandoned by its caller.
        QObject::disconnect(reply, &QNetworkReply::readyRead, nullptr, nullptr);
        reply->deleteLater();
    }
};

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt's codes below 200 are failures to connect or transfer; the others describe an HTTP status, whose
    // answer is read like any other.
    return error != QNetworkReply::NoError && int(error) < int(QNetworkReply::ContentAccessDenied);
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
    extraTrustedCertificates() = certificates;
}

QNetworkAccessManager &networkManager()
{
    // Owned by the application object, so that it outlives every reply and is never destroyed inside one.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setCookieJar(new NoCookieJar(manager));
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager->setTransferTimeout(0);
    }
    return *manager;
}

/// The longest declared answer that room is made for ahead; a longer one grows as it arrives.
constexpr qint64 maxReservedAnswer = qint64(512) << 20;
/// The most the reply holds between two turns of the event loop, so that taking it costs a bounded time.
constexpr qint64 readChunk = qint64(256) << 10;
/// Room left after the answer: its reader reads a little past the end, and then need not copy the bytes.
constexpr qsizetype readerPadding = 64;

namespace {

/// Moves what the reply holds to the end of `body`, without a copy of its own in between.
void takeArrived(QNetworkReply &reply, QByteArray &body)
{
    const qint64 available = reply.bytesAvailable();
    if (available <= 0)
        return;
    if (body.isEmpty()) {
        bool known = false;
        const qint64 declared = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && declared > 0 && declared <= maxReservedAnswer)
            body.reserve(qsizetype(declared) + readerPadding);
    }
    const qsizetype at = body.size();
    body.resize(at + qsizetype(available));
    const qint64 read = reply.read(body.data() + at, available);
    body.resize(at + qsizetype(std::max<qint64>(read, 0)));
}

} // namespace

QCoro::Task<Exchange> exchange(Request request)
{
    Exchange result;
    try {
        QString token;
        if (carriesToken(request.headers)) {
            token = co_await getToken();
            if (!isSendableToken(token))
                throw ExchangeFault("the stored token holds a line break and is not sent");
        }
        qint64 companyId = 0;
        if (usesCompanyId(request))
            companyId = co_await getCompanyId();
        const Built built = build(request, token, companyId);

        // The body is taken as it arrives, in slices of at most readChunk, into room made once from its
        // declared length, so that no turn of the event loop copies a long answer whole. Declared before the
        // reply, whose end disconnects the taking, so that it outlives every call of it.
        QByteArray body;
        std::unique_ptr<QNetworkReply, ReplyDeleter> reply(send(built, request.method));
        if (!reply)
            throw ExchangeFault("the request could not be sent");
        reply->setReadBufferSize(readChunk);
        QNetworkReply *arriving = reply.get();
        QObject::connect(
            arriving, &QNetworkReply::readyRead, arriving, [arriving, &body] { takeArrived(*arriving, body); });
        co_await reply.get();

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (isTransportError(reply->error()) || !status.isValid())
            throw ExchangeFault(reply->errorString());
        result.answer.status = status.toInt();
        takeArrived(*reply, body);
        result.answer.body = std::move(body);
        result.answer.contentType = reply->rawHeader("Content-Type");
    } catch (...) {
        result.fault = currentFaultDescription();
    }
    co_return result;
}

} // namespace api
