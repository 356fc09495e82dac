/*
 * Draws a test picture into a memory bitmap, copies it to the screen in one step and keeps the
 * same pixels as an image. The frame number and the two switches decide what is drawn, so a frame
 * can be repeated exactly. The comparison then checks a scaled picture of the screen against the
 * kept image.
 */
#include "SequenceView.h"

#include "framework/gdi/DC.h"

#include <gtest/gtest.h>

void CSequenceView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, client.right, client.bottom);
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    CBrush background(RGB(20, 40, 90));
    CBrush* pOldBrush = memDC.SelectObject(&background);
    memDC.Rectangle(0, 0, client.right, client.bottom);
    CPen pen(PS_SOLID, 1, RGB(32, 255, 64));
    CPen* pOldPen = memDC.SelectObject(&pen);
    if (lineAcross) {
        memDC.MoveTo(frame % client.right, 0);
        memDC.LineTo((frame * 3) % client.right, client.bottom);
    }
    memDC.MoveTo((frame * 7) % client.right, (frame * 5) % client.bottom);
    // A line leaves out its end point, so this draws one pixel: frame 10 in a view of 200 x 100
    // puts it at (70, 50).
    memDC.LineTo((frame * 7) % client.right + 1, (frame * 5) % client.bottom);
    if (frame % 3 == 0)
        memDC.Rectangle(40, 30, 90, 60);
    if (valueText) {
        memDC.SetTextColor(RGB(255, 255, 64));
        memDC.TextOut(12, 90, "Value = 85");
    }
    memDC.SelectObject(pOldPen);
    pDC->BitBlt(0, 0, client.right, client.bottom, &memDC, 0, 0, SRCCOPY);
    picture = QImage(client.right, client.bottom, QImage::Format_RGB32);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            // Read from the memory bitmap, not the screen, so a faulty copy to the screen cannot
            // alter the reference.
            const COLORREF c = memDC.GetPixel(x, y);
            picture.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    ++paints;
    memDC.SelectObject(pOldBrush);
    memDC.SelectObject(pOld);
}

int CountWrongPixels(const QImage& shown, const QImage& picture, int scale, const char* pixelName)
{
    if (shown.size() != picture.size() * scale)
        return -1;
    // At scale 2, screen pixel (5, 3) is compared with view pixel (2, 1), its alpha forced to
    // opaque first. Only the first five differences are reported, but all are counted.
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) | 0xFF000000u) != picture.pixel(x / scale, y / scale) && wrong++ < 5)
                ADD_FAILURE() << pixelName << " (" << x << ", " << y << ")";
    return wrong;
}
