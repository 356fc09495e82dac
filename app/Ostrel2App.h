/*
 * Declares the application class, which overrides start-up and adds the About command.
 */
#pragma once
// The one application object.
#include "framework/docview/WinApp.h"

class COstrel2App : public CWinApp {
public:
    COstrel2App();
    ~COstrel2App() override;
    BOOL InitInstance() override;

    void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};
