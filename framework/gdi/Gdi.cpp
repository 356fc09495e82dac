#include "framework/gdi/Gdi.h"

#include "framework/gdi/DC.h"
#include "framework/raster/PixelCanvas_p.h"
#include "framework/windows/WindowSurface_p.h"

#include <QImage>

namespace {

// Larger bitmaps than this are refused rather than risk an allocation that
// takes the process down: 16 times a 4K screen.
constexpr long long kMaxBitmapPixels = 16LL * 3840 * 2160;

}  // namespace

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

CGdiObject::~CGdiObject() = default;

BOOL CGdiObject::DeleteObject()
{
    if (!m_bCreated)
        return FALSE;
    ReleaseObject();
    m_bCreated = false;
    return TRUE;
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}

// Only what the device contexts draw: solid pens one pixel wide (width 0 means one pixel).
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    if (m_bCreated || nPenStyle != PS_SOLID || nWidth < 0 || nWidth > 1)
        return FALSE;
    m_nStyle = nPenStyle;
    m_nWidth = nWidth;
    m_crColor = crColor & 0x00FFFFFF;
    m_bCreated = true;
    return TRUE;
}

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    if (m_bCreated)
        return FALSE;
    m_crColor = crColor & 0x00FFFFFF;
    m_bCreated = true;
    return TRUE;
}

CBitmap::CBitmap() = default;

CBitmap::~CBitmap()
{
    DeleteObject();
}

// Every DC here is 32-bit colour, so any DC (or none, meaning the
// screen) is compatible. The new bitmap starts black.
BOOL CBitmap::CreateCompatibleBitmap(CDC* /*pDC*/, int nWidth, int nHeight)
{
    if (m_bCreated || nWidth <= 0 || nHeight <= 0 || (long long)nWidth * nHeight > kMaxBitmapPixels)
        return FALSE;
    auto image = std::make_unique<QImage>(nWidth, nHeight, QImage::Format_RGB32);
    if (image->isNull())
        return FALSE;
    m_image = std::move(image);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nStride = int(m_image->bytesPerLine() / qsizetype(sizeof(std::uint32_t)));
    m_bCreated = true;
    // Queued, so that a picture that covers the bitmap anyway never writes it.
    m_drawing.Fill(0, 0, nWidth, nHeight, 0xff000000u);
    return TRUE;
}

// What was queued would only be drawn into pixels that are going away.
void CBitmap::ReleaseObject()
{
    m_drawing.Discard();
    m_image.reset();
    m_nWidth = m_nHeight = m_nStride = 0;
}

int CBitmap::Width() const
{
    return m_nWidth;
}

int CBitmap::Height() const
{
    return m_nHeight;
}

PixelCanvas CBitmap::Canvas() const
{
    FlushDrawing();
    return CanvasAsItIs();
}

PixelCanvas CBitmap::CanvasAsItIs() const
{
    PixelCanvas canvas;
    if (!m_image)
        return canvas;
    // bits() copies the pixels first if someone shares the image.
    canvas.bits = reinterpret_cast<std::uint32_t*>(m_image->bits());
    canvas.width = m_nWidth;
    canvas.height = m_nHeight;
    canvas.stride = m_nStride;
    return canvas;
}

void CBitmap::FlushDrawing() const
{
    if (m_drawing.HasPending())
        m_drawing.Flush(CanvasAsItIs());
}

QImage* CBitmap::GetImage() const
{
    FlushDrawing();
    return m_image.get();
}

// A picture drawn and copied once is drawn straight into the copy; the bitmap's
// own pixels follow only if they are asked for.
void CBitmap::CopyFrom(int x, int y, int nWidth, int nHeight, const CBitmap& src, int xSrc, int ySrc)
{
    const PixelCanvas target = Canvas();
    if (&src == this) {
        CopyPixels(target, x, y, nWidth, nHeight, target, xSrc, ySrc);
        return;
    }
    CopyRect copy{x, y, nWidth, nHeight, xSrc, ySrc};
    src.CopyInto(target, copy);
}

bool CBitmap::HandOverTo(WindowSurface& surface, const CopyRect& copy) const
{
    if (!m_image || !m_drawing.HasPending() || m_drawing.WasCopiedOut())
        return false;
    return surface.TakeQueuedPicture(m_drawing, m_nWidth, m_nHeight, copy);
}

bool CBitmap::CopyInto(const PixelCanvas& target, CopyRect& copy) const
{
    const PixelCanvas source = CanvasAsItIs();
    if (!TrimCopy(copy, target, source))
        return false;
    if (!m_drawing.HasPending() || m_drawing.WasCopiedOut())
        CopyPixels(target, copy.x, copy.y, copy.w, copy.h, Canvas(), copy.xSrc, copy.ySrc);
    else
        m_drawing.CopyOut(source, target, copy);
    return true;
}

COLORREF CBitmap::GetPixel(int x, int y) const
{
    FlushDrawing();
    if (!m_image || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    const QRgb pixel = reinterpret_cast<const QRgb*>(m_image->constScanLine(y))[x];
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}
