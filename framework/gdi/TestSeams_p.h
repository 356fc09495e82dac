#pragma once
// What tests read of the gdi room; the program itself uses none of it.
#include "framework/gdi/DC.h"

class CDCTestSeams {
public:
    // Transfers dc has made to a window, for checks of flicker-free drawing.
    static int WindowTransferCount(const CDC& dc) { return dc.m_nWindowTransfers; }
};
