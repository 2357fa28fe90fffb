#pragma once
// The main window: it owns the engine's view controller, embeds the application's view as its content,
// shows itself once the view has drawn its first frame, and lets the engine see every message first.

#include "engine.h"
#include "engine_project.h"
#include "win32_window.h"

#include <memory>

class ViewHostWindow : public Win32Window
{
public:
    explicit ViewHostWindow(const EngineProject &project);
    ~ViewHostWindow() override;

protected:
    bool HandleMessage(QWidget *window, QEvent *message) override;
    bool OnCreated() override;
    void OnDestroyed() override;

private:
    EngineProject _project;
    std::unique_ptr<ViewController> _viewController;
};
