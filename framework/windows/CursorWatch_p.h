#pragma once
// Where the mouse cursor is, without asking the window system each time.
// While the cursor is over one of the application's windows every move is
// reported to it, so the last report is where the cursor is; elsewhere, and
// now and then to make sure, the window system is asked.
#include "framework/core/AfxTypes.h"

class CursorWatch {
public:
    // The cursor's position on the screen.
    static POINT Position();
};
