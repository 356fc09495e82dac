// The floor beside Ostrel2: the same work per tick and the least drawing. It
// connects to the board as Ostrel2 does (identify, then channel 0), and every
// 10 ms requests a sample, pauses 1 ms and reads what is waiting. Once a
// tick or at a set rate it shows either Ostrel2's graph of the last 640
// samples on a plain X window (--shows trace, the default: no toolkit, no
// widgets), or a one-pixel change on a Qt native window (--shows pixel), the
// least any program can send to change the screen.
// Usage: floor_program --baud B [--port N] [--present tick|HZ] [--size WxH] [--at X,Y] [--shows trace|pixel]
#include "FloorBoard.h"
#include "OnePixelWindow.h"
#include "TraceWindow.h"
#include "framework/windows/Wnd.h"
#include "base/TerminalReport.h"
#include "link/BoardSession.h"
#include "link/PortMap.h"
#include "link/SerialLink.h"

#include <QApplication>
#include <QTimer>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTickMs = kMinimumTimerPeriodMs;  // Ostrel2's sampling period: its 1 ms timer raised to it

struct FloorOptions {
    int port = 1;
    int baud = 0;
    int presentHz = 0;  // 0: once a tick
    int width = 640;
    int height = 300;
    int x = 64;
    int y = 64;
    bool trace = true;  // the graph, else one pixel
};

bool ParseInt(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// "640x300" or "64,64" into two numbers.
bool ParsePair(std::string_view text, char separator, int& first, int& second)
{
    const std::size_t at = text.find(separator);
    return at != std::string_view::npos && ParseInt(text.substr(0, at), first) && ParseInt(text.substr(at + 1), second);
}

std::optional<FloorOptions> ParseOptions(int argc, char** argv)
{
    FloorOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name(argv[i]), value(argv[i + 1]);
        const bool parsed = name == "--port"      ? ParseInt(value, options.port)
                            : name == "--baud"    ? ParseInt(value, options.baud)
                            : name == "--present" ? value == "tick" || (ParseInt(value, options.presentHz) && options.presentHz > 0)
                            : name == "--size"    ? ParsePair(value, 'x', options.width, options.height)
                            : name == "--at"      ? ParsePair(value, ',', options.x, options.y)
                            : name == "--shows"   ? (options.trace = value == "trace") || value == "pixel"
                                                  : false;
        if (!parsed)
            return std::nullopt;
    }
    if (argc % 2 == 0 || options.baud == 0 || options.width == 0 || options.height == 0)
        return std::nullopt;
    return options;
}

// When the next present is due: every tick, or on the first tick after each
// period of the set rate has passed, as a paced program shows the newest
// picture once a refresh.
class PresentPace {
public:
    explicit PresentPace(int hz) : m_period(hz > 0 ? std::chrono::nanoseconds(1'000'000'000 / hz) : Clock::duration{}) {}

    bool Due(Clock::time_point now)
    {
        if (m_period == Clock::duration{})
            return true;
        if (now < m_next)
            return false;
        // Keep the rate on average, but never catch up with a burst after a stall.
        m_next = now - m_next >= m_period ? now + m_period : m_next + m_period;
        return true;
    }

private:
    Clock::duration m_period;
    Clock::time_point m_next{};
};

// Sleeps until the absolute time on the steady clock, however often woken.
void SleepUntil(const timespec& when)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
}

void AddMs(timespec& t, int ms)
{
    t.tv_nsec += long(ms) * 1'000'000;
    t.tv_sec += t.tv_nsec / 1'000'000'000;
    t.tv_nsec %= 1'000'000'000;
}

// Ticks on a steady beat; those that fell due while busy are run once, as
// Qt's timers do.
int RunTrace(CSerialLink& link, const FloorOptions& options)
{
    TraceWindow window;
    const char* failure = "";
    if (!window.Open(options.x, options.y, options.width, options.height, failure)) {
        Report(failure);
        return 1;
    }
    std::uint8_t history[TraceWindow::kHistoryLength] = {};
    PresentPace pace(options.presentHz);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        AddMs(next, kTickMs);
        SleepUntil(next);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        timespec missed = next;
        AddMs(missed, kTickMs);
        if (now.tv_sec > missed.tv_sec || (now.tv_sec == missed.tv_sec && now.tv_nsec >= missed.tv_nsec))
            next = now;  // a whole tick late: the beat starts again from now
        unsigned char sample = history[TraceWindow::kHistoryLength - 1];
        BoardSession(link).RequestNewestSample(sample);
        std::memmove(history, history + 1, sizeof history - 1);
        history[TraceWindow::kHistoryLength - 1] = sample;
        window.DrainEvents();
        if (pace.Due(Clock::now()))
            window.Show(history);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<FloorOptions> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: floor_program --baud B [--port N] [--present tick|HZ] [--size WxH] [--at X,Y]"
                             " [--shows trace|pixel]\n");
        return 2;
    }
    SetReportingProgram("floor_program");
    UsePortPlace(PortPlaceFromEnvironment());
    CSerialLink link;
    if (!ConnectFloorBoard(link, options->port, options->baud))
        return 1;
    if (options->trace)
        return RunTrace(link, *options);

    QApplication application(argc, argv);

    COnePixelWindow window;
    window.setWindowTitle(QStringLiteral("Ostrel2 floor"));
    window.setGeometry(options->x, options->y, options->width, options->height);
    window.show();
    if (!window.Attach()) {
        Report("no X connection to present through");
        return 1;
    }

    PresentPace pace(options->presentHz);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &window, [&] {
        unsigned char sample = 0;
        BoardSession(link).RequestNewestSample(sample);
        if (pace.Due(Clock::now()))
            window.Present();
    });
    tick.start(kTickMs);
    return application.exec();
}
