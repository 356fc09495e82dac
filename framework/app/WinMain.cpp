#include "framework/app/WinMain.h"

#include "framework/app/GuiStart_p.h"
#include "framework/core/Resources.h"
#include "framework/dialogs/TerminationSignals_p.h"
#include "framework/windows/Wnd.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Wayland lets no window place itself nor read the cursor outside it: use X11 there.
void PreferX11OnWayland()
{
    if (std::getenv("QT_QPA_PLATFORM"))
        return;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland = std::getenv("WAYLAND_DISPLAY") || (session && std::string(session) == "wayland");
    if (wayland)
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}

// The version block is the program's version, as the platform reports it.
void ApplyVersionResource()
{
    const WORD* v = AfxGetResources().version.fileVersion;
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]));
}

}  // namespace

int AfxWinMain(int argc, char** argv)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    std::unique_ptr<QApplication> ownApplication;
    static int s_argc;  // Qt keeps a reference to it for the application's life
    s_argc = argc;
    if (!QCoreApplication::instance()) {
        PreferX11OnWayland();
        ownApplication = AfxStartGui(s_argc, argv);  // takes out Qt's own options
    }
    std::vector<std::string> arguments;
    for (int i = 0; i < s_argc && argv && argv[i]; ++i)
        arguments.emplace_back(argv[i]);
    pApp->SetCommandLine(std::move(arguments));
    // Told to end from outside, the application ends as Exit ends it.
    const CTerminationSignals terminationSignals;
    // The application ends with its main window, not with the last window shown.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    pApp->GetAppName();
    ApplyVersionResource();

    int result;
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd)
            pApp->m_pMainWnd->DestroyWindow();
        result = pApp->ExitInstance();
    } else {
        result = pApp->Run();
    }
    if (pApp->m_pMainWnd)
        pApp->m_pMainWnd->DestroyWindow();
    pApp->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
