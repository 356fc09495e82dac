#include "framework/gdi/DC.h"

#include "framework/raster/DeferredCanvas_p.h"
#include "framework/gdi/SurfaceText_p.h"
#include "framework/docview/ViewPeer_p.h"
#include "framework/platform/xcb/WindowSurface_p.h"
#include "framework/windows/Wnd.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

std::uint32_t PixelOf(COLORREF c)
{
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           std::uint32_t(GetBValue(c));
}

}  // namespace

IMPLEMENT_DYNAMIC(CDC, CObject)

CDC::CDC()
    : m_stockPen(PS_SOLID, 1, RGB(0, 0, 0)),
      m_stockBrush(RGB(255, 255, 255)),
      m_pPen(&m_stockPen),
      m_pBrush(&m_stockBrush),
      m_pBitmap(&m_stockBitmap)
{
    m_stockBitmap.CreateCompatibleBitmap(nullptr, 1, 1);
}

CDC::~CDC()
{
    DeleteDC();
}

// A surface is usable once it is a memory surface or paints a window.
bool CDC::IsSurface() const
{
    return m_bMemory || m_pWindowPainter;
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
    if (IsSurface())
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
    if (!IsSurface() || !pPen || !pPen->IsCreated())
        return nullptr;
    return std::exchange(m_pPen, pPen);
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!IsSurface() || !pBrush || !pBrush->IsCreated())
        return nullptr;
    return std::exchange(m_pBrush, pBrush);
}

// Only a memory surface holds a bitmap.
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
    m_pBitmap->Drawing().Rectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                                   PixelOf(m_pBrush->GetColor()), PixelOf(m_pPen->GetColor()));
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y)
{
    return std::exchange(m_current, CPoint(x, y));
}

BOOL CDC::LineTo(int x, int y)
{
    if (!m_bMemory)
        return FALSE;
    m_pBitmap->Drawing().Line(m_current.x, m_current.y, x, y, PixelOf(m_pPen->GetColor()));
    m_current = CPoint(x, y);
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
    if (m_nBkMode == OPAQUE)
        canvas.Fill(x, y, std::int64_t(x) + pMask->advance, std::int64_t(y) + pMask->lineHeight, PixelOf(m_crBk));
    canvas.Mask(std::int64_t(x) + pMask->left, y, pMask->coverage.data(), pMask->width, pMask->lineHeight,
                PixelOf(m_crText));
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    if (dwRop != SRCCOPY || !pSrcDC || !pSrcDC->m_bMemory || nWidth < 0 || nHeight < 0)
        return FALSE;
    if (!pSrcDC->m_pBitmap->IsCreated())
        return FALSE;
    const bool bToWindow = m_pSurfacePeer || m_pWindowPainter;
    if (bToWindow && (nWidth == 0 || nHeight == 0))
        return TRUE;
    if (m_pSurfacePeer) {
        PutOnSurface(x, y, nWidth, nHeight, *pSrcDC->m_pBitmap, xSrc, ySrc);
        ++m_nWindowTransfers;
        return TRUE;
    }
    if (m_pWindowPainter) {
        // The whole picture reaches the window in this one call.
        const QImage* source = pSrcDC->m_pBitmap->GetImage();
        m_pWindowPainter->drawImage(QPoint(x, y), *source, QRect(xSrc, ySrc, nWidth, nHeight));
        ++m_nWindowTransfers;
        return TRUE;
    }
    if (!m_bMemory)
        return FALSE;
    m_pBitmap->CopyFrom(x, y, nWidth, nHeight, *pSrcDC->m_pBitmap, xSrc, ySrc);
    return TRUE;
}

// The picture is drawn straight into the window's pixels and put on the screen
// in one request.
void CDC::PutOnSurface(int x, int y, int nWidth, int nHeight, const CBitmap& source, int xSrc, int ySrc)
{
    if (m_pSurfacePeer->width() <= 0 || m_pSurfacePeer->height() <= 0)
        return;  // nothing of the window shows
    WindowSurface* surface = m_pSurfacePeer->Surface();
    const PixelCanvas target = surface->Pixels(m_pSurfacePeer->width(), m_pSurfacePeer->height());
    if (!target.bits) {  // no shared memory to be had at this size: Qt paints from now on
        m_pSurfacePeer->DropSurface();
        return;
    }
    CopyRect copy{x, y, nWidth, nHeight, xSrc, ySrc};
    if (source.CopyInto(target, copy))
        surface->Present(*m_pSurfacePeer, int(copy.x), int(copy.y), int(copy.w), int(copy.h));
}

COLORREF CDC::GetPixel(int x, int y) const
{
    return m_bMemory ? m_pBitmap->GetPixel(x, y) : 0;
}

CPaintDC::CPaintDC(CWnd* pWnd)
{
    QWidget* peer = pWnd ? pWnd->GetPeer() : nullptr;
    if (!peer)
        return;
    if (auto* viewPeer = dynamic_cast<CViewPeer*>(peer); viewPeer && viewPeer->Surface()) {
        m_pSurfacePeer = viewPeer;
        return;
    }
    m_painter = std::make_unique<QPainter>(peer);
    if (!m_painter->isActive()) {
        m_painter.reset();
        return;
    }
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_pWindowPainter = m_painter.get();
}

CPaintDC::~CPaintDC()
{
    m_pWindowPainter = nullptr;
    m_pSurfacePeer = nullptr;
}
