/*
 * Wraps a top-level QWidget in the message model of a native window. Widget sends each event to
 * its owner's virtual HandleMessage, which deals with destruction, DPI, size, focus and theme and
 * passes the rest back to Qt through DefaultProcessing. Create builds the window hidden and ends
 * in OnCreated; Destroy, or the user closing the window, ends in the destroy message and
 * OnDestroyed. A count of living Win32Window objects decides when the shared icon is dropped.
 */
#include "win32_window.h"

#include "system.h"
#include "title_bar_theme.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <limits>

namespace {

// Counts Win32Window objects, whether or not they have a window at the moment.
int activeWindows = 0;

const QString windowClassName = QStringLiteral("VIEW_HOST_WIN32_WINDOW");

// The screen that holds point, or the nearest one when it lies on none.
QScreen *nearestScreen(QPoint point)
{
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen;
    QScreen *nearest = QGuiApplication::primaryScreen();
    double best = std::numeric_limits<double>::max();
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        const QRect area = screen->geometry();
        // The distance is 0 while the point lies within the screen's span on that axis. For a
        // screen from 0 to 1919, x = 2000 gives 81 and x = -5 gives 5.
        const double dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
        const double dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
        // Strictly less, so of two screens equally near the first in the list wins.
        if (std::hypot(dx, dy) < best) {
            best = std::hypot(dx, dy);
            nearest = screen;
        }
    }
    return nearest;
}

int scaled(int logical, double scale)
{
    return static_cast<int>(logical * scale);
}

} // namespace

WindowClassRegistry *WindowClassRegistry::GetInstance()
{
    static WindowClassRegistry registry;
    return &registry;
}

// Call this before icon(): the icon is loaded here, on the first call and again after
// UnregisterWindowClass().
QString WindowClassRegistry::GetWindowClass()
{
    if (!_registered) {
        _icon = QIcon(QStringLiteral(":/host/trameloapp.ico"));
        _registered = true;
    }
    return windowClassName;
}

void WindowClassRegistry::UnregisterWindowClass()
{
    _icon = QIcon();
    _registered = false;
}

// 96 DPI is scale 1. At 144 DPI, (10, 10) and 1280 x 720 become (15, 15) and 1920 x 1080;
// fractions are cut off, so at 120 DPI 10 becomes 12.
QRect scaledWindowRect(QPoint origin, QSize size, double dpi)
{
    const double scale = dpi / 96.0;
    return QRect(scaled(origin.x(), scale), scaled(origin.y(), scale), scaled(size.width(), scale),
        scaled(size.height(), scale));
}

class Win32Window::Widget : public QWidget
{
public:
    explicit Widget(Win32Window *owner) : _owner(owner) { }

    ~Widget() override
    {
        // Sent as a direct call while this object is still a Widget, so the owner has reacted
        // before Qt takes the rest of the widget apart.
        if (_owner) {
            QEvent destroyed(destroyMessageType());
            _owner->HandleMessage(this, &destroyed);
        }
    }

    // The window's native counterpart exists from here on; from now on a screen of another DPI resizes it.
    void createNative()
    {
        // windowHandle() is null until winId() has made the native window, and the connect below
        // needs it.
        winId();
        _dpi = screen()->logicalDotsPerInch();
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen *screen) {
            if (!screen || screen->logicalDotsPerInch() == _dpi)
                return;
            // Relative to the last DPI seen, not to 96: going from 96 to 144 grows the window by
            // 1.5, and going back shrinks it by the same ratio.
            const double ratio = screen->logicalDotsPerInch() / _dpi;
            _dpi = screen->logicalDotsPerInch();
            const QRect current = geometry();
            const QRect suggested(
                current.topLeft(), QSize(scaled(current.width(), ratio), scaled(current.height(), ratio)));
            // Posted, so the resize happens after the screen change has been handled; Qt deletes
            // the event after delivery.
            QCoreApplication::postEvent(this, new DpiChangeMessage(suggested));
        });
    }

    // Goes to QWidget directly, because calling event() here would lead back into HandleMessage
    // without end.
    bool defaultProcessing(QEvent *event) { return QWidget::event(event); }

protected:
    bool event(QEvent *event) override { return _owner ? _owner->HandleMessage(this, event) : QWidget::event(event); }

private:
    Win32Window *_owner;
    qreal _dpi = 96;
};

