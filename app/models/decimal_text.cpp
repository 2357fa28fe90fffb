/*
 * Writes a double as decimal text in two steps: std::to_chars gives the digits in scientific form,
 * then digits and exponent are laid out again as fixed or exponent text. Non-finite values are
 * turned away first, as the layout relies on. The QString function converts the result of the
 * UTF-8 one, so both give the same text.
 */
#include "app/models/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

void appendInteger(std::string &out, int value)
{
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    static_cast<void>(error); // an int always fits in 16 characters
    out.append(digits, end);
}

// `value` is finite. to_chars gives the shortest round-trip digits, but picks fixed or exponent
// form by length; the server's form is chosen by the decimal exponent instead.
void appendDecimalText(std::string &out, double value)
{
    if (value == 0) {
        // "-0.0" reads back as -0.0; "0.0" would not.
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    static_cast<void>(error); // the longest double is 24 characters
    std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    if (scientific.front() == '-') {
        out += '-';
        scientific.remove_prefix(1);
    }
    const auto exponentAt = scientific.find('e');
    std::string digits;
    for (const char c : scientific.substr(0, exponentAt)) {
        if (c != '.')
            digits += c;
    }
    std::string_view exponentText = scientific.substr(exponentAt + 1);
    // std::from_chars accepts a minus sign but no plus.
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    const int count = static_cast<int>(digits.size());
    // 1234.5 arrives as 1.2345e+03: digits 12345, exponent 3, point 4.
    const int point = exponent + 1; // digits before the decimal point
    // A whole number: 1500 has digits 15 and point 4, so two zeros and ".0" follow. 1e21 has point
    // 22 and takes the exponent form.
    if (count <= point && point <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
        out += ".0";
    } else if (0 < point && point <= 21) {
        // The point falls among the digits: 12345 with point 4 gives 1234.5.
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    } else if (-6 < point && point <= 0) {
        // 0.05 has digit 5 and point -1, hence one zero after "0.". The smallest power of ten
        // written this way is 0.000001 (point -5).
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits.front();
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        // Written anew because to_chars pads the exponent to two digits: "1e-07" becomes "1e-7".
        appendInteger(out, std::abs(exponent));
    }
}

} // namespace

std::optional<std::string> decimalTextUtf8(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    std::string text;
    appendDecimalText(text, value);
    return text;
}

std::optional<QString> decimalText(double value)
{
    const auto text = decimalTextUtf8(value);
    if (!text)
        return std::nullopt;
    return QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size()));
}
