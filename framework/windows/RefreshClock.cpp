/*
 * Gives the time, a single wake-up and the refresh period of the screen a window is on. One
 * single-shot timer serves it, so a new WakeAt replaces the wake still waiting. The wake runs from
 * the thread's event loop.
 */
#include "framework/windows/RefreshClock_p.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// What a server without refresh rates is taken to show.
constexpr double kDefaultRefreshHz = 60;

class ScreenRefreshClock : public RefreshClock {
public:
    explicit ScreenRefreshClock(const QWidget& window) : m_window(&window)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Emptied before it is called, so that the wake may itself ask for another.
            if (m_wake)
                std::exchange(m_wake, nullptr)();
        });
    }

    Time Now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }

    void WakeAt(Time when, std::function<void()> wake) override
    {
        m_wake = std::move(wake);
        // Rounded up so as not to wake early: 16.2 ms becomes 17, and a time already past becomes
        // 0.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - Now());
        m_timer.start(int(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)));
    }

    void CancelWake() override
    {
        m_wake = nullptr;
        m_timer.stop();
    }

    // Qt reads the rate of the screen's RandR output.
    Time Period() const override
    {
        const QScreen* screen = m_window ? m_window->screen() : nullptr;
        double hz = screen ? screen->refreshRate() : 0;
        // Written as a negation so that NaN takes the default too.
        if (!(hz >= 1 && hz <= 1000))
            hz = kDefaultRefreshHz;
        return std::chrono::duration_cast<Time>(std::chrono::duration<double>(1.0 / hz));
    }

private:
    // Becomes null when the window is destroyed; Period then uses the default rate.
    QPointer<const QWidget> m_window;
    QTimer m_timer;
    std::function<void()> m_wake;
};

}  // namespace

std::unique_ptr<RefreshClock> MakeScreenRefreshClock(const QWidget& window)
{
    return std::make_unique<ScreenRefreshClock>(window);
}
