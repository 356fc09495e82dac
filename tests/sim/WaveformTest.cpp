/*
 * Checks what ZorvikWaveform returns for a channel and a sample number n: exact levels for
 * channels 0, 3 and 5, then properties that compare whole channels. Each test calls the function
 * directly and shares no state with the others, so their order does not matter.
 */
#include "Waveform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ZorvikWaveform, ConstantChannelsHoldTheirLevel)
{
    // 0xFFFFFFFF is the largest 32-bit sample number, so the level must hold right up to where the
    // counter wraps.
    for (std::uint32_t n : {0u, 1u, 77u, 128u, 4096u, 0xFFFFFFFFu}) {
        EXPECT_EQ(ZorvikWaveform(3, n), 160) << "n = " << n;
        EXPECT_EQ(ZorvikWaveform(5, n), 40) << "n = " << n;
    }
}

TEST(ZorvikWaveform, ChannelZeroIsASlowSineAroundMidScale)
{
    EXPECT_EQ(ZorvikWaveform(0, 0), 128);
    EXPECT_EQ(ZorvikWaveform(0, 32), 228);   // quarter period: top
    EXPECT_EQ(ZorvikWaveform(0, 64), 128);
    EXPECT_EQ(ZorvikWaveform(0, 96), 28);    // three quarters: bottom
    // 512 samples are four periods of 128, so the repeat is checked well beyond the four points
    // above.
    for (std::uint32_t n = 0; n < 512; ++n) {
        EXPECT_EQ(ZorvikWaveform(0, n), ZorvikWaveform(0, n + 128)) << "n = " << n;
        EXPECT_GE(ZorvikWaveform(0, n), 28);
        EXPECT_LE(ZorvikWaveform(0, n), 228);
    }
}

// Two traces that never part would look like one on the plot.
TEST(ZorvikWaveform, EveryChannelDrawsItsOwnTrace)
{
    for (int a = 0; a < 8; ++a) {
        for (int b = a + 1; b < 8; ++b) {
            int differing = 0;
            for (std::uint32_t n = 0; n < 640; ++n)
                differing += ZorvikWaveform(a, n) != ZorvikWaveform(b, n);
            // More than half of the 640 samples must differ: traces may cross, but not mostly
            // coincide.
            EXPECT_GT(differing, 320) << "channels " << a << " and " << b;
        }
    }
}

TEST(ZorvikWaveform, VaryingChannelsSpanAVisibleRange)
{
    for (int channel : {0, 1, 2, 4, 6, 7}) {
        std::uint8_t low = 255, high = 0;
        for (std::uint32_t n = 0; n < 640; ++n) {
            low = std::min(low, ZorvikWaveform(channel, n));
            high = std::max(high, ZorvikWaveform(channel, n));
        }
        EXPECT_GE(high - low, 60) << "channel " << channel;
    }
}

TEST(ZorvikWaveform, ChannelsAboveSevenReadAsSeven)
{
    for (int channel : {8, 9, 100, 255}) {
        for (std::uint32_t n : {0u, 5u, 300u})
            EXPECT_EQ(ZorvikWaveform(channel, n), ZorvikWaveform(7, n)) << "channel " << channel;
    }
}

}  // namespace
