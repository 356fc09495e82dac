#pragma once
// A small application of the tests' own: one document template with a test
// document, frame and view, menu and accelerators, and a log of what ran.
#include "framework/Afx.h"

#include <functional>
#include <string>
#include <vector>

namespace testshell {

enum : UINT {
    IDR_TEST = 200,
    ID_ONE = 100,         // menu "&Alpha": handled by the view, with an enabling rule
    ID_NO_STRING = 101,   // menu: handled, no prompt string
    ID_NO_HANDLER = 102,  // menu: nobody handles it
    ID_BETA = 103,        // menu "&Beta"
    ID_ACCEL_NONE = 104,  // accelerator only, no handler
    ID_ACCEL_VIEW = 105,  // accelerator only, handled by the view
    ID_ALL = 300,         // handled by view, document, frame and application
    ID_DOC_FRAME_APP = 301,
    ID_FRAME_APP = 302,
    ID_APP_ONLY = 303,
};

// What ran, in order: "view:100", "rule:100", "doc:300", ...
std::vector<std::string>& Log();
int CountInLog(const std::string& entry);

// The enabling rule of ID_ONE disables it while this is set.
extern bool g_bDisableOne;

const ResourceSet& TestResources();

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    void OnAll();
    void OnDocFrameApp();
    DECLARE_MESSAGE_MAP()
};

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    void OnDraw(CDC* pDC) override;
    void OnOne();
    void OnUpdateOne(CCmdUI* pCmdUI);
    void OnNoString();
    void OnBeta();
    void OnAccelView();
    void OnAll();
    int m_nDraws = 0;
    DECLARE_MESSAGE_MAP()
};

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnAll();
    void OnDocFrameApp();
    void OnFrameApp();
    CStatusBar m_wndStatusBar;
    DECLARE_MESSAGE_MAP()
};

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp(nullptr) {}
    void OnAll();
    void OnDocFrameApp();
    void OnFrameApp();
    void OnAppOnly();
    DECLARE_MESSAGE_MAP()
};

// An application with its template and a new document in a shown frame.
class ShellFixture {
public:
    ShellFixture();
    ~ShellFixture();
    CTestFrame* Frame() const;
    CTestView* View() const;
    CTestDoc* Doc() const;
    QWidget* FramePeer() const { return Frame()->GetPeer(); }

    CTestApp app;
};

// Deletes the widgets whose deletion Qt put off.
void FlushDeferredDeletes();
// Runs the event loop until done() holds or ms have passed; done()'s last answer.
bool WaitFor(const std::function<bool()>& done, int ms);

// The whole file as bytes; empty when it cannot be read.
std::string ReadAll(const std::string& path);

}  // namespace testshell
