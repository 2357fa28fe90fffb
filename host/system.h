#pragma once
// The calls the program makes of the system, one road per platform: on Windows they go to win32/, elsewhere
// Qt and the window system stand in (the terminal is the console, the palette tells light from dark).

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPalette;
class QWidget;

namespace host {

// Windows: attaches to the parent's console, or opens one under a debugger. Elsewhere the terminal that
// started the program already is the console.
void attachConsole();

// Windows: COM for this thread as a single-threaded apartment while the object lives. Elsewhere nothing.
class ComApartment
{
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    struct Apartment;
    std::unique_ptr<Apartment> _apartment;
};

// The command line split into arguments, program path first. Needs the QApplication elsewhere than on
// Windows, where the arguments come from it.
std::vector<std::u16string> systemCommandLine();

// The system's "AppsUseLightTheme" value: Windows reads the registry; elsewhere 0 when the application
// palette's window colour is dark and 1 when it is light.
std::optional<std::uint32_t> appsUseLightTheme();
std::uint32_t appsUseLightThemeFor(const QPalette &palette);

// Asks the window manager for a dark or light title bar: DWM on Windows; on X11 the GTK theme variant
// that GNOME-style window managers read; elsewhere nothing.
void setTitleBarDark(QWidget *window, bool dark);

// Windows: lets the frame scale with the monitor's DPI. Elsewhere the window manager draws the frame.
void enableNonClientDpiScaling(QWidget *window);

} // namespace host
