/*
 * Starts the application around one document type and routes its menu commands. InitInstance
 * registers the template, lets the command line decide what opens through it, and only then shows
 * the main window.
 */
#include "app/Ostrel2App.h"

#include "dialogs/AboutBox.h"
#include "app/MainFrm.h"
#include "app/Ostrel2Doc.h"
#include "framework/docview/CommandLineInfo.h"
#include "framework/docview/DocTemplate.h"
#include "res/resource.h"
#include "view/Ostrel2View.h"

BEGIN_MESSAGE_MAP(COstrel2App, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

COstrel2App::COstrel2App() = default;
COstrel2App::~COstrel2App() = default;

BOOL COstrel2App::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControlsStatic();
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);

    // Registered before the command line is processed, because ProcessShellCommand opens the first
    // document through the registered templates.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(COstrel2Doc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(COstrel2View)));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    if (m_pMainWnd) {
        m_pMainWnd->ShowWindow(SW_SHOW);
        m_pMainWnd->UpdateWindow();
    }
    return TRUE;
}

void COstrel2App::OnAppAbout()
{
    CAboutBox aboutDlg;
    aboutDlg.DoModal();
}
