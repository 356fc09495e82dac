#include "framework/dialogs/TerminationSignals_p.h"

#include "framework/dialogs/DialogModal_p.h"
#include "framework/windows/WinThread.h"
#include "framework/windows/Wnd.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

CTerminationSignals* g_pLive = nullptr;
int g_nModalDepth = 0;

// What the handler touches; lock-free, so safe to use inside it.
std::atomic<int> g_wakeFd{-1};
std::atomic<bool> g_bSignalled{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Runs on whichever thread the kernel picks: async-signal-safe steps only.
extern "C" void OnTerminationSignal(int)
{
    const int savedErrno = errno;
    g_bSignalled.store(true);
    const int fd = g_wakeFd.load();
    if (fd >= 0) {
        const char byte = 1;
        (void)!write(fd, &byte, 1);  // a full pipe wakes the loop already
    }
    errno = savedErrno;
}

void DrainPipe(int fd)
{
    char buffer[64];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0 || (got < 0 && errno == EINTR))
            continue;
        return;  // empty (EAGAIN) or closed
    }
}

}  // namespace

CTerminationSignals::CTerminationSignals()
{
    if (g_pLive || !QCoreApplication::instance() || pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_pLive = this;
    g_bSignalled.store(false);
    g_wakeFd.store(m_pipe[1]);
    m_pNotifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, m_pNotifier.get(), [this] { OnSignalled(); });

    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;  // what the kernel can restart carries on as if nothing came
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction current = {};
        // A signal ignored when we start (nohup, a background job) stays ignored.
        if (sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        m_caught[i] = sigaction(kSignals[i], &action, &m_previous[i]) == 0;
    }
}

CTerminationSignals::~CTerminationSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (m_caught[i])
            sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    if (g_pLive != this)
        return;
    g_wakeFd.store(-1);
    g_bSignalled.store(false);
    g_pLive = nullptr;
    m_pNotifier.reset();
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void CTerminationSignals::OnSignalled()
{
    DrainPipe(m_pipe[0]);
    BeginClosing();
}

void CTerminationSignals::BeginClosing()
{
    if (m_bClosing)
        return;  // a second signal adds nothing
    m_bClosing = true;
    AfxCancelModalLoops();
    PostClose();
}

void CTerminationSignals::PostClose()
{
    if (m_bClosePosted)
        return;
    m_bClosePosted = true;
    // Queued: the loops just cancelled unwind first, and a handler caught in
    // a blocking wait finishes before its window goes.
    QMetaObject::invokeMethod(
        m_pNotifier.get(),
        [this] {
            m_bClosePosted = false;
            CloseMainWindow();
        },
        Qt::QueuedConnection);
}

void CTerminationSignals::CloseMainWindow()
{
    if (g_nModalDepth > 0)
        return;  // the last modal request to end posts the close again
    // As the application's Exit command does.
    if (CWnd* pMainWnd = AfxGetMainWnd())
        pMainWnd->SendMessage(WM_CLOSE);
}

bool AfxIsClosing()
{
    if (!g_pLive)
        return false;
    // The signal came during a blocking wait; the event loop has not seen it yet.
    if (g_bSignalled.load())
        g_pLive->BeginClosing();
    return g_pLive->m_bClosing;
}

CModalRunScope::CModalRunScope()
{
    ++g_nModalDepth;
}

CModalRunScope::~CModalRunScope()
{
    if (--g_nModalDepth == 0 && g_pLive && g_pLive->m_bClosing)
        g_pLive->PostClose();
}
