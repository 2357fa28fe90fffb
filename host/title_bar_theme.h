#pragma once
// Which title bar the main window asks the window manager for, from the system's "AppsUseLightTheme"
// setting. Plain C++ without Qt, so that the Windows-only calls in win32/ share it.

#include <cstdint>
#include <optional>

enum class TitleBarTheme { Light, Dark };

// 0 asks for a dark title bar and any other value for a light one; no value (it could not be read) asks
// for nothing, and the title bar keeps the system's default look.
constexpr std::optional<TitleBarTheme> titleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0 ? TitleBarTheme::Dark : TitleBarTheme::Light;
}
