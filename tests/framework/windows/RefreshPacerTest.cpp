// Pictures made faster than the screen refreshes reach it once per refresh,
// each time the newest, none later than one refresh after it was made, and
// the last one made is shown; slower pictures are each shown at once.
#include "framework/windows/RefreshFrames_p.h"
#include "framework/windows/RefreshPacer_p.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Time = RefreshClock::Time;

class FakeRefreshClock : public RefreshClock {
public:
    explicit FakeRefreshClock(Time period) : m_period(period) {}
    Time Now() const override { return m_now; }
    void WakeAt(Time when, std::function<void()> wake) override { m_wake = Wake{when, std::move(wake)}; }
    void CancelWake() override { m_wake.reset(); }
    Time Period() const override { return m_period; }
    int Wakes() const { return m_wakes; }

    // Lets time pass until then, waking whoever asked on the way; a timer
    // fires up to lateness after the time asked for.
    void RunUntil(Time then, Time lateness = 0ns)
    {
        while (m_wake && m_wake->when + lateness <= then) {
            m_now = std::max(m_now, m_wake->when + lateness);
            ++m_wakes;
            std::exchange(m_wake, std::nullopt)->call();
        }
        m_now = then;
    }

private:
    struct Wake {
        Time when;
        std::function<void()> call;
    };
    Time m_period;
    Time m_now = 1s;
    std::optional<Wake> m_wake;
    int m_wakes = 0;
};

struct PaceCase {
    const char* name;
    Time tick;
    Time refresh;
    Time lateness;  // of the timer that wakes the pacer
    int presentsPerSecond;
};

struct Shown {
    Time at;
    int picture;
};

// A picture made every tick for a second, then time left to pass.
struct PaceRun {
    explicit PaceRun(const PaceCase& c, RefreshWait wait = RefreshWait::UntilTheRefresh)
        : clock(c.refresh), pacer(clock, [this] {
              shown.push_back({clock.Now(), int(made.size()) - 1});
              return true;
          })
    {
        start = clock.Now();
        for (Time t = start; t < start + 1s; t += c.tick) {
            clock.RunUntil(t, c.lateness);
            made.push_back(t);
            pacer.Queue(wait);
        }
        wakesWhileMaking = clock.Wakes();
        clock.RunUntil(start + 2s, c.lateness);
    }

    // As many shown as the case says, the last one made among them, and
    // every picture shown, or replaced by a newer one that is shown, within
    // a refresh (and the timer's lateness) of being made.
    void ExpectTheRateAndEachShownWithinARefresh(const PaceCase& c) const
    {
        EXPECT_NEAR(int(shown.size()), c.presentsPerSecond, 1);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().picture, int(made.size()) - 1) << "the last picture made is not shown";
        EXPECT_FALSE(pacer.HasQueued());
        std::size_t next = 0;
        for (int picture = 0; picture < int(made.size()); ++picture) {
            while (next < shown.size() && shown[next].picture < picture)
                ++next;
            ASSERT_LT(next, shown.size());
            EXPECT_LE(shown[next].at - made[std::size_t(picture)], c.refresh + c.lateness) << "picture " << picture;
        }
    }

    FakeRefreshClock clock;
    std::vector<Shown> shown;
    std::vector<Time> made;
    RefreshPacer pacer;
    Time start{};
    int wakesWhileMaking = 0;
};

class Pacing : public testing::TestWithParam<PaceCase> {};

TEST_P(Pacing, ShowsTheNewestPictureOncePerRefreshAndTheLastOneMade)
{
    const PaceCase& c = GetParam();
    const PaceRun run(c);
    const auto& shown = run.shown;

    run.ExpectTheRateAndEachShownWithinARefresh(c);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i].at - shown[i - 1].at, c.refresh - c.lateness) << "two pictures within one refresh";
}

const PaceCase kRates[] = {
    {"TicksOf10msAt60Hz", 10ms, 16'666'667ns, 0ns, 60},
    {"TicksOf10msAt60HzWithALateTimer", 10ms, 16'666'667ns, 900us, 60},
    {"TicksOf10msAt60HzWithAVeryLateTimer", 10ms, 16'666'667ns, 6ms, 60},
    {"TicksOf1msAt144Hz", 1ms, 6'944'444ns, 0ns, 144},
    {"TicksOf50msAt60Hz", 50ms, 16'666'667ns, 0ns, 20},
    {"TicksOf10msAt30Hz", 10ms, 33'333'333ns, 0ns, 30},
};
const auto kCaseName = [](const testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Rates, Pacing, testing::ValuesIn(kRates), kCaseName);

