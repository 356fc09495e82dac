// The floor beside Ostrel2: the same work per tick with nothing drawn. It
// connects to the board as Ostrel2 does (identify, then channel 0), and every
// 10 ms requests a sample, pauses 1 ms and reads what is waiting; it presents
// a one-pixel change on a native window, once a tick or at a set rate, so
// that what is left of Ostrel2's cost beside it is its drawing.
// Usage: floor_program --baud B [--port N] [--present tick|HZ] [--size WxH] [--at X,Y]
#include "OnePixelWindow.h"
#include "framework/windows/Wnd.h"
#include "link/BoardSession.h"
#include "link/PortMap.h"
#include "link/SerialLink.h"

#include <QApplication>
#include <QTimer>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTickMs = kMinimumTimerPeriodMs;  // Ostrel2's sampling period: its 1 ms timer raised to it
constexpr int kChannel = BoardSession::kLowestChannel;

struct FloorOptions {
    int port = 1;
    int baud = 0;
    int presentHz = 0;  // 0: once a tick
    int width = 640;
    int height = 300;
    int x = 64;
    int y = 64;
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

bool Connect(CSerialLink& link, const FloorOptions& options)
{
    const bool opened = link.Open(options.port, options.baud);
    for (const std::string& warning : link.PortMapWarnings())
        std::fprintf(stderr, "floor_program: %s\n", warning.c_str());
    if (!opened) {
        std::fprintf(stderr, "floor_program: %s\n", link.OpenFailure().c_str());
        return false;
    }
    BoardSession board(link);
    if (board.Identify() != IdentifyResult::Identified) {
        std::fprintf(stderr, "floor_program: the board on COM%d did not identify itself\n", options.port);
        return false;
    }
    board.SelectChannel(kChannel);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const std::optional<FloorOptions> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: floor_program --baud B [--port N] [--present tick|HZ] [--size WxH] [--at X,Y]\n");
        return 2;
    }
    UsePortPlace(PortPlaceFromEnvironment());
    CSerialLink link;
    if (!Connect(link, *options))
        return 1;

    COnePixelWindow window;
    window.setWindowTitle(QStringLiteral("Ostrel2 floor"));
    window.setGeometry(options->x, options->y, options->width, options->height);
    window.show();
    if (!window.Attach()) {
        std::fprintf(stderr, "floor_program: no X connection to present through\n");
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
