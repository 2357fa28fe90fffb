#include "app/services/bases/answer_reading.h"

#include "platform/speed/speed_work.h"

#include <QStringDecoder>

#include <simdjson.h>

#include <exception>
#include <system_error>

namespace api {

namespace {

/// An answer of another shape than the one expected, and how it differs.
QString shapeFault(const QString &how)
{
    QString text = FaultTexts::unexpectedShape;
    text.chop(1);
    return text + QStringLiteral(" : ") + how + u'.';
}

/// The media type of a content type, lower-cased, and the value of its "charset" parameter, if any.
struct ContentType
{
    QByteArray mediaType;
    std::optional<QByteArray> charset;
};

ContentType parseContentType(const QByteArray &value)
{
    ContentType result;
    const QList<QByteArray> parts = value.split(';');
    result.mediaType = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray charset = parameter.mid(equals + 1).trimmed();
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        result.charset = charset;
        break;
    }
    return result;
}

/// The encoding an answer is read in.
QStringConverter::Encoding answerEncoding(const QByteArray &contentType, bool alwaysUtf8)
{
    if (alwaysUtf8)
        return QStringConverter::Utf8;
    const ContentType type = parseContentType(contentType);
    if (!type.charset)
        return type.mediaType == "application/json" ? QStringConverter::Utf8 : QStringConverter::Latin1;
    // Qt knows the Unicode encodings and ISO-8859-1; its "System" pseudo-encoding is no charset.
    std::optional<QStringConverter::Encoding> encoding;
    if (type.charset->compare("system", Qt::CaseInsensitive) != 0)
        encoding = QStringConverter::encodingForName(type.charset->constData());
    if (!encoding)
        throw ExchangeFault(
            QStringLiteral("La réponse du serveur est illisible : son jeu de caractères « %1 » est inconnu.")
                .arg(QString::fromLatin1(*type.charset)));
    return *encoding;
}

/// ISO-8859-1 bytes as UTF-8: each byte is the code point of the same number.
QByteArray utf8OfLatin1(const QByteArray &latin1)
{
    qsizetype high = 0;
    for (const char byte : latin1)
        high += (static_cast<unsigned char>(byte) >> 7);
    QByteArray utf8;
    // Room for the parser's padding too, so that the parse does not copy the bytes again.
    utf8.reserve(latin1.size() + high + 64);
    for (const char byte : latin1) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            utf8.append(byte);
        } else {
            utf8.append(char(0xC0 | (code >> 6)));
            utf8.append(char(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

[[noreturn]] void notValidInCharset()
{
    throw ExchangeFault(FaultTexts::badCharacters);
}

} // namespace

QByteArray answerUtf8(QByteArray body, const QByteArray &contentType, bool alwaysUtf8, std::optional<bool> validUtf8)
{
    switch (const QStringConverter::Encoding encoding = answerEncoding(contentType, alwaysUtf8)) {
    case QStringConverter::Utf8:
        if (!(validUtf8 ? *validUtf8 : simdjson::validate_utf8(body.constData(), std::size_t(body.size()))))
            notValidInCharset();
        // A byte order mark is no part of the text.
        if (body.startsWith("\xEF\xBB\xBF"))
            body.remove(0, 3);
        return body;
    case QStringConverter::Latin1:
        return utf8OfLatin1(body);
    default: {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(body);
        if (decoder.hasError())
            notValidInCharset();
        return text.toUtf8();
    }
    }
}

QString decodeAnswer(const QByteArray &body, const QByteArray &contentType, bool alwaysUtf8)
{
    return QString::fromUtf8(answerUtf8(body, contentType, alwaysUtf8));
}

JsonDocument parseAnswer(Answer answer, bool alwaysUtf8)
{
    // What was read of the body as it arrived stands for its bytes as they came: for the UTF-8 they are, and
    // for the document only while they are not changed (no byte order mark taken off, no other charset).
    const std::shared_ptr<const JsonReadAhead> ahead = std::move(answer.readAhead);
    const bool cameAsRead = ahead && ahead->standsFor(answer.body.constData(), std::size_t(answer.body.size()));
    QByteArray utf8 = answerUtf8(std::move(answer.body), answer.contentType, alwaysUtf8,
        cameAsRead ? std::optional(ahead->validUtf8) : std::nullopt);
    const bool read = cameAsRead && ahead->standsFor(utf8.constData(), std::size_t(utf8.size()));
    // No JSON text holds a raw NUL; a reader that stops at one would take what came before as the whole answer.
    if (read ? ahead->holdsNul : utf8.contains('\0'))
        throw ExchangeFault(FaultTexts::notJson);
    return read ? JsonDocument(std::move(utf8), *ahead, JsonDocument::elementwiseFrom)
                : JsonDocument(std::move(utf8), JsonDocument::elementwiseFrom);
}

std::unique_ptr<JsonArrival> readWhileArriving(const QByteArray &body, qint64 declared)
{
    if (declared < 0 || std::size_t(declared) < JsonDocument::elementwiseFrom
        || !speed::enabled(speed::Trick::ReadAhead))
        return nullptr;
    try {
        return std::make_unique<JsonArrival>(body.constData(), std::size_t(body.capacity()));
    } catch (const std::system_error &) {
        return nullptr; // no thread to be had: the body is read once it is whole
    }
}

std::optional<QString> serverText(const JsonValue &answer, const char *key)
{
    if (!answer.isObject())
        throw ExchangeFault(shapeFault(QStringLiteral("ce n'est pas un objet")));
    const std::optional<JsonValue> found = answer.member(key);
    if (!found || found->isNull())
        return std::nullopt;
    if (!found->isText())
        throw ExchangeFault(shapeFault(QStringLiteral("« %1 » n'est pas un texte").arg(QLatin1StringView(key))));
    return found->text();
}

std::optional<QString> firstOfErrors(const JsonValue &answer)
{
    const std::optional<JsonValue> errors = answer.member("errors");
    if (!errors || !errors->isObject())
        return std::nullopt;
    const std::optional<std::string_view> firstKey = errors->firstKey();
    if (!firstKey)
        return std::nullopt;
    const JsonValue first = *errors->member(*firstKey);
    if (first.isText())
        return first.text();
    if (first.isArray() && first.arraySize() > 0) {
        const JsonValue message = *first.begin();
        if (message.isText())
            return message.text();
    }
    return std::nullopt;
}
QString failureText(Outcome outcome, const JsonValue &answer)
{
    std::optional<QString> text;
    switch (outcome) {
    case Outcome::Success:
    case Outcome::GenericText:
        break;
    case Outcome::AuthorisationText:
        return ApiTexts::authorisation;
    case Outcome::Message:
        text = serverText(answer, "message");
        break;
    case Outcome::Error:
        text = serverText(answer, "error");
        break;
    case Outcome::FirstOfErrors:
        text = firstOfErrors(answer);
        break;
    case Outcome::ErrorsAsText: {
        // The usual validation answer is an object of field errors even where a text is expected: its first
        // error is the one shown.
        const std::optional<JsonValue> errors = answer.isObject() ? answer.member("errors") : std::nullopt;
        text = errors && errors->isObject() ? firstOfErrors(answer) : serverText(answer, "errors");
        break;
    }
    }
    // A failure always carries a text, so that no caller reads it as a success.
    return text.value_or(ApiTexts::generic);
}

QString faultText(const Family &family, const QString &description)
{
    return family.fault == FaultText::OwnDescription ? description : ApiTexts::connection;
}

JsonValue objectUnder(const JsonValue &answer, const char *key)
{
    if (!answer.isObject())
        throw ExchangeFault(shapeFault(QStringLiteral("ce n'est pas un objet")));
    const std::optional<JsonValue> found = answer.member(key);
    if (!found || !found->isObject())
        throw ExchangeFault(shapeFault(QStringLiteral("aucun objet sous « %1 »").arg(QLatin1StringView(key))));
    return *found;
}

JsonValue arrayUnder(const JsonValue &answer, const char *key)
{
    if (!key) {
        if (!answer.isArray())
            throw ExchangeFault(shapeFault(QStringLiteral("ce n'est pas une liste")));
        return answer;
    }
    if (!answer.isObject())
        throw ExchangeFault(shapeFault(QStringLiteral("ce n'est pas un objet")));
    const std::optional<JsonValue> found = answer.member(key);
    if (!found || !found->isArray())
        throw ExchangeFault(shapeFault(QStringLiteral("aucune liste sous « %1 »").arg(QLatin1StringView(key))));
    return *found;
}

} // namespace api
