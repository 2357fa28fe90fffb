// The main window: scaled to the DPI of its screen, hidden until the application has drawn, one window per
// object, the process-wide window count and class, and the program's exit codes. Runs on three offscreen
// screens of 96, 120 and 144 DPI side by side (fixtures/screens.json).

#include "engine_project.h"
#include "system.h"
#include "view_host_window.h"
#include "win32_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QPoint origin(10, 10);
const QSize size(1280, 720);

// Counts the paints of the view and of everything in it (a container covered by its children gets none) and
// notes how many there were when the window was shown, with the view's geometry and that of its first child
// (placed by the view's layout) then.
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget *window, QWidget *view) : _window(window), _view(view) { qApp->installEventFilter(this); }
    ~FrameWatch() override { qApp->removeEventFilter(this); }
    int paints = 0;
    int paintsWhenShown = -1;
    QRect geometryWhenShown;
    QRect contentWhenShown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && (widget == _view || _view->isAncestorOf(widget)))
            ++paints;
        if (watched == _window && event->type() == QEvent::Show && paintsWhenShown < 0) {
            paintsWhenShown = paints;
            geometryWhenShown = _view->geometry();
            if (QWidget *content = _view->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                contentWhenShown = content->geometry();
        }
        return false;
    }

private:
    QWidget *_window;
    QWidget *_view;
};

