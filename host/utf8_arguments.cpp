/*
 * Turns UTF-16 command line entries into the UTF-8 arguments handed to the application. Each entry
 * is decoded unit by unit, surrogate pairs are joined into one code point, and the code point is
 * written as one to four bytes. One bad unit empties that whole entry but leaves the others alone.
 */
#include "utf8_arguments.h"

#include <optional>

namespace {

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The first byte tells the length and each later byte carries six bits: U+00E9 gives C3 A9, and
// U+20AC gives E2 82 AC.
void appendUtf8(std::string &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Invalid characters are rejected rather than replaced, as the system's strict conversion does.
std::optional<std::string> strictUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit)) {
            // The end is tested first, so text[i + 1] is never read past the text.
            if (i + 1 == text.size() || !isLowSurrogate(text[i + 1]))
                return std::nullopt;
            const char16_t low = text[++i];
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        } else if (isLowSurrogate(unit)) {
            return std::nullopt;
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace

std::string WideToUtf8(const char16_t *text)
{
    // A string_view must not be built from a null pointer.
    if (!text)
        return {};
    return WideToUtf8(std::u16string_view(text));
}

std::string WideToUtf8(std::u16string_view text)
{
    return strictUtf8(text).value_or(std::string());
}

std::vector<std::string> CommandLineUtf8Arguments(const std::vector<std::u16string> &commandLine)
{
    std::vector<std::string> arguments;
    // The test keeps size() - 1 from wrapping round on an empty command line.
    if (commandLine.size() > 1)
        arguments.reserve(commandLine.size() - 1);
    for (std::size_t i = 1; i < commandLine.size(); ++i)
        arguments.push_back(WideToUtf8(commandLine[i]));
    return arguments;
}
