#include "framework/platform/wayland/ReleaseWait_p.h"

#include "framework/platform/wayland/CompositorAnswer_p.h"

#include <wayland-client.h>

#include <chrono>

namespace {

// How long a commit's answer is waited for, and how often it may come late
// before it is waited for no more.
constexpr auto kAnswerBound = std::chrono::milliseconds(3);
constexpr int kLateAnswersTolerated = 3;

}  // namespace

ReleaseWait::ReleaseWait(wl_display* display)
    : m_display(display), m_answer(std::make_unique<CompositorAnswer>(display))
{
}

ReleaseWait::~ReleaseWait() = default;

void ReleaseWait::SendCommit(bool replacesBuffer)
{
    if (!replacesBuffer || m_nLateAnswers >= kLateAnswersTolerated) {
        wl_display_flush(m_display);
        return;
    }
    if (!m_answer->Await(kAnswerBound))
        ++m_nLateAnswers;
}

void ReleaseWait::Abandon()
{
    m_answer.release();
}