QWidget *contentOf(QWidget *window)
{
    const auto children = window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return children.size() == 1 ? children.first() : nullptr;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QCOMPARE(Win32Window::activeWindowCount(), 0); }

    void cleanup()
    {
        QTest::qWait(0); // windows closed by a test are deleted later
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        QCOMPARE(Win32Window::activeWindowCount(), 0);
    }

    void scalesWithTheDpi_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("96") << 96.0 << QRect(10, 10, 1280, 720);
        QTest::newRow("120 truncates 12.5") << 120.0 << QRect(12, 12, 1600, 900);
        QTest::newRow("144") << 144.0 << QRect(15, 15, 1920, 1080);
    }

    void scalesWithTheDpi()
    {
        QFETCH(double, dpi);
        QFETCH(QRect, rect);
        QCOMPARE(scaledWindowRect(origin, size, dpi), rect);
    }

    void takesTheDpiOfTheNearestScreen_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("on the 96 screen") << origin << QSize(1280, 720);
        QTest::newRow("on the 120 screen") << QPoint(1500, 10) << QSize(1600, 900);
        QTest::newRow("on the 144 screen") << QPoint(2900, 10) << QSize(1920, 1080);
        QTest::newRow("above the 144 screen") << QPoint(3000, -500) << QSize(1920, 1080);
        QTest::newRow("left of every screen") << QPoint(-300, 10) << QSize(1280, 720);
    }

    void takesTheDpiOfTheNearestScreen()
    {
        QFETCH(QPoint, at);
        QFETCH(QSize, windowSize);
        Win32Window window;
        QVERIFY(window.Create(QStringLiteral("trameloapp"), at, size));
        QCOMPARE(window.GetHandle()->size(), windowSize);
        QVERIFY(!window.GetHandle()->isVisible());
    }

    void placesTheWindowAtTheScaledOrigin()
    {
        Win32Window window;
        QVERIFY(window.Create(QStringLiteral("trameloapp"), origin, size));
        QCOMPARE(window.GetHandle()->geometry(), QRect(10, 10, 1280, 720));
        QCOMPARE(window.GetHandle()->windowTitle(), QStringLiteral("trameloapp"));
    }

    void resizesOnAScreenOfAnotherDpi()
    {
        Win32Window window;
        QVERIFY(window.Create(QStringLiteral("trameloapp"), origin, size));
        window.Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.GetHandle()));
        window.GetHandle()->move(3000, 20);
        QTRY_COMPARE(window.GetHandle()->size(), QSize(1920, 1080));
        window.GetHandle()->move(100, 20);
        QTRY_COMPARE(window.GetHandle()->size(), QSize(1280, 720));
    }

    void secondCreateDestroysTheFirstWindow()
    {
        Win32Window window;
        QVERIFY(window.Create(QStringLiteral("first"), origin, size));
        const QPointer<QWidget> first = window.GetHandle();
        QVERIFY(window.Create(QStringLiteral("second"), origin, size));
        QVERIFY(!first);
        QVERIFY(window.GetHandle());
        QCOMPARE(window.GetHandle()->windowTitle(), QStringLiteral("second"));
        QCOMPARE(QApplication::topLevelWidgets().size(), 1);
        QCOMPARE(Win32Window::activeWindowCount(), 1);
    }

    // The class outlives every window but not the last window object, however the windows go.
    void countsObjectsAndKeepsTheClassWhileOneLives()
    {
        auto *registry = WindowClassRegistry::GetInstance();
        QVERIFY(!registry->isRegistered());

        auto a = std::make_unique<Win32Window>();
        auto b = std::make_unique<Win32Window>();
        QCOMPARE(Win32Window::activeWindowCount(), 2);
        QVERIFY(!registry->isRegistered());
        QVERIFY(a->Create(QStringLiteral("a"), origin, size));
        QVERIFY(b->Create(QStringLiteral("b"), origin, size));
        QVERIFY(registry->isRegistered());
        QVERIFY(!registry->icon().isNull());

        a->Destroy();
        QVERIFY(!a->GetHandle());
        QVERIFY(registry->isRegistered());
        a.reset();
        QCOMPARE(Win32Window::activeWindowCount(), 1);
        QVERIFY(registry->isRegistered());

        // Closed by the user: the window goes, its object and so the class stay.
        b->GetHandle()->close();
        QTRY_VERIFY(!b->GetHandle());
        QVERIFY(registry->isRegistered());
        b.reset();
        QCOMPARE(Win32Window::activeWindowCount(), 0);
        QVERIFY(!registry->isRegistered());
    }

    // Shown once the application's view is ready, laid out at the window's size; its first frame is the shown
    // window's own, not one drawn aside while hidden and thrown away.
    void showsTheViewWhenItsFirstFrameIsReady()
    {
        ViewHostWindow window {EngineProject(QStringLiteral("data"))};
        QVERIFY(window.Create(QStringLiteral("trameloapp"), origin, size));
        QWidget *handle = window.GetHandle();
        QWidget *view = contentOf(handle);
        QVERIFY(view);
        FrameWatch watch(handle, view);
        QVERIFY(!handle->isVisible());

        QTRY_VERIFY(handle->isVisible());
        QCOMPARE(watch.paintsWhenShown, 0);
        QCOMPARE(watch.geometryWhenShown, handle->rect());
        // The root view's content fills it (no margins): its layout has run.
        QCOMPARE(watch.contentWhenShown, handle->rect());
        QTRY_VERIFY(watch.paints > 0);
        QCOMPARE(handle->windowState(), Qt::WindowNoState);
        QCOMPARE(view->geometry(), handle->rect());

        handle->resize(700, 500);
        QCOMPARE(view->geometry(), QRect(0, 0, 700, 500));
        handle->activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), view);
    }

    void staysHiddenWithoutAView_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("no library") << QString();
        QTest::newRow("not a library") << QStringLiteral("text");
        QTest::newRow("no entry point") << QLibraryInfo::path(QLibraryInfo::PluginsPath)
                + QStringLiteral("/platforms/libqminimal.so");
    }

    void staysHiddenWithoutAView()
    {
        QFETCH(QString, library);
        QTemporaryDir data;
        const QString libraryPath = EngineProject(data.path()).appLibraryPath();
        if (library == QStringLiteral("text")) {
            QFile file(libraryPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a shared library\n");
        } else if (!library.isEmpty()) {
            QVERIFY(QFile::copy(library, libraryPath));
        }

        auto window = std::make_unique<ViewHostWindow>(EngineProject(data.path()));
        QVERIFY(!window->Create(QStringLiteral("trameloapp"), origin, size));
        const QPointer<QWidget> handle = window->GetHandle();
        QVERIFY(handle);
        // The window would be shown at once: a while in which it is not shows that it never is.
        QTest::qWait(50);
        QVERIFY(!handle->isVisible());
        window.reset();
        QVERIFY(!handle);
    }

    void programExitsWithOneWithoutItsLibrary()
    {
        // A copy of the program in a folder without data/: it finds no library beside it.
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("trameloapp"));
        QVERIFY(QFile::copy(QStringLiteral(TRAMELOAPP_PATH), program));
        QProcess process;
        process.start(program, {QStringLiteral("--an-argument")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(process.readAllStandardError().contains("Failed to create view controller.\n"),
            "the error text is missing");
    }

    // Last: ending the loop this way also marks the thread's loops as quitting.
    void closingTheWindowEndsTheLoopWithZero()
    {
        ViewHostWindow window {EngineProject(QStringLiteral("data"))};
        QVERIFY(window.Create(QStringLiteral("trameloapp"), origin, size));
        window.SetQuitWhenClosed(true);
        QTRY_VERIFY(window.GetHandle()->isVisible());

        QEventLoop loop;
        QTimer::singleShot(0, window.GetHandle(), &QWidget::close);
        QTimer::singleShot(10000, &loop, [&loop] { loop.exit(99); });
        QCOMPARE(loop.exec(), 0);
        QVERIFY(!window.GetHandle());
    }
};

int main(int argc, char *argv[])
{
    // The platform reads its configuration from a file path, and ':' separates its options.
    QTemporaryFile screens;
    if (!screens.open() || !QFile::exists(QStringLiteral(":/host/fixtures/screens.json")))
        return 2;
    QFile fixture(QStringLiteral(":/host/fixtures/screens.json"));
    if (!fixture.open(QIODevice::ReadOnly))
        return 2;
    screens.write(fixture.readAll());
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    QApplication application(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window.moc"
