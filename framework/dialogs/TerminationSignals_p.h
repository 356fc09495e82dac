#pragma once
// SIGTERM, SIGINT and SIGHUP end the application as its Exit command does,
// so that the main window goes through its normal close (the view gives the
// port back) and the profile is written, whatever the user is in the middle of.
#include <csignal>
#include <iterator>
#include <memory>

class QSocketNotifier;

// While the object lives, the signals are caught. On the first, the
// application is closing: every modal loop that runs ends as cancelled, every
// modal request after it returns at once without showing, and the main window
// gets WM_CLOSE once no modal request is running any more. Needs the
// QApplication. A signal ignored when the object is made (nohup) stays
// ignored; the signals' former handling comes back with its destruction.
class CTerminationSignals {
public:
    CTerminationSignals();
    ~CTerminationSignals();
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    // False when the signals could not be caught; they keep their default then.
    bool IsInstalled() const { return m_pNotifier != nullptr; }

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

private:
    friend bool AfxIsClosing();
    friend class CModalRunScope;

    void OnSignalled();
    void BeginClosing();
    void PostClose();
    void CloseMainWindow();

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_pNotifier;
    struct sigaction m_previous[std::size(kSignals)] = {};
    bool m_caught[std::size(kSignals)] = {};
    bool m_bClosing = false;
    bool m_bClosePosted = false;
};

// True once a termination signal has arrived, even one that the event loop
// has not yet seen. A modal request then returns at once.
bool AfxIsClosing();

// Marks a modal request running for the object's life: the main window is
// closed only after the last one has ended and its caller has gone back to
// the event loop.
class CModalRunScope {
public:
    CModalRunScope();
    ~CModalRunScope();
    CModalRunScope(const CModalRunScope&) = delete;
    CModalRunScope& operator=(const CModalRunScope&) = delete;
};
