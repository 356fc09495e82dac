#pragma once
// Drawing tools: pens, brushes and bitmaps, each owning one drawing object.
#include "framework/core/AfxTypes.h"
#include "framework/core/Object.h"
#include "framework/raster/DeferredCanvas_p.h"

#include <memory>

class CDC;
class QImage;
class WindowSurface;
struct PixelCanvas;

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    BOOL DeleteObject();
    bool IsCreated() const { return m_bCreated; }

protected:
    virtual void ReleaseObject() {}
    bool m_bCreated = false;
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    COLORREF GetColor() const { return m_crColor; }
    int GetWidth() const { return m_nWidth; }

private:
    int m_nStyle = PS_SOLID;
    int m_nWidth = 1;
    COLORREF m_crColor = RGB(0, 0, 0);
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    BOOL CreateSolidBrush(COLORREF crColor);
    COLORREF GetColor() const { return m_crColor; }

private:
    COLORREF m_crColor = RGB(255, 255, 255);
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap();
    ~CBitmap() override;
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    int Width() const;
    int Height() const;
    // The colour of one pixel, as RGB() makes it; out of range gives 0. For checks and tests.
    COLORREF GetPixel(int x, int y) const;
    // The pixels with all drawing so far done in them; drawing after this call
    // reaches the image by the next call (or any other read of the pixels).
    QImage* GetImage() const;

protected:
    void ReleaseObject() override;

private:
    friend class CDC;
    // The pixels, made writable (unshared) first and with the queued drawing
    // done; empty when not created.
    PixelCanvas Canvas() const;
    // The same without doing the queued drawing: for the drawing itself.
    PixelCanvas CanvasAsItIs() const;
    // Drawing on a memory DC is queued here and done when the pixels are
    // needed. Drawing that was copied out is done in the bitmap before more is
    // queued, so that a bitmap kept and drawn on again is drawn at most twice.
    DeferredCanvas& Drawing()
    {
        if (m_drawing.IsFull() || m_drawing.WasCopiedOut())
            FlushDrawing();
        return m_drawing;
    }
    void FlushDrawing() const;
    // Puts into target what CopyPixels would from the finished pixels, after
    // trimming copy to both; false when nothing of it is left.
    bool CopyInto(const PixelCanvas& target, CopyRect& copy) const;
    // Gives the surface the copy's picture still as drawing operations, for
    // it to draw when it shows the picture; false when the surface will not
    // take it so (then CopyInto its pixels).
    bool HandOverTo(WindowSurface& surface, const CopyRect& copy) const;
    // Copies as CopyPixels does from src's finished pixels.
    void CopyFrom(int x, int y, int nWidth, int nHeight, const CBitmap& src, int xSrc, int ySrc);

    std::unique_ptr<QImage> m_image;
    mutable DeferredCanvas m_drawing;
    // The image's geometry, fixed at creation, kept to spare a lookup per line.
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nStride = 0;
};
