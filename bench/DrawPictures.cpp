#include "bench/DrawPictures.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kPlotBottom = 256;
constexpr int kGridStep = 8;
constexpr COLORREF kGridColour = RGB(16, 128, 32);
constexpr COLORREF kTraceColour = RGB(32, 255, 64);
constexpr COLORREF kCursorColour = RGB(255, 32, 32);
constexpr COLORREF kTextColour = RGB(255, 255, 64);

int SampleRow(BYTE sample) { return kPlotBottom - sample; }

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

GraphState InitialGraphState()
{
    GraphState state;
    for (int i = 0; i < kHistoryLength; ++i)
        state.history[std::size_t(i)] = BYTE(i % 256);
    return state;
}

CGraphPicture::CGraphPicture()
{
    m_brushBlack.CreateSolidBrush(RGB(0, 0, 0));
    m_penGrid.CreatePen(PS_SOLID, 1, kGridColour);
    m_penTrace.CreatePen(PS_SOLID, 1, kTraceColour);
    m_penCursor.CreatePen(PS_SOLID, 1, kCursorColour);
}

void CGraphPicture::Draw(CDC* pDC, const GraphState& state)
{
    const int cursorX = state.cursorX;
    const BYTE cursorValue = state.history[std::size_t(cursorX)];

    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, kClientWidth, kClientHeight);
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    memDC.SetBkColor(RGB(0, 0, 0));

    CBrush* pOldBrush = memDC.SelectObject(&m_brushBlack);
    memDC.Rectangle(0, 0, 640, 480);
    memDC.SelectObject(pOldBrush);

    CPen* pOldPen = memDC.SelectObject(&m_penGrid);
    for (int y = kGridStep; y <= kPlotBottom; y += kGridStep) {
        memDC.MoveTo(0, y);
        memDC.LineTo(640, y);
    }
    for (int x = kGridStep; x <= 640; x += kGridStep) {
        memDC.MoveTo(x, 0);
        memDC.LineTo(x, kPlotBottom);
    }

    memDC.SelectObject(&m_penTrace);
    memDC.MoveTo(0, SampleRow(state.history[0]));
    for (int i = 1; i < kHistoryLength; ++i)
        memDC.LineTo(i, SampleRow(state.history[std::size_t(i)]));

    memDC.SelectObject(&m_penCursor);
    memDC.MoveTo(cursorX, 0);
    memDC.LineTo(cursorX, kPlotBottom);
    memDC.MoveTo(0, SampleRow(cursorValue));
    memDC.LineTo(640, SampleRow(cursorValue));
    memDC.SelectObject(pOldPen);

    m_strText.Format("Value = %u", unsigned(cursorValue));
    memDC.SetTextColor(kTextColour);
    memDC.TextOut(cursorX + 8, 264 - cursorValue, m_strText);
    memDC.TextOut(8, 264, state.connected ? "Connected !" : "Not Connected");
    m_strText.Format("Channel - %d", state.channel);
    memDC.TextOut(8, 280, m_strText);

    pDC->BitBlt(0, 0, kClientWidth, kClientHeight, &memDC, 0, 0, SRCCOPY);

    memDC.SelectObject(pOldBitmap);
    bitmap.DeleteObject();
    memDC.DeleteDC();
}

void DrawGraphWithQPainter(QImage& window, const GraphState& state)
{
    const int cursorX = state.cursorX;
    const BYTE cursorValue = state.history[std::size_t(cursorX)];

    QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.fillRect(0, 0, 640, 480, Qt::black);

    // QPainter's lines include their end point; stop one short to match.
    painter.setPen(ToQColor(kGridColour));
    for (int y = kGridStep; y <= kPlotBottom; y += kGridStep)
        painter.drawLine(0, y, 639, y);
    for (int x = kGridStep; x <= 640; x += kGridStep)
        painter.drawLine(x, 0, x, kPlotBottom - 1);

    painter.setPen(ToQColor(kTraceColour));
    for (int i = 1; i < kHistoryLength; ++i)
        painter.drawLine(i - 1, SampleRow(state.history[std::size_t(i - 1)]), i,
                         SampleRow(state.history[std::size_t(i)]));

    painter.setPen(ToQColor(kCursorColour));
    painter.drawLine(cursorX, 0, cursorX, kPlotBottom - 1);
    painter.drawLine(0, SampleRow(cursorValue), 639, SampleRow(cursorValue));

    QFont font = QGuiApplication::font();
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::black);
    painter.setPen(ToQColor(kTextColour));
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(cursorX + 8, 264 - cursorValue + ascent, QString("Value = %1").arg(cursorValue));
    painter.drawText(8, 264 + ascent, state.connected ? QStringLiteral("Connected !")
                                                      : QStringLiteral("Not Connected"));
    painter.drawText(8, 280 + ascent, QString("Channel - %1").arg(state.channel));
    painter.end();

    QPainter windowPainter(&window);
    windowPainter.setCompositionMode(QPainter::CompositionMode_Source);
    windowPainter.drawImage(0, 0, image);
}
