#pragma once
// The application's entry point: what the program calls once its QApplication exists, to get the
// root view that it shows in the main window.

#include <QtGlobal>

class QWidget;

extern "C" Q_DECL_EXPORT QWidget *appMain();
