#include "app/services/bases/answer_reading.h"

#include <QStringDecoder>

#include <exception>

using nlohmann::ordered_json;

namespace {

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

} // namespace

QString decodeAnswer(const QByteArray &body, const QByteArray &contentType, bool alwaysUtf8)
{
    std::optional<QStringConverter::Encoding> encoding;
    if (alwaysUtf8) {
        encoding = QStringConverter::Utf8;
    } else {
        const ContentType type = parseContentType(contentType);
        if (type.charset) {
            // Qt knows the Unicode encodings and ISO-8859-1; its "System" pseudo-encoding is no charset.
            if (type.charset->compare("system", Qt::CaseInsensitive) != 0)
                encoding = QStringConverter::encodingForName(type.charset->constData());
            if (!encoding)
                throw ExchangeFault(QStringLiteral("unknown charset: ") + QString::fromLatin1(*type.charset));
        } else {
            encoding = type.mediaType == "application/json" ? QStringConverter::Utf8 : QStringConverter::Latin1;
        }
    }
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        throw ExchangeFault("the answer is not valid in its charset");
    return text;
}

ordered_json parseAnswer(const Answer &answer, bool alwaysUtf8)
{
    const QByteArray utf8 = decodeAnswer(answer.body, answer.contentType, alwaysUtf8).toUtf8();
    // No JSON text holds a raw NUL, yet nlohmann's reader stops at one and takes what came before as the
    // whole answer.
    if (utf8.contains('\0'))
        throw ExchangeFault("the answer is not JSON: it holds a NUL character");
    // Throws nlohmann's parse_error, whose text is the fault's own description.
    return ordered_json::parse(utf8.cbegin(), utf8.cend());
}

std::optional<QString> serverText(const ordered_json &answer, const char *key)
{
    if (!answer.is_object())
        throw ExchangeFault("the answer is not an object");
    const auto found = answer.find(key);
    if (found == answer.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw ExchangeFault(QStringLiteral("\"%1\" is not a text").arg(QLatin1StringView(key)));
    return QString::fromStdString(found->get_ref<const std::string &>());
}

std::optional<QString> firstOfErrors(const ordered_json &answer)
{
    if (!answer.is_object())
        return std::nullopt;
    const auto errors = answer.find("errors");
    if (errors == answer.end() || !errors->is_object() || errors->empty())
        return std::nullopt;
    const ordered_json &first = errors->begin().value();
    if (first.is_string())
        return QString::fromStdString(first.get_ref<const std::string &>());
    if (first.is_array() && !first.empty() && first.front().is_string())
        return QString::fromStdString(first.front().get_ref<const std::string &>());
    return std::nullopt;
}

QString failureText(Outcome outcome, const ordered_json &answer)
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
    case Outcome::ErrorsAsText:
        text = serverText(answer, "errors");
        break;
    }
    // A failure always carries a text, so that no caller reads it as a success.
    return text.value_or(ApiTexts::generic);
}

QString faultText(const Family &family, const QString &description)
{
    return family.fault == FaultText::OwnDescription ? description : ApiTexts::connection;
}

QString currentFaultDescription()
{
    try {
        throw;
    } catch (const std::exception &fault) {
        return QString::fromUtf8(fault.what());
    } catch (...) {
        return QStringLiteral("unknown fault");
    }
}

const ordered_json &objectUnder(const ordered_json &answer, const char *key)
{
    if (!answer.is_object())
        throw ExchangeFault("the answer is not an object");
    const auto found = answer.find(key);
    if (found == answer.end() || !found->is_object())
        throw ExchangeFault(QStringLiteral("no object under \"%1\"").arg(QLatin1StringView(key)));
    return *found;
}

const ordered_json &arrayUnder(const ordered_json &answer, const char *key)
{
    if (!key) {
        if (!answer.is_array())
            throw ExchangeFault("the answer is not a list");
        return answer;
    }
    if (!answer.is_object())
        throw ExchangeFault("the answer is not an object");
    const auto found = answer.find(key);
    if (found == answer.end() || !found->is_array())
        throw ExchangeFault(QStringLiteral("no list under \"%1\"").arg(QLatin1StringView(key)));
    return *found;
}
