/*
 * Gives the start-up and window code one set of system calls, with the bodies chosen at compile
 * time. On Windows they pass on to the win32 functions, with a widget turned into its native
 * handle where one is needed. Elsewhere Qt's arguments and palette supply the answers, an X11
 * window property carries the title bar variant, and the remaining calls do nothing.
 */
#include "system.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#if defined(Q_OS_WIN)
#include "win32/win32_calls.h"
#elif defined(HOST_HAS_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace host {

#if defined(Q_OS_WIN)

void attachConsole()
{
    win32::AttachConsoleIfAny();
}

struct ComApartment::Apartment
{
    win32::ComApartment com;
};

ComApartment::ComApartment() : _apartment(std::make_unique<Apartment>()) { }

std::vector<std::u16string> systemCommandLine()
{
    return win32::SplitCommandLine();
}

std::optional<std::uint32_t> appsUseLightTheme()
{
    return win32::ReadAppsUseLightTheme();
}

void setTitleBarDark(QWidget *window, bool dark)
{
    // winId() creates the native window if the widget has none yet.
    win32::SetTitleBarDark(reinterpret_cast<HWND>(window->winId()), dark);
}

void enableNonClientDpiScaling(QWidget *window)
{
    win32::EnableNonClientDpiScaling(reinterpret_cast<HWND>(window->winId()));
}

#else

void attachConsole() { }

struct ComApartment::Apartment
{
};

ComApartment::ComApartment() = default;

std::vector<std::u16string> systemCommandLine()
{
    std::vector<std::u16string> commandLine;
    const QStringList arguments = QCoreApplication::arguments();
    for (const QString &argument : arguments)
        commandLine.push_back(argument.toStdU16String());
    return commandLine;
}

std::optional<std::uint32_t> appsUseLightTheme()
{
    return appsUseLightThemeFor(QGuiApplication::palette());
}

void setTitleBarDark(QWidget *window, bool dark)
{
#if defined(HOST_HAS_XCB)
    // Other platforms (offscreen among them) may answer as X11 without a connection to a server.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    static constexpr char name[] = "_GTK_THEME_VARIANT";
    // Both requests go out before either reply is awaited, which costs one round trip instead of
    // two. The 0 lets the server create a missing atom, and the length leaves out the closing
    // null.
    const xcb_intern_atom_cookie_t variantCookie = xcb_intern_atom(connection, 0, sizeof(name) - 1, name);
    const xcb_intern_atom_cookie_t utf8Cookie = xcb_intern_atom(connection, 0, 11, "UTF8_STRING");
    xcb_intern_atom_reply_t *variant = xcb_intern_atom_reply(connection, variantCookie, nullptr);
    xcb_intern_atom_reply_t *utf8 = xcb_intern_atom_reply(connection, utf8Cookie, nullptr);
    if (variant && utf8) {
        const QByteArray value = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
            variant->atom, utf8->atom, 8, static_cast<std::uint32_t>(value.size()), value.constData());
        // xcb buffers requests, so without the flush the change could wait unsent.
        xcb_flush(connection);
    }
    // xcb allocates replies with malloc and leaves them to the caller; free accepts the null of a
    // failed request.
    std::free(variant);
    std::free(utf8);
#else
    Q_UNUSED(window);
    Q_UNUSED(dark);
#endif
}

void enableNonClientDpiScaling(QWidget *) { }

#endif

// Defined down here because unique_ptr can only delete Apartment once its type is complete.
ComApartment::~ComApartment() = default;

std::uint32_t appsUseLightThemeFor(const QPalette &palette)
{
    // Lightness runs from 0 to 255: 127 still counts as dark (0), 128 as light (1).
    return palette.color(QPalette::Window).lightness() < 128 ? 0 : 1;
}

} // namespace host
