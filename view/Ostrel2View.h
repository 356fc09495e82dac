/*
 * Keeps the state that the message handlers, board commands and drawing code share. Timer ticks
 * write the history; a paint first reads the cursor's column and value from it, then draws from
 * these members. Disconnecting or losing the port clears both flags and stops the timer before the
 * link closes.
 */
#pragma once
// The application's one view: the history of the last 640 Samples, the
// connection state, the sampling cycle, the graph and the board commands.
#include "framework/core/String.h"
#include "framework/docview/View.h"
#include "framework/gdi/DC.h"
#include "framework/gdi/Gdi.h"
#include "link/SerialLink.h"
#include "view/PlotLook.h"

constexpr COLORREF ColourRef(plot::Colour colour) { return RGB(colour.red, colour.green, colour.blue); }

class COstrel2View : public CView {
public:
    COstrel2View();
    DECLARE_DYNCREATE(COstrel2View)
public:
    ~COstrel2View() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;

    // One sample per plot column, so an index into the history is also an x coordinate, 0 to 639.
    static constexpr int kHistoryLength = plot::kColumns;

    CBrush m_brushBlack;
    CBrush* m_pOldBrush = nullptr;
    CPen m_penGrid;
    // Saved by DrawGrid and selected back by OnDraw once the crosshair is drawn.
    CPen* m_pOldPen = nullptr;
    CPen m_penTrace;
    CPen m_penCursor;
    // Oldest sample first, newest at index 639.
    BYTE SampleHistory[kHistoryLength];
    BYTE m_nCursorValue;
    // Scratch text, formatted anew for the value line and then the channel line.
    CString m_strText;
    int m_nCursorX;
    int m_nChannel;
    int m_nPort;  // the COM number connected to, as the user chose it
    BOOL m_bSampling;
    BOOL m_bConnected;
    CSerialLink m_link;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);
    void OnStartSampling();
    void OnPauseSampling();
    void OnUpdateStartSampling(CCmdUI* pCmdUI);
    void OnUpdatePauseSampling(CCmdUI* pCmdUI);
    void OnConnect();
    void OnDisconnect();
    void OnUpdateConnect(CCmdUI* pCmdUI);
    void OnUpdateDisconnect(CCmdUI* pCmdUI);
    void OnChannel0();
    void OnChannel1();
    void OnChannel2();
    void OnChannel3();
    void OnChannel4();
    void OnChannel5();
    void OnChannel6();
    void OnChannel7();

private:
    void SelectBoardChannel(int channel);
    // True when the port was lost and the connection has been closed.
    bool LeaveIfPortLost();
    void StopSamplingTimer();
    void ReadCursorColumn();
    void DrawBackground(CDC& dc);
    void DrawGrid(CDC& dc);
    void DrawTrace(CDC& dc);
    void DrawCrosshair(CDC& dc);
    void DrawTextLines(CDC& dc);

    DECLARE_MESSAGE_MAP()
};
