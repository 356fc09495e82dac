#pragma once
// The graph of the view drawn with QPainter: the drawing benchmark's reference
// picture beside the view's own OnDraw.
#include "framework/core/AfxTypes.h"
#include "view/PlotLook.h"

#include <array>

class QImage;

// The view's client area inside its fixed frame.
constexpr int kClientWidth = plot::kColumns;
constexpr int kClientHeight = 330;
constexpr int kHistoryLength = plot::kColumns;

struct GraphState {
    std::array<BYTE, kHistoryLength> history{};
    int cursorX = 0;
    bool connected = false;
    int channel = 0;
};

// The history a new view holds (the ramp 0..255, 0..255, 0..127).
GraphState InitialGraphState();

// The view's picture drawn with QPainter (no anti-aliasing), copied into window.
void DrawGraphWithQPainter(QImage& window, const GraphState& state);
