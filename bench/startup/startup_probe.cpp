// The child program of bench_startup: starts the way the program does and writes "frame" on its output
// once the first frame of the screen it waits for has been drawn, then exits.
//
// It makes the application as appMain does (its look, MainApp), the splash screen's delay at 0, and waits
// for the sign-in screen's first frame. Its floor is startup_probe_empty.

#include "app/main.h"
#include "platform/ui/theme.h"
#include "version.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

/** Waits for the first paint of a widget with the given object name, then reports once the frame is done. */
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QString objectName) : _objectName(std::move(objectName)) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!_seen && event->type() == QEvent::Paint && watched->objectName() == _objectName) {
            _seen = true;
            // Queued: the paint of the whole window this widget belongs to completes first.
            QTimer::singleShot(0, qApp, [] {
                std::fputs("frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    QString _objectName;
    bool _seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral(TRAMELO_COMPANY_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(TRAMELO_PRODUCT_NAME));
    QApplication application(argc, argv);

    FirstFrame firstFrame(QStringLiteral("loginPage"));
    application.installEventFilter(&firstFrame);

    ui::applyTheme(application);
    MainApp root(std::chrono::milliseconds(0));
    root.resize(1280, 720);
    root.show();
    return QApplication::exec();
}
