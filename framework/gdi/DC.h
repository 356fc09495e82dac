#pragma once
// A device context with the platform's semantics: lines leave their end point
// unpainted, Rectangle fills with the brush and outlines with the pen, text sits
// with its top-left corner at the point on a box of the background colour, and
// BitBlt copies in one transfer. Pictures are drawn on memory DCs; a window's
// DC (CPaintDC) takes them by BitBlt onto the window's surface and draws
// nothing itself.
#include "framework/core/String.h"
#include "framework/gdi/Gdi.h"

#include <cstdint>

class CWnd;
class WindowSurface;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC();
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();

    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CBitmap* SelectObject(CBitmap* pBitmap);

    COLORREF SetBkColor(COLORREF crColor);
    COLORREF SetTextColor(COLORREF crColor);
    int SetBkMode(int nBkMode);
    COLORREF GetBkColor() const { return m_crBk; }
    COLORREF GetTextColor() const { return m_crText; }
    int GetBkMode() const { return m_nBkMode; }

    BOOL Rectangle(int x1, int y1, int x2, int y2);
    // Inline, so that a caller that drops the old position does not read it:
    // LineTo has just stored it a field at a time, and reading both at once
    // would wait for those stores.
    CPoint MoveTo(int x, int y)
    {
        const CPoint previous = m_current;
        m_current = CPoint(x, y);
        return previous;
    }
    // Inline: a trace is hundreds of these a picture, and the calls and
    // their register saves cost more than queuing the line.
    BOOL LineTo(int x, int y)
    {
        if (!m_bMemory)
            return FALSE;
        m_pBitmap->Drawing().Line(m_current.x, m_current.y, x, y, PixelOf(m_pPen->GetColor()));
        m_current = CPoint(x, y);
        return TRUE;
    }
    BOOL TextOut(int x, int y, const CString& str);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);

    // The box that TextOut at (x, y) covers in opaque mode: the text's advance
    // width by the font's line height.
    CRect GetTextRect(int x, int y, const CString& str) const;
    // The pixel at (x, y) of the selected bitmap; 0 when none or out of range.
    COLORREF GetPixel(int x, int y) const;
    // The bitmap this DC draws into (memory DCs), or nullptr.
    CBitmap* GetSelectedBitmap() const { return m_bMemory ? m_pBitmap : nullptr; }

protected:
    // Where a paint of a window puts its pictures; memory DCs have none.
    WindowSurface* m_pWindowSurface = nullptr;

private:
    // A colour as the bitmaps hold it.
    static std::uint32_t PixelOf(COLORREF c)
    {
        return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
               std::uint32_t(GetBValue(c));
    }
    bool IsDrawable() const;
    void PutOnWindow(int x, int y, int nWidth, int nHeight, const CBitmap& source, int xSrc, int ySrc);
    void ResetState();

    CPen m_stockPen;
    CBrush m_stockBrush;
    CBitmap m_stockBitmap;
    CPen* m_pPen;
    CBrush* m_pBrush;
    CBitmap* m_pBitmap;
    CPoint m_current;
    COLORREF m_crBk = RGB(255, 255, 255);
    COLORREF m_crText = RGB(0, 0, 0);
    int m_nBkMode = OPAQUE;
    bool m_bMemory = false;
    int m_nWindowTransfers = 0;  // to a window, read by tests

    friend class CDCTestSeams;
};

// One paint of a window: BitBlt puts pictures on the window's surface. A
// window that cannot be painted now (through Qt: outside its paint event)
// takes nothing.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
};
