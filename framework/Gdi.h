#pragma once
// Drawing tools: pens, brushes and bitmaps, each owning one drawing object.
#include "framework/AfxTypes.h"
#include "framework/Object.h"

#include <memory>

class CDC;
class QImage;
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
    QImage* GetImage() const { return m_image.get(); }

protected:
    void ReleaseObject() override;

private:
    friend class CDC;
    // The pixels to draw on, made writable (unshared) first; empty when not created.
    PixelCanvas Canvas() const;

    std::unique_ptr<QImage> m_image;
    // The image's geometry, fixed at creation, kept to spare a lookup per line.
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nStride = 0;
};
