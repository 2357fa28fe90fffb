// The floor of bench_startup: an empty widget in a QApplication, nothing of the application linked; writes
// "frame" on its output once its first frame has been drawn, then exits.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class EmptyWindow : public QWidget
{
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !_painted) {
            _painted = true;
            // Queued: the paint pass of the window completes first.
            QTimer::singleShot(0, qApp, [] {
                std::fputs("frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QWidget::event(event);
    }

private:
    bool _painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    EmptyWindow window;
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}