QEvent::Type Win32Window::DpiChangeMessage::messageType()
{
    // Registered once per process; a second registration would give another number, and messages
    // would no longer match.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type Win32Window::destroyMessageType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

Win32Window::Win32Window()
{
    ++activeWindows;
}

Win32Window::~Win32Window()
{
    // Lowered before Destroy(), so the last object finds 0 there and the icon is released.
    // Overrides in derived classes are out of reach by now, so those classes must release their
    // own things in their destructors.
    --activeWindows;
    Destroy();
}

int Win32Window::activeWindowCount()
{
    return activeWindows;
}

bool Win32Window::Create(const QString &title, QPoint origin, QSize size)
{
    // Lets Create() be called again: an earlier window goes first.
    Destroy();

    auto *registry = WindowClassRegistry::GetInstance();
    const QString className = registry->GetWindowClass();
    const QRect frame = scaledWindowRect(origin, size, nearestScreen(origin)->logicalDotsPerInch());

    auto *window = new Widget(this);
    window->setObjectName(className);
    window->setWindowTitle(title);
    window->setWindowIcon(registry->icon());
    window->setCursor(Qt::ArrowCursor);
    // Closing destroys the window, as on Windows. The window keeps Qt's background: the application's
    // view draws on the window colour rather than filling itself.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->move(frame.topLeft());
    window->resize(frame.size());
    // The setters above already send events through HandleMessage, which until here finds no
    // _window and must work from its window argument.
    _window = window;
    window->createNative();
    host::enableNonClientDpiScaling(window);

    ApplyTitleBarTheme(window);
    return OnCreated();
}

void Win32Window::Destroy()
{
    // Runs while the window still exists, then again from the destroy message if there is one, so
    // an override must stand being called twice.
    OnDestroyed();
    // Synchronous, like destroying a native window: its destroy message has run when this returns.
    delete _window.data();
    if (activeWindows == 0)
        WindowClassRegistry::GetInstance()->UnregisterWindowClass();
}

void Win32Window::EmbedChild(QWidget *child)
{
    _childContent = child;
    child->setParent(_window);
    child->setGeometry(ClientRect());
    // setParent() hides a widget, so the child has to be shown again; it appears along with the
    // window.
    child->show();
    child->setFocus();
}

QRect Win32Window::ClientRect() const
{
    return _window ? _window->rect() : QRect();
}

bool Win32Window::Show()
{
    if (!_window)
        return false;
    // The result tells whether the window was visible before, not whether showing it worked.
    const bool wasVisible = _window->isVisible();
    _window->showNormal();
    return wasVisible;
}

void Win32Window::ApplyTitleBarTheme(QWidget *window)
{
    if (const auto theme = titleBarThemeFor(host::appsUseLightTheme()))
        host::setTitleBarDark(window, *theme == TitleBarTheme::Dark);
}

bool Win32Window::DefaultProcessing(QWidget *window, QEvent *message)
{
    // The cast holds only for windows made by Create(), which are Widget objects.
    return static_cast<Widget *>(window)->defaultProcessing(message);
}

bool Win32Window::HandleMessage(QWidget *window, QEvent *message)
{
    // Qt's own processing still follows the size, activation and theme rows: the widgets below rely on it.
    const QEvent::Type type = message->type();
    if (type == destroyMessageType()) {
        // Cleared first, so that ClientRect() or Show() called from OnDestroyed() finds no window
        // instead of one half destroyed.
        _window = nullptr;
        OnDestroyed();
        if (activeWindows == 0)
            WindowClassRegistry::GetInstance()->UnregisterWindowClass();
        // The program's event loop ends here, since main() turns off Qt's own quitting on the last
        // closed window.
        if (_quitWhenClosed)
            QCoreApplication::exit(0);
        return true;
    }
    if (type == DpiChangeMessage::messageType()) {
        // The new size comes back as a Resize event, which fits the child.
        window->setGeometry(static_cast<DpiChangeMessage *>(message)->suggested);
        return true;
    }
    switch (type) {
    case QEvent::Resize:
        if (_childContent)
            _childContent->setGeometry(ClientRect());
        break;
    case QEvent::WindowActivate:
        if (_childContent)
            _childContent->setFocus();
        break;
    case QEvent::ThemeChange:
    case QEvent::PaletteChange:
        ApplyTitleBarTheme(window);
        break;
    default:
        break;
    }
    return DefaultProcessing(window, message);
}
