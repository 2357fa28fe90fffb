// The child program of bench_startup: starts the way the program does and writes "frame" on its output
// once the first frame of the screen it waits for has been drawn, then exits.
//
//     startup_probe app     the application as appMain makes it (its look, MainApp), the splash screen's
//                           delay 0, until the sign-in screen's first frame
//     startup_probe empty   an empty widget in a QApplication, until its first frame

#include "app/main.h"
#include "platform/ui/theme.h"
#include "version.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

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
    const bool app = argc > 1 && std::strcmp(argv[1], "app") == 0;
    QCoreApplication::setOrganizationName(QStringLiteral(TRAMELO_COMPANY_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(TRAMELO_PRODUCT_NAME));
    QApplication application(argc, argv);

    FirstFrame firstFrame(app ? QStringLiteral("loginPage") : QStringLiteral("emptyWindow"));
    application.installEventFilter(&firstFrame);

    QWidget *root = nullptr;
    if (app) {
        ui::applyTheme(application);
        root = new MainApp(std::chrono::milliseconds(0));
    } else {
        root = new QWidget;
        root->setObjectName(QStringLiteral("emptyWindow"));
    }
    root->resize(1280, 720);
    root->show();
    const int code = QApplication::exec();
    delete root;
    return code;
}
