#pragma once
// The program's top-level window in general: it registers its window class once per process, is created
// hidden and scaled to the DPI of the nearest screen, routes its messages (Qt's events) to HandleMessage,
// keeps one child widget sized to its client area, follows the system's light or dark title bar and, when
// asked, ends the event loop when it is destroyed.

#include <QEvent>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

// The window class of every main window: its name, the program's icon and the arrow cursor. Registered on
// first use, unregistered when no window object is left.
class WindowClassRegistry
{
public:
    static WindowClassRegistry *GetInstance();

    // Registers the class unless it is registered; gives its name.
    QString GetWindowClass();
    void UnregisterWindowClass();
    bool isRegistered() const { return _registered; }
    QIcon icon() const { return _icon; }

private:
    WindowClassRegistry() = default;

    bool _registered = false;
    QIcon _icon;
};

// The window and view as the screen has them: origin and size in logical units, scaled by dpi / 96 and
// truncated to whole pixels.
QRect scaledWindowRect(QPoint origin, QSize size, double dpi);

class Win32Window
{
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // The number of live window objects in the process.
    static int activeWindowCount();

    // Creates the window, hidden, with title, at origin and of size (logical units, scaled to the DPI of the
    // screen nearest to origin); an earlier window of this object is destroyed first. True when the
    // window and its content exist.
    bool Create(const QString &title, QPoint origin, QSize size);
    // Runs OnDestroyed, destroys the window if it exists and unregisters the class once no object is left.
    void Destroy();

    void SetQuitWhenClosed(bool quitWhenClosed) { _quitWhenClosed = quitWhenClosed; }
    // Makes child the content: a child of the window filling its client area, with the keyboard focus.
    void EmbedChild(QWidget *child);
    QRect ClientRect() const;
    // Shows the window in its normal state; whether it was visible before.
    bool Show();
    // The window, or none before Create and after its destruction.
    QWidget *GetHandle() const { return _window; }

protected:
    // Every message of the window; true when it was handled. The base handles destruction, size,
    // activation, DPI and theme changes and gives the rest their default processing.
    virtual bool HandleMessage(QWidget *window, QEvent *message);
    // After the window is made: whether its content could be made too.
    virtual bool OnCreated() { return true; }
    virtual void OnDestroyed() { }

    // Follows the system's light or dark setting; when it cannot be read the title bar is left as it is.
    static void ApplyTitleBarTheme(QWidget *window);

    // Qt's own processing of a message, as the window would do without us.
    static bool DefaultProcessing(QWidget *window, QEvent *message);

    // Sent when the window's screen has another DPI; carries the rectangle the window should take.
    class DpiChangeMessage : public QEvent
    {
    public:
        static QEvent::Type messageType();
        explicit DpiChangeMessage(QRect suggested) : QEvent(messageType()), suggested(suggested) { }
        QRect suggested;
    };
    // Sent once, while the window is being destroyed.
    static QEvent::Type destroyMessageType();

private:
    // The window itself: passes every event to its object's HandleMessage (the window procedure).
    class Widget;

    bool _quitWhenClosed = false;
    QPointer<QWidget> _window;
    QPointer<QWidget> _childContent;
};
