#include "engine.h"

#include <QEvent>
#include <QFileInfo>
#include <QLayout>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// The symbol the application library exports (app/main.h): it takes nothing and gives the root view.
constexpr const char entryPointName[] = "appMain";

void writeError(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stderr);
    std::fflush(stderr);
}

} // namespace

Engine::Engine(const EngineProject &project) : _project(project), _library(project.appLibraryPath())
{
    // Only the named file: QLibrary would otherwise try other names and folders for it.
    const QString path = project.appLibraryPath();
    if (!QFileInfo(path).isFile()) {
        writeError(QStringLiteral("No application library at ") + path);
        return;
    }
    if (!_library.load()) {
        writeError(_library.errorString());
        return;
    }
    _entryPoint = reinterpret_cast<EntryPoint>(_library.resolve(entryPointName));
    if (!_entryPoint)
        writeError(path + QStringLiteral(" has no entry point ") + QLatin1String(entryPointName));
}

Engine::~Engine()
{
    if (_view)
        _view->removeEventFilter(this);
}

QWidget *Engine::createView()
{
    if (!_entryPoint || _view)
        return nullptr;
    _view = _entryPoint();
    if (_view)
        _view->installEventFilter(this);
    return _view;
}

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    _nextFrameCallbacks.push_back(std::move(callback));
}

void Engine::forceRedraw()
{
    // Queued like a frame the engine schedules; the context makes it vanish with the view.
    if (!_view)
        return;
    QTimer::singleShot(0, _view, [this, view = _view] {
        if (view->isVisible()) {
            view->repaint();
            return;
        }
        // A hidden view has no screen to draw on, and a frame drawn aside into an image of its own would be
        // thrown away: Qt draws a window afresh when it is first shown. The view is made ready for that frame
        // instead (polished, laid out at its size), and the frame callbacks run: the window they show draws it.
        view->ensurePolished();
        if (QLayout *layout = view->layout())
            layout->activate();
        runFrameCallbacks();
    });
}

void Engine::reloadSystemFonts()
{
    if (!_view)
        return;
    _view->updateGeometry();
    _view->update();
}

void Engine::runFrameCallbacks()
{
    QTimer::singleShot(0, this, [this, callbacks = std::exchange(_nextFrameCallbacks, {})] {
        for (const auto &callback : callbacks)
            callback();
    });
}

bool Engine::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the paint before the view draws; the callbacks run once that frame is done.
    if (watched == _view && event->type() == QEvent::Paint && !_nextFrameCallbacks.empty())
        runFrameCallbacks();
    return QObject::eventFilter(watched, event);
}

ViewController::ViewController(int width, int height, const EngineProject &project)
    : _engine(std::make_unique<Engine>(project))
{
    if (!_engine->isRunning()) {
        _engine.reset();
    } else if ((_view = _engine->createView())) {
        _view->resize(width, height);
    }
    if (!_engine || !_view)
        writeError(QStringLiteral("Failed to create view controller."));
}

ViewController::~ViewController()
{
    delete _view.data();
}

std::optional<bool> ViewController::handleTopLevelWindowMessage(QWidget *, QEvent *)
{
    // Qt delivers the view's own input and paint events to it directly: nothing of the top level is needed.
    return std::nullopt;
}

void ViewController::forceRedraw()
{
    if (_engine)
        _engine->forceRedraw();
}
