#include "app/main.h"

#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

/** The toolkit's own texts (the context menus of text fields, ...) in French on a French system; in English,
    the toolkit's own language, on any other. */
void translateToolkitTexts(QApplication &application)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (QLocale::system().language() != QLocale::French)
        return;
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QWidget *appMain()
{
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    ui::applyTheme(*application);
    translateToolkitTexts(*application);
    // Qt carries the date formats of every locale: nothing to load before the first screen.
    return new MainApp;
}

MainApp::MainApp(std::chrono::milliseconds splashDelay, QWidget *parent)
    : QWidget(parent), _stack(new ui::NavigationStack(this))
{
    setObjectName(QStringLiteral("mainApp"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_stack);
    _stack->replaceAll(new SplashScreen(splashDelay));
}
