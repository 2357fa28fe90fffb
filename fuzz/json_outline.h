#pragma once
// A plain account of a parsed JSON value, the same for the same JSON whatever way it was parsed: scalars
// whole, lists element by element, objects by their first member. Used to check that a long list read one
// element at a time reads exactly as the parse of the whole text.

#include "app/models/json/long_list.h"

#include <string>

inline std::string jsonOutline(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::Null:
        return "null";
    case JsonValue::Type::Flag:
        return value.flag() ? "true" : "false";
    case JsonValue::Type::Integer:
        return std::to_string(value.integer());
    case JsonValue::Type::Unsigned:
        return std::to_string(value.unsignedInteger()) + 'u';
    case JsonValue::Type::Decimal:
        return std::to_string(value.decimal()) + 'd';
    case JsonValue::Type::Text:
        return '"' + std::string(value.textView()) + '"';
    case JsonValue::Type::Array: {
        std::string text = "[" + std::to_string(value.arraySize()) + ":";
        for (const JsonValue element : value)
            text += jsonOutline(element) + ',';
        return text + ']';
    }
    case JsonValue::Type::Object: {
        const auto key = value.firstKey();
        if (!key)
            return "{}";
        return "{" + std::string(*key) + ':' + jsonOutline(*value.member(*key)) + "...}";
    }
    }
    return {};
}

/// The outline of the document `make()` gives, read as one text checked whole (readValidated), or "fault: " and
/// the fault's text.
template<class Make> std::string outlineOf(Make make)
{
    try {
        JsonDocument document = make();
        std::string text;
        readValidated(document, [&text](const JsonValue &root) {
            text = jsonOutline(root);
            // The members of a root object that the outline above does not reach.
            if (root.isObject())
                for (const char *key : {"data", "list", "items", "shipments", "message", "errors"})
                    if (const auto member = root.member(key))
                        text += std::string(" ") + key + '=' + jsonOutline(*member);
        });
        return text;
    } catch (const JsonSyntaxFault &fault) {
        return std::string("fault: ") + fault.what();
    }
}

/// The outline of `utf8` parsed as a document, or "fault: " and the fault's text.
inline std::string documentOutline(const QByteArray &utf8, std::size_t elementwiseFrom)
{
    return outlineOf([&] { return JsonDocument(utf8, elementwiseFrom); });
}
