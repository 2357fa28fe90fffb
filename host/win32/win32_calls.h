#pragma once
// The Windows-only calls of the program: the console, COM, the command line, the theme setting, the dark
// title bar and the frame's DPI scaling. Plain Win32 without Qt; system.cpp calls them on Windows.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

// Attaches to the console of the parent process; when there is none and a debugger is attached, opens a
// console of its own (OpenDebugConsole). Otherwise the program has no console, and nothing is reported.
void AttachConsoleIfAny();

// Allocates a console and points standard output and standard error at it.
void OpenDebugConsole();

// COM for the thread as a single-threaded apartment, for the object's lifetime.
class ComApartment
{
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    bool _initialised = false;
};

// The process's command line split by the system's rules, program path first; empty when splitting fails.
std::vector<std::u16string> SplitCommandLine();

// The current user's "AppsUseLightTheme" value; none when it cannot be read.
std::optional<std::uint32_t> ReadAppsUseLightTheme();

// Asks the window manager to draw the window's title bar dark or light.
void SetTitleBarDark(HWND window, bool dark);

// Lets the system scale the window's frame with the monitor's DPI, where the system offers it.
void EnableNonClientDpiScaling(HWND window);

} // namespace win32
