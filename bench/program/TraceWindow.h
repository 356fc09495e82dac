#pragma once
// A plain X window, no toolkit, that shows Ostrel2's graph of a history of
// samples: drawn with the framework's pixel room straight into memory shared
// with the server, and the rows that changed since the last picture put in
// one request. The least a program can do to show the same moving trace.
#include "view/PlotLook.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>

class TraceWindow {
public:
    static constexpr int kHistoryLength = plot::kColumns;

    TraceWindow() = default;
    ~TraceWindow();
    TraceWindow(const TraceWindow&) = delete;
    TraceWindow& operator=(const TraceWindow&) = delete;

    // Opens the display, maps a window of the size at the place and attaches
    // its memory; false, with why, where any of it cannot be had.
    bool Open(int x, int y, int width, int height, const char*& failure);
    // Draws the history (oldest first) with the cursor's lines at column 0.
    void Show(const std::uint8_t (&history)[kHistoryLength]);
    // Reads whatever the server sent, so that nothing piles up.
    void DrainEvents();

private:
    void SayWhoseWindow();
    void AwaitLastPut();

    xcb_connection_t* m_xcb = nullptr;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
    xcb_shm_seg_t m_segment = 0;
    std::uint32_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::uint8_t m_depth = 0;
    unsigned m_lastPutCheck = 0;  // the request after the last put; 0: none
    int m_shownTop = 0;           // the rows the last trace and cursor lay in
    int m_shownBottom = 0;
    bool m_bShownOnce = false;
};
