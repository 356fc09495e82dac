#include "Waveform.h"

#include <cmath>
#include <numbers>

namespace {

std::uint8_t Sine(std::uint32_t n, std::uint32_t period, double middle, double amplitude)
{
    const double phase = 2.0 * std::numbers::pi * static_cast<double>(n % period) / period;
    return static_cast<std::uint8_t>(std::lround(middle + amplitude * std::sin(phase)));
}

// Rises from 28 to 228 and back over 200 samples.
std::uint8_t Triangle(std::uint32_t n)
{
    const std::uint32_t step = n % 200;
    const std::uint32_t rise = step < 100 ? step : 200 - step;
    return static_cast<std::uint8_t>(28 + 2 * rise);
}

// Deterministic jitter around mid-scale: a hash of n, not a real random source,
// so every run draws the same trace.
std::uint8_t Noise(std::uint32_t n)
{
    std::uint32_t x = n * 2654435761u;
    x ^= x >> 15;
    return static_cast<std::uint8_t>(88 + x % 81);
}

}  // namespace

std::uint8_t ZorvikWaveform(int channel, std::uint32_t n)
{
    switch (channel) {
    case 0:
        return Sine(n, 128, 128.0, 100.0);
    case 1:
        return Triangle(n);
    case 2:
        return (n % 64) < 32 ? 200 : 60;  // square
    case 3:
        return 160;  // constant level
    case 4:
        return static_cast<std::uint8_t>((n % 64) * 4);  // rising sawtooth
    case 5:
        return 40;  // constant level
    case 6:
        return Noise(n);
    default:
        return static_cast<std::uint8_t>(255 - n % 256);  // falling sawtooth
    }
}
