#pragma once
// A memory drawing surface with its own bitmap, painted one known colour first,
// and the checks the drawing tests make on its pixels.
#include "framework/gdi/DC.h"

#include <QColor>
#include <QImage>

#include <vector>

// A colour no test draws with: a pixel that still has it was left alone.
constexpr COLORREF kUntouched = RGB(90, 60, 30);

class MemorySurface {
public:
    MemorySurface(int width, int height, COLORREF background = kUntouched)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, width, height);
        bitmap.GetImage()->fill(QColor(GetRValue(background), GetGValue(background), GetBValue(background)));
        m_pOldBitmap = dc.SelectObject(&bitmap);
    }
    ~MemorySurface() { dc.SelectObject(m_pOldBitmap); }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    int Width() const { return bitmap.Width(); }
    int Height() const { return bitmap.Height(); }

    // The points whose colour is (or is not) c, row by row.
    std::vector<CPoint> PixelsOf(COLORREF c, bool bEqual = true) const
    {
        std::vector<CPoint> points;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if ((bitmap.GetPixel(x, y) == c) == bEqual)
                    points.emplace_back(x, y);
        return points;
    }
    std::vector<CPoint> PixelsNotOf(COLORREF c) const { return PixelsOf(c, false); }

    CBitmap bitmap;
    CDC dc;

private:
    CBitmap* m_pOldBitmap = nullptr;
};
