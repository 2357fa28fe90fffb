#pragma once
// The command line as the application takes it: the arguments after the program path, in UTF-8.
// Plain C++ without Qt, so that the Windows-only calls in win32/ share it.

#include <string>
#include <string_view>
#include <vector>

// The UTF-8 form of a UTF-16 text. None, an empty text, and a text that is not valid UTF-16 (an unpaired
// surrogate) give an empty text: such an argument reaches the application as "".
std::string WideToUtf8(const char16_t *text);
std::string WideToUtf8(std::u16string_view text);

// The arguments of a split command line after its first entry (the program path), each converted by
// WideToUtf8, in order. An empty command line gives an empty list.
std::vector<std::string> CommandLineUtf8Arguments(const std::vector<std::u16string> &commandLine);
