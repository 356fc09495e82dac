/*
 * Supplies the number types, small geometry structs and named constants that the rest of the
 * framework is written in; it holds no state, and only the colour functions and a few inline
 * members compute anything. The C-prefixed geometry classes add no fields to the structs they
 * derive from, so a CRect can be passed by address wherever an LPCRECT is wanted. Message numbers
 * and command ids are the keys that message map entries are matched on.
 */
#pragma once
// The plain types, constants and geometry of the windowing platform the
// application is written against.
#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LPARAM = std::intptr_t;
using WPARAM = std::uintptr_t;
using COLORREF = DWORD;
using LPCSTR = const char*;
using LPCTSTR = const char*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr COLORREF RGB(int r, int g, int b)
{
    // The BYTE casts keep the low eight bits of each channel, so a value out of range wraps
    // instead of spilling into its neighbour: RGB(256, 0, 0) is 0. Red is lowest: RGB(255, 128, 0)
    // gives 0x000080FF.
    return COLORREF(BYTE(r)) | (COLORREF(BYTE(g)) << 8) | (COLORREF(BYTE(b)) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

struct POINT { LONG x = 0; LONG y = 0; };
struct RECT { LONG left = 0; LONG top = 0; LONG right = 0; LONG bottom = 0; };
using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

class CPoint : public POINT {
public:
    CPoint() = default;
    // Assigned in the body because x and y belong to POINT, and an initialiser list cannot name a
    // base's members.
    CPoint(int x0, int y0) { x = x0; y = y0; }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    // The right edge is exclusive: left 10 and right 30 give 20. Swapped edges are not normalised
    // and give a negative width.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct CREATESTRUCT {
    // Bare pointers that own nothing: the text must outlive the structure.
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD style = 0;
    DWORD dwExStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// Window messages the framework dispatches through message maps.
enum : UINT {
    // No message may be numbered 0, since a zero nMessage ends a message map's table.
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_ACTIVATE = 0x0006,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
};

// Window styles.
enum : DWORD {
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    // Contains the WS_BORDER bit, so a test for a caption must compare the whole mask; a plain &
    // is also nonzero for a border alone.
    WS_CAPTION = 0x00C00000,
    WS_BORDER = 0x00800000,
    WS_VSCROLL = 0x00200000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    // WS_GROUP and WS_TABSTOP share their bits with the minimise and maximise boxes below; which
    // is meant depends on whether the style belongs to a control or to a framed window.
    WS_GROUP = 0x00020000,
    WS_TABSTOP = 0x00010000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
    FWS_ADDTOTITLE = 0x00008000,
    CBRS_BOTTOM = 0x00008200,
    DS_SETFONT = 0x40,
    DS_MODALFRAME = 0x80,

    // Control styles used by dialog templates; one enumeration with the window
    // styles so that a template may combine both.
    BS_PUSHBUTTON = 0x0,
    BS_DEFPUSHBUTTON = 0x1,
    // A kind of button, not a flag: 0x7 includes the bit of BS_DEFPUSHBUTTON, so kinds are told
    // apart by equality.
    BS_GROUPBOX = 0x7,
    SS_LEFT = 0x0,
    SS_CENTER = 0x1,
    SS_ICON = 0x3,
    SS_NOPREFIX = 0x80,
    CBS_DROPDOWNLIST = 0x3,
    CBS_SORT = 0x100,
};
enum : UINT { CB_ADDSTRING = 0x0143 };

// Message box flags and dialog results.
enum : UINT {
    MB_OK = 0x0,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    // Icons are values within this mask, not separate bits: 0x30 is also 0x10 | 0x20, so mask
    // first and then compare.
    MB_ICONMASK = 0xF0,
};
enum : int { IDOK = 1, IDCANCEL = 2 };

// Drawing constants.
enum : int { PS_SOLID = 0, TRANSPARENT = 1, OPAQUE = 2 };
enum : DWORD { SRCCOPY = 0x00CC0020 };

// ShowWindow commands.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9 };

// Accelerator flags and virtual keys.
enum : BYTE { FVIRTKEY = 0x01, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };
enum : WORD { VK_BACK = 0x08, VK_DELETE = 0x2E, VK_INSERT = 0x2D, VK_F6 = 0x75 };

// The framework's standard ids.
enum : UINT {
    ID_SEPARATOR = 0,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FILE1 = 57616,
    // The range is inclusive, sixteen ids in a row, so an id less ID_FILE_MRU_FILE1 is an index
    // from 0 to 15.
    ID_FILE_MRU_FILE16 = 57631,
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_CLEAR_ALL = 57633,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_REPEAT = 57640,
    ID_EDIT_REPLACE = 57641,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_WINDOW_SPLIT = 57653,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    AFX_IDS_APP_TITLE = 57344,
    AFX_IDS_IDLEMESSAGE = 57345,
    // The status bar's indicators.
    ID_INDICATOR_EXT = 59136,
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
    ID_INDICATOR_OVR = 59140,
    ID_INDICATOR_REC = 59141,
    // The prompts of the system menu's commands.
    AFX_IDS_SCSIZE = 61184,
    AFX_IDS_SCMOVE = 61185,
    AFX_IDS_SCMINIMIZE = 61186,
    AFX_IDS_SCMAXIMIZE = 61187,
    AFX_IDS_SCNEXTWINDOW = 61188,
    AFX_IDS_SCPREVWINDOW = 61189,
    AFX_IDS_SCCLOSE = 61190,
    AFX_IDS_SCRESTORE = 61202,
    AFX_IDS_SCTASKLIST = 61203,
    AFX_IDW_STATUS_BAR = 59393,
    // Equal to the bar's window id above, so the two cannot both be case labels in one switch.
    ID_VIEW_STATUS_BAR = 59393,
    AFX_IDW_PANE_FIRST = 59648,
};