// Waiting for the next picture: while pictures come faster than refreshes,
// the one due is shown on the first picture in each refresh of the beat, and
// no wake of the pacer's own comes in between; the last one made is shown
// within a refresh all the same.
class PacingOnPictures : public testing::TestWithParam<PaceCase> {};

TEST_P(PacingOnPictures, ShowsOneOfEachRefreshOnThePicturesOwnWakes)
{
    const PaceCase& c = GetParam();
    const PaceRun run(c, RefreshWait::UntilTheNextRequest);
    const auto& shown = run.shown;

    run.ExpectTheRateAndEachShownWithinARefresh(c);
    if (c.tick < c.refresh) {
        EXPECT_EQ(run.wakesWhileMaking, 0);
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_GT((shown[i].at - run.start) / c.refresh, (shown[i - 1].at - run.start) / c.refresh)
                << "two pictures within one refresh, at " << shown[i].at.count() << " ns";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, PacingOnPictures, testing::ValuesIn(kRates), kCaseName);

// A view's frames on a refresh of 16 ms, and what happens in them.
struct FramesRun {
    std::unique_ptr<FakeRefreshClock> owned = std::make_unique<FakeRefreshClock>(16ms);
    FakeRefreshClock& clock = *owned;
    const Time start = clock.Now();
    std::vector<std::string> happened;  // what, and when in ms from the start
    bool bWaiting = false;              // a picture presented outside the frames
    RefreshFrames frames{std::move(owned), [this] { return Put(); }};

    void Note(const char* what) { happened.push_back(what + std::to_string((clock.Now() - start) / 1ms)); }
    // A frame that paints the window, or finds nothing to paint.
    FrameClock::Frame Frame(bool paints)
    {
        return [this, paints] {
            Note(paints ? "frame " : "unused frame ");
            return paints;
        };
    }
    void Present()
    {
        bWaiting = true;
        frames.QueuePresent();
    }
    bool Put()
    {
        if (!std::exchange(bWaiting, false))
            return false;
        Note("put ");
        return true;
    }
    void RunUntil(Time t) { clock.RunUntil(start + t); }
};

// A frame waiting for the next tick and a picture painted outside the frames
// go out together when the refresh ends, the frame's paint first; the next
// frames keep to that refresh's beat, and the two asked for within one
// refresh are both answered in the next.
TEST(Pacing, APictureOutsideTheFramesGoesOutWithTheWaitingFrameWhenTheRefreshEnds)
{
    FramesRun run;
    run.frames.RequestFrame(run.Frame(true));  // the first: given at once
    run.RunUntil(5ms);
    run.frames.RequestFrame(run.Frame(true));  // waits for a tick after 16 ms
    run.RunUntil(8ms);
    run.Present();  // an exposure's picture: due at 16 ms
    run.RunUntil(20ms);
    run.frames.RequestFrame(run.Frame(true));  // within the refresh begun at 16 ms
    run.RunUntil(33ms);
    run.frames.RequestFrame(run.Frame(true));
    EXPECT_EQ(run.happened, (std::vector<std::string>{"frame 0", "frame 16", "put 16", "frame 33", "frame 33"}));
}

// A frame that finds nothing to paint (the window not shown yet, as at
// start-up) takes no refresh: the first picture after it goes out at once.
TEST(Pacing, AFrameThatPaintedNothingLeavesItsRefreshToTheNextPicture)
{
    FramesRun run;
    run.frames.RequestFrame(run.Frame(false));  // given at once, to a window not yet shown
    run.RunUntil(5ms);
    run.Present();  // the window's first picture, when it is shown
    run.RunUntil(10ms);
    run.frames.RequestFrame(run.Frame(true));  // within the refresh begun at 5 ms
    run.RunUntil(40ms);
    EXPECT_EQ(run.happened, (std::vector<std::string>{"unused frame 0", "put 5", "frame 26"}));
}

}  // namespace
