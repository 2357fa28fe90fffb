// The program: prepares the process, hands the engine project to the main window, which loads the
// application and shows it, and runs the event loop until the window is closed. Exits with 0 then, and with
// 1 when the window or the application's view cannot be made.

#include "engine_project.h"
#include "system.h"
#include "utf8_arguments.h"
#include "version.h"
#include "view_host_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before anything else: the application places its sign-in store in folders of these names.
    QCoreApplication::setOrganizationName(QStringLiteral(TRAMELO_COMPANY_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(TRAMELO_PRODUCT_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRAMELO_VERSION_TEXT));

    host::attachConsole();
    host::ComApartment com;

    QApplication application(argc, argv);
    // Only the main window's destruction ends the loop (SetQuitWhenClosed below).
    QApplication::setQuitOnLastWindowClosed(false);

    EngineProject project(QStringLiteral("data"));
    project.setEntrypointArguments(CommandLineUtf8Arguments(host::systemCommandLine()));

    ViewHostWindow window(project);
    if (!window.Create(QStringLiteral("trameloapp"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window.SetQuitWhenClosed(true);

    QApplication::exec();
    return 0;
}
