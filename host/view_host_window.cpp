#include "view_host_window.h"

#include <QWidget>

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
    _viewController->engine()->setNextFrameCallback([this] { Show(); });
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
