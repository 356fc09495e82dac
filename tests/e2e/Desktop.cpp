/*
 * Waits for windows to appear or go away by asking the desktop again and again, since another
 * process opens and closes them in its own time. Each wait hands a question to PollUntil, which
 * repeats it until the answer is yes or the time is up. A timeout is an ordinary result, an empty
 * optional or false, and the caller decides what it means.
 */
#include "Desktop.h"

#include <chrono>
#include <thread>

namespace {

constexpr int kPollMs = 50;

// Asks again every kPollMs until the answer is yes or the time is up.
template <typename Condition>
bool PollUntil(Condition condition, int timeoutMs)
{
    // The steady clock is not moved by changes to the system time, so the wait keeps its length.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The question comes before the clock is looked at, so it is asked at least once, even with a
    // timeout of 0. The last pause may run past the deadline by up to kPollMs.
    do {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

}  // namespace

std::optional<WindowId> CDesktop::WaitForWindow(const std::string& nameRegex, int timeoutMs) const
{
    std::optional<WindowId> window;
    PollUntil(
        [&] {
            const std::vector<WindowId> found = FindWindows(nameRegex);
            // When several windows match, the first one found is taken.
            if (!found.empty())
                window = found.front();
            return window.has_value();
        },
        timeoutMs);
    return window;
}

bool CDesktop::WaitUntilGone(const std::string& nameRegex, int timeoutMs) const
{
    return PollUntil([&] { return FindWindows(nameRegex).empty(); }, timeoutMs);
}

bool CDesktop::WaitUntilNoneOpenBeyond(pid_t pid, std::size_t count, int timeoutMs) const
{
    // Fewer windows than count will do as well, so a window that closes in the meantime does not
    // make the wait fail.
    return PollUntil([&] { return VisibleWindowsOf(pid).size() <= count; }, timeoutMs);
}
