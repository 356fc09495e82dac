#pragma once
// Where the mouse cursor is, without asking the window system each time.
// While the cursor is over one of the application's windows every move is
// reported to it, so the last report is where the cursor is; elsewhere, and
// now and then to make sure, the window system is asked: after the pointer
// moved, where its moves can be heard, else at most once a screen refresh.
#include "framework/core/AfxTypes.h"

#include <cstdint>
#include <functional>

class CursorWatch {
public:
    // The cursor's position on the screen.
    static POINT Position();

    // Counts the pointer's moves anywhere on the screen; a change says that
    // it may have moved. Given by whoever can hear the moves, for the
    // application object of now; an empty one: the moves are unheard.
    using MotionCount = std::function<std::uint64_t()>;
    static void HearMotionsFrom(MotionCount count);
};
