#include "framework/windows/PresentPacer_p.h"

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
            if (m_wake)
                std::exchange(m_wake, nullptr)();
        });
    }

    Time Now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }

    void WakeAt(Time when, std::function<void()> wake) override
    {
        m_wake = std::move(wake);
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
        if (!(hz >= 1 && hz <= 1000))
            hz = kDefaultRefreshHz;
        return std::chrono::duration_cast<Time>(std::chrono::duration<double>(1.0 / hz));
    }

private:
    QPointer<const QWidget> m_window;
    QTimer m_timer;
    std::function<void()> m_wake;
};

}  // namespace

std::unique_ptr<RefreshClock> MakeScreenRefreshClock(const QWidget& window)
{
    return std::make_unique<ScreenRefreshClock>(window);
}

PresentPacer::PresentPacer(RefreshClock& clock, std::function<void()> present, RefreshWait wait)
    : m_clock(clock), m_present(std::move(present)), m_wait(wait)
{
}

void PresentPacer::Queue()
{
    const RefreshClock::Time due = m_lastShown + m_clock.Period();
    const RefreshClock::Time now = m_clock.Now();
    if (!m_bShownOnce || now >= due) {
        if (std::exchange(m_bQueued, false))
            m_clock.CancelWake();
        PresentInRefreshFrom(due);
        return;
    }
    if (m_bQueued)
        return;  // the wake asked for shows this one instead
    m_bQueued = true;
    const RefreshClock::Time wake = m_wait == RefreshWait::UntilTheRefresh ? due : now + m_clock.Period();
    m_clock.WakeAt(wake, [this, due] {
        if (m_bQueued)
            PresentInRefreshFrom(due);
    });
}

void PresentPacer::PresentNow()
{
    m_lastShown = m_clock.Now();
    if (std::exchange(m_bQueued, false))
        m_clock.CancelWake();
    m_bShownOnce = true;
    m_present();
}

// Kept to the refresh's own beat, so that a timer that wakes a little late,
// or a picture that comes just after a refresh, does not slow the frames
// down: the refresh that began at due counts as the one shown in, unless it
// is over.
void PresentPacer::PresentInRefreshFrom(RefreshClock::Time due)
{
    const RefreshClock::Time now = m_clock.Now();
    m_lastShown = m_bShownOnce && now < due + m_clock.Period() ? due : now;
    m_bQueued = false;
    m_bShownOnce = true;
    m_present();
}
