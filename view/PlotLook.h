#pragma once
// What the graph looks like and where the main window stands, in plain
// numbers, so that the view, its tests and the benchmarks that look for the
// graph on the screen all take them from here. No framework types: the
// Qt-only and Xlib-only benchmark programs include it too.

namespace plot {

struct Colour {
    unsigned char red, green, blue;
};

inline constexpr Colour kBackground{0, 0, 0};
inline constexpr Colour kGrid{16, 128, 32};  // in no other pixel of the screen, so found by it
inline constexpr Colour kTrace{32, 255, 64};
inline constexpr Colour kCrosshair{255, 32, 32};
inline constexpr Colour kText{255, 255, 64};

inline constexpr int kColumns = 640;     // one column per Sample of the history
inline constexpr int kBottomRow = 256;   // a Sample s is drawn at y = 256 - s
inline constexpr int kGridStep = 8;
inline constexpr int kConnectionLineTop = 264;
inline constexpr int kChannelLineTop = 280;

// The main window's place and size on the screen, as the frame puts it.
struct Placement {
    int x, y, width, height;
};
inline constexpr Placement kFramePlacement{64, 64, 640, 380};

}  // namespace plot
