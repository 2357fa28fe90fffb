#pragma once
// The application's entry point: what the program calls once its QApplication exists, to get the
// root view that it shows in the main window. It applies the application's look (colours, fonts, icon font)
// the first time it is called. Gives no view when the program has no QApplication.

#include "app/views/splash_screen.h"

#include <QWidget>
#include <QtGlobal>

#include <chrono>

namespace ui {
class NavigationStack;
}

extern "C" Q_DECL_EXPORT QWidget *appMain();

/** The application root: the navigation stack of the main window, the splash screen its first page. The
    window's message bars stand above it. */
class MainApp : public QWidget
{
    Q_OBJECT

public:
    /** Tests shorten the splash screen's delay. */
    explicit MainApp(std::chrono::milliseconds splashDelay = SplashScreen::defaultDelay, QWidget *parent = nullptr);

    ui::NavigationStack *navigationStack() const { return _stack; }

private:
    ui::NavigationStack *_stack;
};
