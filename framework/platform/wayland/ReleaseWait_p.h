#pragma once
// How a view's commit is sent: the compositor lets go of the buffer a commit
// replaces as it handles the commit, so the message saying so is the answer
// to it. Heard at once, while Qt's main reader waits for this dispatch to
// end, it wakes neither that reader nor the GUI thread again after it. A
// compositor that keeps the answer waiting a few times is not waited for again.
#include <memory>

class CompositorAnswer;
struct wl_display;

class ReleaseWait {
public:
    explicit ReleaseWait(wl_display* display);
    ~ReleaseWait();
    ReleaseWait(const ReleaseWait&) = delete;
    ReleaseWait& operator=(const ReleaseWait&) = delete;

    // Sends the commit just made; where it replaces a buffer the compositor
    // holds, waits briefly for the answer that releases it.
    void SendCommit(bool replacesBuffer);
    // The connection is gone: nothing of it is touched again.
    void Abandon();

private:
    wl_display* m_display;
    std::unique_ptr<CompositorAnswer> m_answer;
    int m_nLateAnswers = 0;
};
