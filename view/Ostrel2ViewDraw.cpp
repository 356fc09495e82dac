// The graph: drawn whole into an off-screen bitmap and copied to the window
// in one transfer, so the repaint after every tick does not flicker.
#include "view/Ostrel2View.h"

#include <algorithm>

namespace {
constexpr int kPlotRight = COstrel2View::kHistoryLength;  // one column per Sample: columns 0..639
constexpr int kPlotBottom = plot::kBottomRow;
constexpr int kBackgroundBottom = 480;  // the black rectangle covers rows 0..479
constexpr int kGridStep = plot::kGridStep;
// The value line sits this far right of the vertical crosshair and below the
// horizontal one; the status lines this far from the left edge.
constexpr int kTextOffset = 8;
constexpr int kConnectionLineTop = plot::kConnectionLineTop;
constexpr int kChannelLineTop = plot::kChannelLineTop;
constexpr COLORREF kTextColour = ColourRef(plot::kText);

int SampleRow(BYTE sample) { return kPlotBottom - sample; }
}  // namespace

void COstrel2View::OnDraw(CDC* pDC)
{
    ReadCursorColumn();

    CRect client;
    GetClientRect(&client);
    const int width = client.right;
    const int height = client.bottom;

    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, width, height);
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    memDC.SetBkColor(ColourRef(plot::kBackground));

    DrawBackground(memDC);
    DrawGrid(memDC);
    DrawTrace(memDC);
    DrawCrosshair(memDC);
    memDC.SelectObject(m_pOldPen);
    DrawTextLines(memDC);

    pDC->BitBlt(0, 0, width, height, &memDC, 0, 0, SRCCOPY);

    memDC.SelectObject(pOldBitmap);
    bitmap.DeleteObject();
    memDC.DeleteDC();
}

// The cursor may be anywhere on the screen; its column is held to the history
// so that nothing outside it is read.
void COstrel2View::ReadCursorColumn()
{
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    m_nCursorX = std::clamp<int>(cursor.x, 0, kHistoryLength - 1);
    m_nCursorValue = SampleHistory[m_nCursorX];
}

void COstrel2View::DrawBackground(CDC& dc)
{
    m_pOldBrush = dc.SelectObject(&m_brushBlack);
    dc.Rectangle(0, 0, kPlotRight, kBackgroundBottom);
    dc.SelectObject(m_pOldBrush);
}

void COstrel2View::DrawGrid(CDC& dc)
{
    m_pOldPen = dc.SelectObject(&m_penGrid);
    for (int y = kGridStep; y <= kPlotBottom; y += kGridStep) {
        dc.MoveTo(0, y);
        dc.LineTo(kPlotRight, y);
    }
    for (int x = kGridStep; x <= kPlotRight; x += kGridStep) {
        dc.MoveTo(x, 0);
        dc.LineTo(x, kPlotBottom);
    }
}

void COstrel2View::DrawTrace(CDC& dc)
{
    dc.SelectObject(&m_penTrace);
    dc.MoveTo(0, SampleRow(SampleHistory[0]));
    for (int i = 1; i < kHistoryLength; ++i)
        dc.LineTo(i, SampleRow(SampleHistory[i]));
}

void COstrel2View::DrawCrosshair(CDC& dc)
{
    dc.SelectObject(&m_penCursor);
    dc.MoveTo(m_nCursorX, 0);
    dc.LineTo(m_nCursorX, kPlotBottom);
    dc.MoveTo(0, SampleRow(m_nCursorValue));
    dc.LineTo(kPlotRight, SampleRow(m_nCursorValue));
}

void COstrel2View::DrawTextLines(CDC& dc)
{
    m_strText.Format("Value = %u", unsigned(m_nCursorValue));
    dc.SetTextColor(kTextColour);
    dc.TextOut(m_nCursorX + kTextOffset, SampleRow(m_nCursorValue) + kTextOffset, m_strText);

    dc.TextOut(kTextOffset, kConnectionLineTop, m_bConnected ? "Connected !" : "Not Connected");

    m_strText.Format("Channel - %d", m_nChannel);
    dc.TextOut(kTextOffset, kChannelLineTop, m_strText);
}
