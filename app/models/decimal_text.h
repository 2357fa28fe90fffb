#pragma once
// The text of a decimal as the server expects it: the shortest digits that read back as the same
// value, always with a fractional part (1500 is "1500.0"), in exponent form from 1e21 upward and
// below one millionth ("1e+21", "1e-7").

#include <QString>

#include <optional>
#include <string>

/** The decimal text of `value`; none when it is NaN or infinite, which the server cannot read. */
std::optional<QString> decimalText(double value);

/** The same text as UTF-8, for building JSON bodies. */
std::optional<std::string> decimalTextUtf8(double value);
