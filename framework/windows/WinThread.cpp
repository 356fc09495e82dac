/*
 * Remembers the thread object constructed last in one file-wide pointer, through which the main
 * window is found.
 */
#include "framework/windows/WinThread.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {
CWinThread* g_pThread = nullptr;
}

CWinThread::CWinThread()
{
    g_pThread = this;
}

CWinThread::~CWinThread()
{
    // An older object that goes must not clear the pointer to a newer one.
    if (g_pThread == this)
        g_pThread = nullptr;
}

CWinThread* AfxGetThread()
{
    return g_pThread;
}

CWnd* AfxGetMainWnd()
{
    return g_pThread ? g_pThread->m_pMainWnd : nullptr;
}
