#pragma once
// What tests, and the benchmarks that drive the program as tests do, set and
// read in the windows room; the program itself uses none of it.
#include "framework/core/AfxTypes.h"
#include "framework/windows/FrameClock_p.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CWnd;
class QWidget;

// The views made from now on paint in the frames of clocks of make's, in
// place of their surfaces'; an empty function gives back the surfaces'.
using FrameClockMaker = std::function<std::unique_ptr<FrameClock>(const QWidget&)>;
void AfxSetFrameClocksForTesting(FrameClockMaker make);

// How the window system is asked where the cursor is, and the time; empty:
// Qt's way and the steady clock. Either forgets what was known.
using CursorAsk = std::function<POINT()>;
using CursorNow = std::function<std::chrono::steady_clock::time_point()>;
void AfxSetCursorAskForTesting(CursorAsk ask, CursorNow now = {});

// The cursor is placed here; std::nullopt gives back the real one.
void AfxSetCursorPosForTesting(std::optional<POINT> pos);

// A window's timers and invalidations as it keeps them.
class CWndTestSeams {
public:
    static bool IsTimerRunning(const CWnd& wnd, UINT_PTR nIDEvent);
    static int TimerInterval(const CWnd& wnd, UINT_PTR nIDEvent);  // the period in force, ms; 0 when none
    // Invalidations asked so far and whether the last one asked for an erase.
    static int InvalidationCount(const CWnd& wnd);
    static BOOL LastInvalidateErase(const CWnd& wnd);
};
