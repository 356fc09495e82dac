#pragma once
// The graph of the view, drawn two ways for the drawing benchmark: through the
// framework's surfaces in the view's own steps, and with QPainter.
#include "framework/DC.h"

#include <array>

class QImage;

// The view's client area inside its fixed frame.
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 330;
constexpr int kHistoryLength = 640;

struct GraphState {
    std::array<BYTE, kHistoryLength> history{};
    int cursorX = 0;
    bool connected = false;
    int channel = 0;
};

// The history a new view holds (the ramp 0..255, 0..255, 0..127).
GraphState InitialGraphState();

// The view's drawing tools, made once, and its draw in the same calls.
class CGraphPicture {
public:
    CGraphPicture();
    void Draw(CDC* pDC, const GraphState& state);

private:
    CBrush m_brushBlack;
    CPen m_penGrid;
    CPen m_penTrace;
    CPen m_penCursor;
    CString m_strText;
};

// The same picture with QPainter (no anti-aliasing), copied into window.
void DrawGraphWithQPainter(QImage& window, const GraphState& state);
