#pragma once
// The bytes of a JSON request body: keys in the order they were inserted, integers without a
// fraction, decimals written as their decimal text (1500.0, 1e-7), no blanks between tokens.

#include "app/models/json_read.h"

#include <QByteArray>

#include <exception>
#include <optional>
#include <string>

/** A body that cannot be written: a decimal that is NaN or infinite, or a text that is not UTF-8. */
class JsonEncodeFault : public std::exception
{
public:
    explicit JsonEncodeFault(std::string message) : _message(std::move(message)) { }
    const char *what() const noexcept override { return _message.c_str(); }

private:
    std::string _message;
};

/**
 * The JSON text of `body`, for every JSON request body. A double stored in the body (`{"amount", 1500.0}`)
 * comes out as 1500.0, an integer (`{"ref_id", 42}`) as 42. Throws JsonEncodeFault.
 */
QByteArray toJsonBytes(const Json &body);

/** A text field of a body or of a record's toJson: null when there is none. */
inline Json jsonValue(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}
inline Json jsonValue(const QString &text)
{
    return text.toStdString();
}
/** An integer field: null when there is none, else an integer without fraction. */
inline Json jsonValue(std::optional<qint64> number)
{
    return number ? Json(*number) : Json(nullptr);
}

/** A decimal that the server expects as a text ("salary_rate": "150000.0"). Throws JsonEncodeFault. */
Json decimalTextValue(double value);
