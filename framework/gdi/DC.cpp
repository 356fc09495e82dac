/*
 * Implements device contexts in two exclusive kinds. A memory DC queues lines, rectangles and text
 * in its selected bitmap's deferred canvas, while a window's DC accepts pictures by BitBlt alone.
 * The usual path is to create a memory DC, select a bitmap, draw, then BitBlt to a CPaintDC, which
 * hands the queue or finished pixels to the window's surface. Selected tools are borrowed
 * pointers, so they must outlive their use in drawing.
 */
#include "framework/gdi/DC.h"

#include "framework/gdi/TextMask_p.h"
#include "framework/raster/DeferredCanvas_p.h"
#include "framework/windows/WindowSurface_p.h"
#include "framework/windows/Wnd.h"
#include "framework/windows/Wnd_p.h"

#include <algorithm>
#include <utility>

IMPLEMENT_DYNAMIC(CDC, CObject)

CDC::CDC()
    : m_stockPen(PS_SOLID, 1, RGB(0, 0, 0)),
      m_stockBrush(RGB(255, 255, 255)),
      m_pPen(&m_stockPen),
      m_pBrush(&m_stockBrush),
      m_pBitmap(&m_stockBitmap)
{
    // Gives m_pBitmap a real bitmap from the start, so drawing before any selection lands in this
    // single pixel instead of on missing pixels.
    m_stockBitmap.CreateCompatibleBitmap(nullptr, 1, 1);
}

CDC::~CDC()
{
    DeleteDC();
}

// A DC is usable once it is a memory DC or paints a window.
bool CDC::IsDrawable() const
{
    return m_bMemory || m_pWindowSurface;
}

void CDC::ResetState()
{
    m_pPen = &m_stockPen;
    m_pBrush = &m_stockBrush;
    m_pBitmap = &m_stockBitmap;
    m_current = CPoint(0, 0);
    m_crBk = RGB(255, 255, 255);
    m_crText = RGB(0, 0, 0);
    m_nBkMode = OPAQUE;
}

BOOL CDC::CreateCompatibleDC(CDC* /*pDC*/)
{
    // Refusing a DC already in use keeps a window's DC from also becoming a memory DC; a memory DC
    // needs DeleteDC first.
    if (IsDrawable())
        return FALSE;
    ResetState();
    m_bMemory = true;
    return TRUE;
}

// Selected objects are only forgotten, never touched: they may be gone already.
BOOL CDC::DeleteDC()
{
    if (!m_bMemory)
        return FALSE;
    ResetState();
    m_bMemory = false;
    return TRUE;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // A null result means the selection was refused and the old pen stays; otherwise the caller
    // gets the old pen back to restore later.
    if (!IsDrawable() || !pPen || !pPen->IsCreated())
        return nullptr;
    return std::exchange(m_pPen, pPen);
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!IsDrawable() || !pBrush || !pBrush->IsCreated())
        return nullptr;
    return std::exchange(m_pBrush, pBrush);
}

// Only a memory DC holds a bitmap.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (!m_bMemory || !pBitmap || !pBitmap->IsCreated())
        return nullptr;
    return std::exchange(m_pBitmap, pBitmap);
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return std::exchange(m_crBk, crColor & 0x00FFFFFF);
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    return std::exchange(m_crText, crColor & 0x00FFFFFF);
}

// Returns the previous mode, or 0 for a mode that does not exist.
int CDC::SetBkMode(int nBkMode)
{
    if (nBkMode != OPAQUE && nBkMode != TRANSPARENT)
        return 0;
    return std::exchange(m_nBkMode, nBkMode);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!m_bMemory)
        return FALSE;
    // Corners may come in any order: (10, 8, 2, 3) is drawn as (2, 3, 10, 8).
    m_pBitmap->Drawing().Rectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                                   PixelOf(m_pBrush->GetColor()), PixelOf(m_pPen->GetColor()));
    return TRUE;
}

CRect CDC::GetTextRect(int x, int y, const CString& str) const
{
    const TextMask* pMask = FindTextMask(str.str());
    if (!pMask)
        return CRect(x, y, x, y);
    return CRect(x, y, x + pMask->advance, y + pMask->lineHeight);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    if (!m_bMemory)
        return FALSE;
    const TextMask* pMask = FindTextMask(str.str());
    if (!pMask)
        return FALSE;
    DeferredCanvas& canvas = m_pBitmap->Drawing();
    // The box must be queued before the glyphs or it would cover them. Adding in 64 bits keeps a
    // large x or y from overflowing.
    if (m_nBkMode == OPAQUE)
        canvas.Fill(x, y, std::int64_t(x) + pMask->advance, std::int64_t(y) + pMask->lineHeight, PixelOf(m_crBk));
    // Glyphs may overhang the box: with left = -1 and x = 10, the mask starts at column 9.
    canvas.Mask(std::int64_t(x) + pMask->left, y, pMask->coverage.data(), pMask->width, pMask->lineHeight,
                PixelOf(m_crText), pMask->scalable);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    if (dwRop != SRCCOPY || !pSrcDC || !pSrcDC->m_bMemory || nWidth < 0 || nHeight < 0)
        return FALSE;
    // Catches a bitmap that was deleted while still selected in the source.
    if (!pSrcDC->m_pBitmap->IsCreated())
        return FALSE;
    if (m_pWindowSurface) {
        if (nWidth == 0 || nHeight == 0)
            return TRUE;
        PutOnWindow(x, y, nWidth, nHeight, *pSrcDC->m_pBitmap, xSrc, ySrc);
        ++m_nWindowTransfers;
        return TRUE;
    }
    if (!m_bMemory)
        return FALSE;
    m_pBitmap->CopyFrom(x, y, nWidth, nHeight, *pSrcDC->m_pBitmap, xSrc, ySrc);
    return TRUE;
}

// The picture is drawn straight into the window's pixels, and the part that
// changed is shown in one request. A window of no size shows nothing.
void CDC::PutOnWindow(int x, int y, int nWidth, int nHeight, const CBitmap& source, int xSrc, int ySrc)
{
    CopyRect copy{x, y, nWidth, nHeight, xSrc, ySrc};
    // Tried first because the surface can then draw the queued operations itself; it is refused
    // when nothing is queued or the queue was already copied out.
    if (source.HandOverTo(*m_pWindowSurface, copy))
        return;
    const PixelCanvas target = m_pWindowSurface->Pixels();
    if (!target.bits)
        return;
    // CopyInto trims copy in place, so Present names just the part written.
    if (source.CopyInto(target, copy))
        m_pWindowSurface->Present(int(copy.x), int(copy.y), int(copy.w), int(copy.h));
}

COLORREF CDC::GetPixel(int x, int y) const
{
    return m_bMemory ? m_pBitmap->GetPixel(x, y) : 0;
}

CPaintDC::CPaintDC(CWnd* pWnd)
{
    WindowSurface* surface = pWnd ? CWndPrivate::Surface(*pWnd) : nullptr;
    // If painting cannot begin, the surface stays unset and BitBlt returns FALSE.
    if (surface && surface->BeginPaint())
        m_pWindowSurface = surface;
}

CPaintDC::~CPaintDC()
{
    // Pairs with a BeginPaint that succeeded.
    if (m_pWindowSurface)
        m_pWindowSurface->EndPaint();
    m_pWindowSurface = nullptr;
}
