// The program: one main window, 1280 x 720, showing the application's root view. Exits with 1 when the
// application gives no view, and with 0 once the window is closed.

#include "app/main.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tramelo"));
    QApplication::setApplicationName(QStringLiteral("trameloapp"));

    QWidget *view = appMain();
    if (!view)
        return 1;

    QWidget window;
    window.setWindowTitle(QStringLiteral("trameloapp"));
    window.setGeometry(10, 10, 1280, 720);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window.show();
    return QApplication::exec();
}
