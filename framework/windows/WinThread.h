#pragma once
// The thread that runs the message loop. It knows the main window, over which
// dialogs and boxes without an owner of their own are shown; the application
// object (CWinApp) is the one such thread.
#include "framework/core/CmdTarget.h"

class CWnd;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    ~CWinThread() override;
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    CWnd* m_pMainWnd = nullptr;
};

// The thread object made last, while it lives; else nullptr.
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
