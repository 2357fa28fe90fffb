// The floor of bench_startup: a window in a QApplication that draws one line of text in the font the
// program's screens use (the application font at the theme's default size), nothing of the application
// linked; writes "frame" on its output once its first frame has been drawn, then exits. Any first text pays
// for the font set-up (fontconfig's configuration and cache, the face opened, the shaping), so the floor does
// too.

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

/// The pixel size of the program's body text (platform/ui/theme.h), which this program does not link.
constexpr int bodyTextPixelSize = 14;

class TextWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font = QApplication::font();
        font.setPixelSize(bodyTextPixelSize);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(24, 48), QStringLiteral("Connexion à votre compte"));
        if (!_painted) {
            _painted = true;
            // Queued: the paint pass of the window completes first.
            QTimer::singleShot(0, qApp, [] {
                std::fputs("frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
    }

private:
    bool _painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TextWindow window;
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}
