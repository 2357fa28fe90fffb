#pragma once
// Small steps shared by the fake back end's resources: reading request bodies of every encoding, numbers
// written as numbers or texts, and the records nested in others.

#include "support/fake_backend.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <utility>

namespace FakeResources {

using Json = nlohmann::ordered_json;
using Method = FakeBackend::Method;
using Ids = FakeBackend::Ids;

inline std::string utf8(const QString &text)
{
    return text.toStdString();
}

/// A number sent as a JSON number or as a decimal text ("1500.0"); 0 for anything else.
inline double number(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(parsed) ? parsed : 0;
    }
    return 0;
}

/// A JSON number as the back end writes amounts: an integer when whole.
inline Json amount(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 9e15)
        return qint64(value);
    return value;
}

inline std::optional<qint64> integer(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

inline Json valueOr(const Json &object, const char *key, Json fallback = nullptr)
{
    const auto found = object.find(key);
    return found == object.end() ? fallback : *found;
}

/// The fields of a form body, as a JSON object of texts in the order sent.
inline Json formFields(const FakeRequest &request)
{
    Json fields = Json::object();
    for (const auto &[key, value] : request.form())
        fields[utf8(key)] = utf8(value);
    return fields;
}

/// The text parts of a "multipart/form-data" body, as a JSON object of texts in the order sent.
inline Json multipartFields(const FakeRequest &request)
{
    Json fields = Json::object();
    const QByteArray contentType = request.header("Content-Type");
    const qsizetype at = contentType.indexOf("boundary=");
    if (at < 0)
        return fields;
    QByteArray boundary = contentType.mid(at + 9).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = request.body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        if (request.body.mid(position, 2) == "--")
            break;
        const qsizetype headersEnd = request.body.indexOf("\r\n\r\n", position);
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, position);
        if (headersEnd < 0 || next < 0)
            break;
        const QByteArray headers = request.body.mid(position, headersEnd - position);
        const qsizetype nameAt = headers.indexOf("name=\"");
        if (nameAt >= 0) {
            const qsizetype nameEnd = headers.indexOf('"', nameAt + 6);
            const QByteArray name = headers.mid(nameAt + 6, nameEnd - nameAt - 6);
            const QByteArray value = request.body.mid(headersEnd + 4, next - headersEnd - 4);
            fields[name.toStdString()] = value.toStdString();
        }
        position = next + 2;
    }
    return fields;
}

inline std::string now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

inline FakeResponse validation(const char *field, const QString &message)
{
    return FakeResponse::json({{"message", utf8(message)}, {"errors", {{field, {utf8(message)}}}}}, 422);
}

/// A transaction's status from its amounts.
inline const char *paymentState(double due, double paid)
{
    if (paid <= 0)
        return "pending";
    return paid + 0.005 >= due ? "paid" : "partially_paid";
}

/// Records a money movement with the back end's defaults; `fields` holds at least "direction", "category" and
/// "amount".
inline Json createTransaction(FakeStore &store, const Json &fields)
{
    const double due = number(valueOr(fields, "amount", 0));
    const double paid = number(valueOr(fields, "paid_amount", 0));
    Json payments = Json::array();
    if (paid > 0)
        payments.push_back({{"id", 1}, {"amount", amount(paid)}, {"payment_date", now()},
            {"payment_method", valueOr(fields, "payment_method", "cash")}, {"notes", nullptr}});
    return store.create(QStringLiteral("transactions"),
        {{"direction", valueOr(fields, "direction", "credit")}, {"category", valueOr(fields, "category", "other")},
            {"amount", amount(due)}, {"paid_amount", amount(paid)}, {"status", paymentState(due, paid)},
            {"transaction_date", valueOr(fields, "transaction_date", now())}, {"currency", "XOF"},
            {"notes", valueOr(fields, "notes")}, {"ref_type", valueOr(fields, "ref_type")},
            {"ref_id", valueOr(fields, "ref_id")}, {"customer_id", valueOr(fields, "customer_id")},
            {"created_at", now()}, {"payments", payments}});
}

/// A transaction as the back end sends it: its customer nested.
inline Json transactionView(const FakeStore &store, Json transaction)
{
    if (const auto customerId = integer(valueOr(transaction, "customer_id")))
        transaction["customer"] = store.find(QStringLiteral("customers"), *customerId).value_or(nullptr);
    return transaction;
}

/// The transactions caused by one record.
inline Json transactionsOf(const FakeStore &store, const char *refType, qint64 refId)
{
    Json found = Json::array();
    for (const Json &transaction : store.where(QStringLiteral("transactions"), "ref_id", refId))
        if (valueOr(transaction, "ref_type") == refType)
            found.push_back(transactionView(store, transaction));
    return found;
}

} // namespace FakeResources
