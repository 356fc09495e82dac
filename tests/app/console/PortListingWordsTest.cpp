// What `ostrel2 --ports` says of who holds a device and of an adapter's
// latency timer, for the facts that /proc and /sys can give.
#include "app/PortListing.h"

#include <gtest/gtest.h>

namespace {

// The whole command name decides the wording: "ostrel2" reads "in use by Ostrel2", while
// "ostrel2-helper" keeps its own name after "held by". Name and pid fall away separately: an empty
// name becomes "another program", and pid 0 drops the bracketed part.
TEST(PortListingWords, TheHolderIsNamedAsFarAsTheSystemTells)
{
    using Holder = DeviceFacts::LockHolder;
    const struct {
        const char* what;
        std::optional<Holder> holder;
        const char* words;
    } cases[] = {
        {"nobody", std::nullopt, "you may open it"},
        {"an Ostrel2, this user's or another's", Holder{4242, "ostrel2"}, "in use by Ostrel2 (pid 4242)"},
        {"a prober of fresh ports", Holder{812, "ModemManager"}, "held by ModemManager (pid 812)"},
        {"a command that only begins as ours", Holder{77, "ostrel2-helper"}, "held by ostrel2-helper (pid 77)"},
        {"a holder /proc does not name", Holder{4242, ""}, "held by another program (pid 4242)"},
        {"a holder in no pid we may see", Holder{0, ""}, "held by another program"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HolderWords(c.holder), c.words) << c.what;
}

// Above 1 ms the words add what Ostrel2 sets while connected; 0 and 1 give the bare number, and no
// timer gives an empty string. The row with 2 pins that boundary.
TEST(PortListingWords, OnlyATimerThatHoldsBytesBackIsSaidToBeLowered)
{
    const struct {
        std::optional<int> timer;
        const char* words;
    } cases[] = {
        {std::nullopt, ""},
        {0, "; latency timer 0 ms"},
        {1, "; latency timer 1 ms"},
        {2, "; latency timer 2 ms; Ostrel2 sets 1 ms while connected"},
        {16, "; latency timer 16 ms; Ostrel2 sets 1 ms while connected"},
    };
    // The timer is dereferenced only when set, since the first row has none.
    for (const auto& c : cases)
        EXPECT_EQ(LatencyWords(c.timer), c.words) << (c.timer ? std::to_string(*c.timer) : "no timer");
}

}  // namespace
