#include "app/services/bases/fault_texts.h"

#include "app/models/json_body.h"
#include "app/models/json_read.h"
#include "app/services/bases/answer_reading.h"

#include <curl/curl.h>

#include <new>

namespace api {

QString transportFaultText(int code)
{
    switch (CURLcode(code)) {
    case CURLE_GOT_NOTHING:
        return FaultTexts::answerLost;
    case CURLE_COULDNT_CONNECT:
        return FaultTexts::refused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return FaultTexts::unknownHost;
    case CURLE_OPERATION_TIMEDOUT:
        return FaultTexts::timedOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
        return FaultTexts::cutBody;
    case CURLE_SEND_ERROR:
        return FaultTexts::cutRequest;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
        return FaultTexts::certificateRefused;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return FaultTexts::secureConnectionFailed;
    case CURLE_BAD_CONTENT_ENCODING:
        return FaultTexts::badCompression;
    case CURLE_OUT_OF_MEMORY:
        return FaultTexts::outOfMemory;
    case CURLE_URL_MALFORMAT:
        return FaultTexts::badAddress;
    // The request layer sends only to http and https addresses: an unsupported protocol here is an answer of
    // no HTTP version libcurl takes (HTTP/0.9 is refused).
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return FaultTexts::notHttp;
    case CURLE_WRITE_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
        // The body was refused while it arrived: only for want of room.
        return FaultTexts::outOfMemory;
    default:
        // Kept for whoever helps the user: the library's own number of the fault.
        return QStringLiteral("%1 (code %2)").arg(FaultTexts::unreadable).arg(code);
    }
}

QString faultDescription(const std::exception &fault)
{
    // An exchange's own faults are written in French where they are thrown.
    if (dynamic_cast<const ExchangeFault *>(&fault))
        return QString::fromUtf8(fault.what());
    if (dynamic_cast<const JsonSyntaxFault *>(&fault))
        return FaultTexts::notJson;
    if (const auto *shape = dynamic_cast<const JsonFault *>(&fault)) {
        if (shape->path().empty())
            return FaultTexts::unexpectedShape;
        QString text = FaultTexts::unexpectedShape;
        text.chop(1);
        return text + QStringLiteral(" : « %1 ».").arg(QString::fromStdString(shape->path()));
    }
    if (dynamic_cast<const JsonEncodeFault *>(&fault))
        return FaultTexts::unsendableValue;
    if (dynamic_cast<const std::bad_alloc *>(&fault))
        return FaultTexts::outOfMemory;
    return FaultTexts::unreadable;
}

QString currentFaultDescription()
{
    try {
        throw;
    } catch (const std::exception &fault) {
        return faultDescription(fault);
    } catch (...) {
        return FaultTexts::unreadable;
    }
}

} // namespace api
