#include "framework/app/WinMain.h"

#include "base/TerminalReport.h"

#include "framework/app/FontDatabaseWarmup_p.h"
#include "framework/app/GuiStart_p.h"
#include "framework/app/PlatformRooms_p.h"
#include "framework/app/SessionBusAddress_p.h"
#include "framework/core/Resources.h"
#include "framework/dialogs/TerminationSignals_p.h"
#include "framework/windows/Wnd.h"

#include <QApplication>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A scale factor rounded to a whole number, at least 1; the text as it was
// when it is no number.
QString WholeFactor(const QString& factor)
{
    bool ok = false;
    const double value = factor.toDouble(&ok);
    return ok && value > 0 ? QString::number(std::max(1, qRound(value))) : factor;
}

// The program draws in whole pixels and shows each as a block of the
// screen's: the scale factors of the environment (which Qt takes as it
// stands) are rounded to whole numbers here, before the application reads
// them; those of the screens by Qt's policy, which start-up chooses.
void UseWholeScreenScales()
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", WholeFactor(qEnvironmentVariable("QT_SCALE_FACTOR")).toUtf8());
    if (!qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
        return;
    // "1.5;2" or "HDMI-1=1.5;DP-2=2": a factor per screen, in order or by name.
    QStringList screens = qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS").split(u';');
    for (QString& screen : screens) {
        const qsizetype equals = screen.lastIndexOf(u'=');
        screen = screen.left(equals + 1) + WholeFactor(screen.mid(equals + 1));
    }
    qputenv("QT_SCREEN_SCALE_FACTORS", screens.join(u';').toUtf8());
}

// The version block is the program's version, as the platform reports it.
void ApplyVersionResource()
{
    const WORD* v = AfxGetResources().version.fileVersion;
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]));
}

// A start-up that ends without a window is a failure: a user who started
// the program from a terminal learns why, in one line.
void SayWhyNoWindow(const CWinApp& app)
{
    const std::string& reason = app.GetNoWindowReason();
    Report(reason.empty() ? "start-up ended without a window" : reason);
}

}  // namespace

int AfxWinMain(int argc, char** argv)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    AfxRegisterPlatformRooms();
    std::unique_ptr<QApplication> ownApplication;
    std::unique_ptr<FontDatabaseWarmup> fontWarmup;  // gone before the application
    static int s_argc;  // Qt keeps a reference to it for the application's life
    s_argc = argc;
    if (!QCoreApplication::instance()) {
        UseWholeScreenScales();
        AfxSettleSessionBusAddress();  // while no other thread reads the environment
        fontWarmup = std::make_unique<FontDatabaseWarmup>();
        ownApplication = AfxStartGui(s_argc, argv);  // takes out Qt's own options
        fontWarmup->ApplicationReady(ownApplication != nullptr);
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
    if (!pApp->InitInstance() || !pApp->m_pMainWnd) {
        if (pApp->m_pMainWnd)
            pApp->m_pMainWnd->DestroyWindow();
        pApp->ExitInstance();
        SayWhyNoWindow(*pApp);
        result = 1;
    } else {
        result = pApp->Run();
    }
    if (pApp->m_pMainWnd)
        pApp->m_pMainWnd->DestroyWindow();
    pApp->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
