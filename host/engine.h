#pragma once
// Our engine layer: it loads the application library named by the engine project, runs its entry point,
// which gives the application's root view, and tells when that view has drawn a frame. ViewController owns
// an engine and its view, the way the main window holds them.

#include "engine_project.h"

#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEvent;

class Engine : public QObject
{
public:
    // Loads the application library and finds its entry point; isRunning() tells whether both worked.
    explicit Engine(const EngineProject &project);
    ~Engine() override;

    bool isRunning() const { return _entryPoint != nullptr; }
    const EngineProject &project() const { return _project; }

    // Runs the entry point once: the root view, or none when the application gives none.
    QWidget *createView();

    // Runs callback once, after the view's next frame has been drawn (or, hidden, made ready: forceRedraw).
    void setNextFrameCallback(std::function<void()> callback);
    // Draws a frame of the view now. While its window is hidden, the view is made ready for its first frame,
    // which the window draws when shown, and the frame callbacks run.
    void forceRedraw();
    void reloadSystemFonts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs the callbacks set so far, queued, once; those set later wait for the next frame.
    void runFrameCallbacks();

    using EntryPoint = QWidget *(*)();

    EngineProject _project;
    // Never unloaded: the application's objects (styles, fonts, holders) live until the process ends.
    QLibrary _library;
    EntryPoint _entryPoint = nullptr;
    QPointer<QWidget> _view;
    std::vector<std::function<void()>> _nextFrameCallbacks;
};

class ViewController
{
public:
    // An engine for the project and its view of the given size; engine() or view() is none when it could
    // not be made, and then "Failed to create view controller." is written to the error stream.
    ViewController(int width, int height, const EngineProject &project);
    ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    Engine *engine() const { return _engine.get(); }
    QWidget *view() const { return _view; }

    // Offers a top-level window message to the engine: its result when the engine handles it, else none.
    std::optional<bool> handleTopLevelWindowMessage(QWidget *window, QEvent *message);
    void forceRedraw();

private:
    std::unique_ptr<Engine> _engine;
    QPointer<QWidget> _view;
};
