#include "win32_calls.h"

#include <dwmapi.h>

#include <cstring>

namespace win32 {

std::optional<std::uint32_t> ReadAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status
        = ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

void SetTitleBarDark(HWND window, bool dark)
{
    // DWMWA_USE_IMMERSIVE_DARK_MODE; older SDKs do not name it.
    constexpr DWORD useImmersiveDarkMode = 20;
    const BOOL value = dark ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, useImmersiveDarkMode, &value, sizeof(value));
}

void EnableNonClientDpiScaling(HWND window)
{
    // Windows 10 1607 and later only: looked up at run time so that older systems skip the step.
    HMODULE user32 = ::LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableFunction = BOOL(WINAPI *)(HWND);
    const FARPROC found = ::GetProcAddress(user32, "EnableNonClientDpiScaling");
    if (found) {
        EnableFunction enable = nullptr;
        static_assert(sizeof(enable) == sizeof(found));
        std::memcpy(&enable, &found, sizeof(enable));
        enable(window);
    }
    ::FreeLibrary(user32);
}

} // namespace win32
