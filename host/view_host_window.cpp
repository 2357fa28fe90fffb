#include "view_host_window.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

/// Writes "frame" on the standard output once the first paint pass of the shown window is over.
class FirstFrameReport : public QObject
{
public:
    explicit FirstFrameReport(QWidget *window) : QObject(window), _window(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Any widget of the window may be the first one painted: a container covered by its children is not.
        auto *widget = event->type() == QEvent::Paint ? qobject_cast<QWidget *>(watched) : nullptr;
        if (widget && widget->window() == _window && _window->isVisible()) {
            qApp->removeEventFilter(this);
            // Queued: the paint pass completes first.
            QTimer::singleShot(0, this, [this] {
                std::fputs("frame\n", stdout);
                std::fflush(stdout);
                deleteLater();
            });
        }
        return false;
    }

private:
    QWidget *_window;
};

/// When TRAMELO_REPORT_FIRST_FRAME is set (by the start-up benchmark), the line "frame" is written on the
/// standard output once the shown window has drawn its first frame. Nothing a user sees changes.
void reportFirstShownFrame(QWidget *window)
{
    if (window && qEnvironmentVariableIsSet("TRAMELO_REPORT_FIRST_FRAME"))
        new FirstFrameReport(window);
}

} // namespace

ViewHostWindow::ViewHostWindow(const EngineProject &project) : _project(project) { }

ViewHostWindow::~ViewHostWindow()
{
    _viewController.reset();
}

bool ViewHostWindow::OnCreated()
{
    if (!Win32Window::OnCreated())
        return false;

    const QRect frame = ClientRect();
    _viewController.reset();
    _viewController = std::make_unique<ViewController>(frame.width(), frame.height(), _project);
    if (!_viewController->engine() || !_viewController->view())
        return false;

    EmbedChild(_viewController->view());
    // The controller owns the callback: released before its frame, it never calls Show on a gone window.
    _viewController->engine()->setNextFrameCallback([this] {
        reportFirstShownFrame(GetHandle());
        Show();
    });
    _viewController->forceRedraw();
    return true;
}

void ViewHostWindow::OnDestroyed()
{
    _viewController.reset();
    Win32Window::OnDestroyed();
}

bool ViewHostWindow::HandleMessage(QWidget *window, QEvent *message)
{
    if (_viewController) {
        if (const auto result = _viewController->handleTopLevelWindowMessage(window, message))
            return *result;
    }
    if (message->type() == QEvent::ApplicationFontChange && _viewController && _viewController->engine())
        _viewController->engine()->reloadSystemFonts();
    return Win32Window::HandleMessage(window, message);
}
