#pragma once
// The program's version information, in one place: the Windows version block (win32/trameloapp.rc) and
// the start-up (main.cpp) both read it. The company and product names name the folders of the sign-in
// store, so changing them moves every user's signed-in state.

#define TRAMELO_COMPANY_NAME "Tramelo"
#define TRAMELO_PRODUCT_NAME "trameloapp"
#define TRAMELO_VERSION_TEXT "0.1.5+5"
#define TRAMELO_VERSION_NUMBERS 0, 1, 5, 5
