#pragma once
// The application's entry point: what the program calls once its QApplication exists, to get the
// root view that it shows in the main window. It applies the application's look (colours, fonts, icon font)
// the first time it is called. Gives no view when the program has no QApplication.

#include <QtGlobal>

class QWidget;

extern "C" Q_DECL_EXPORT QWidget *appMain();
