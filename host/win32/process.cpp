/*
 * Connects the process to a console, holds COM open for an object's lifetime and splits the
 * command line through the shell's own parser.
 */
#include "win32_calls.h"

#include <io.h>
#include <objbase.h>

#include <cstdio>
#include <iostream>

namespace win32 {

void AttachConsoleIfAny()
{
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        OpenDebugConsole();
}

void OpenDebugConsole()
{
    if (!::AllocConsole())
        return;
    FILE *reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // Our engine layer writes through these same run-time streams, so nothing of its own needs resyncing.
    std::ios::sync_with_stdio();
}

// S_FALSE (COM was already initialised on this thread) counts as success too and needs its own
// CoUninitialize; a failed call must not be balanced by one.
ComApartment::ComApartment() : _initialised(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) { }

ComApartment::~ComApartment()
{
    if (_initialised)
        ::CoUninitialize();
}

std::vector<std::u16string> SplitCommandLine()
{
    int count = 0;
    // The pointers and texts share one block, released by a single LocalFree, so the arguments are
    // copied out first.
    wchar_t **arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return {};
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows texts are UTF-16");
    std::vector<std::u16string> commandLine;
    commandLine.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::wstring_view argument(arguments[i]);
        commandLine.emplace_back(argument.begin(), argument.end());
    }
    ::LocalFree(arguments);
    return commandLine;
}

} // namespace win32
