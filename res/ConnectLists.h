#pragma once
// What the Connect dialog's two lists offer, in their order: the dialog's
// resources fill the lists from here and the view maps a position back to a
// port and a rate, so a new rate is added here alone.
#include <iterator>

inline constexpr int kBaudRates[] = {9600, 19200};
inline constexpr int kBaudRateCount = static_cast<int>(std::size(kBaudRates));
inline constexpr int kPortCount = 15;  // COM1..COM15; the list's position p is COM(p + 1)
