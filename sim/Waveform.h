#pragma once

#include <cstdint>

// The reading the simulated board gives on `channel` when it answers its
// n-th sample request of the run (n counts requests over all channels).
// Each of the 8 channels has its own shape; channels above 7 read as 7.
std::uint8_t ZorvikWaveform(int channel, std::uint32_t n);
