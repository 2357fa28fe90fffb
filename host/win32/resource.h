#pragma once
// Resource identifiers of the program (win32/trameloapp.rc).

#define IDI_APP_ICON 101
