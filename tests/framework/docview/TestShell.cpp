/*
 * Supplies a small document, view, frame and application whose command handlers write "who:id" to
 * one shared log, so a test can read which object took a command and in what order. The resources
 * give menus, keys and strings to these commands, and ShellFixture installs them before it opens
 * the first document. The log and the disable flag are global, and each new fixture resets them.
 * Frame, View and Doc start from the application's main window and return null once it is gone.
 * The helpers at the end handle deferred deletions, waiting and reading files.
 */
#include "TestShell.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace testshell {

// Read by CTestView::OnUpdateOne each time the rule for ID_ONE is asked, so a change takes effect
// at the next menu opening or key.
bool g_bDisableOne = false;

// Returned by reference, so callers can clear it as well as read it.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

int CountInLog(const std::string& entry)
{
    return int(std::count(Log().begin(), Log().end(), entry));
}

namespace {
// For example, Note("view", ID_ONE) appends "view:100".
void Note(const char* who, UINT nID)
{
    Log().push_back(std::string(who) + ":" + std::to_string(nID));
}
}  // namespace

// Built on the first call and kept until the program ends, so the pointer handed to
// AfxSetResources stays valid for every fixture.
const ResourceSet& TestResources()
{
    static const ResourceSet set = [] {
        using Kind = MenuItemResource::Kind;
        ResourceSet s;
        MenuResource menu;
        menu.popups.push_back({Kind::Popup, 0, "&Alpha",
                               {{Kind::Item, ID_ONE, "One", {}},
                                {Kind::Item, ID_NO_STRING, "No string", {}},
                                {Kind::Separator, 0, "", {}},
                                {Kind::Item, ID_NO_HANDLER, "Nobody", {}}}});
        menu.popups.push_back({Kind::Popup, 0, "&Beta", {{Kind::Item, ID_BETA, "Beta item", {}}}});
        s.menus[IDR_TEST] = menu;
        // ID_ACCEL_NONE stands in no message map here, which gives the tests keys whose command
        // has no handler.
        s.accelerators[IDR_TEST] = {
            {FVIRTKEY | FCONTROL, 'K', WORD(ID_ONE)},
            {FVIRTKEY | FALT, VK_BACK, WORD(ID_ACCEL_NONE)},
            {FVIRTKEY | FSHIFT, VK_DELETE, WORD(ID_ACCEL_VIEW)},
            {FVIRTKEY | FCONTROL, VK_INSERT, WORD(ID_ACCEL_VIEW)},
            {FVIRTKEY | FSHIFT, VK_INSERT, WORD(ID_ACCEL_VIEW)},
            {FVIRTKEY, VK_F6, WORD(ID_ACCEL_VIEW)},
            {FVIRTKEY | FSHIFT, VK_F6, WORD(ID_ACCEL_NONE)},
            {FVIRTKEY | FCONTROL, 'Q', WORD(ID_APP_EXIT)},
            {FVIRTKEY | FCONTROL, 'N', WORD(ID_FILE_NEW)},
            {FVIRTKEY | FCONTROL, 'O', WORD(ID_FILE_OPEN)},
            {FVIRTKEY | FCONTROL, 'S', WORD(ID_FILE_SAVE)},
        };
        // Seven fields separated by line feeds, some of them empty. The first, "Tester", is the
        // window title that follows the document's name in the caption.
        s.strings[IDR_TEST] = "Tester\n\nTest\n\n\nTest.Document\nTest Document";
        s.strings[AFX_IDS_APP_TITLE] = "TestApp";
        s.strings[AFX_IDS_IDLEMESSAGE] = "Ready";
        // The text before the line feed is the status prompt; a string without one, like the next,
        // is shown whole.
        s.strings[ID_ONE] = "Does the first thing\nOne";
        s.strings[ID_NO_HANDLER] = "Nobody does this";
        s.strings[ID_BETA] = "Beta prompt";
        return s;
    }();
    return set;
}

// The message maps overlap on purpose: ID_ALL is handled by document, view, frame and application,
// ID_DOC_FRAME_APP by all but the view, ID_FRAME_APP by the last two, and ID_APP_ONLY by the
// application. The log entry thus tells which one was reached first.
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_ALL, OnAll)
    ON_COMMAND(ID_DOC_FRAME_APP, OnDocFrameApp)
END_MESSAGE_MAP()
void CTestDoc::OnAll() { Note("doc", ID_ALL); }
void CTestDoc::OnDocFrameApp() { Note("doc", ID_DOC_FRAME_APP); }

IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_ONE, OnOne)
    ON_UPDATE_COMMAND_UI(ID_ONE, OnUpdateOne)
    ON_COMMAND(ID_NO_STRING, OnNoString)
    ON_COMMAND(ID_BETA, OnBeta)
    ON_COMMAND(ID_ACCEL_VIEW, OnAccelView)
    ON_COMMAND(ID_ALL, OnAll)
END_MESSAGE_MAP()
void CTestView::OnDraw(CDC*) { ++m_nDraws; }
void CTestView::OnOne() { Note("view", ID_ONE); }
void CTestView::OnUpdateOne(CCmdUI* pCmdUI)
{
    // Noted before the flag is looked at, so the log shows the question even when the answer is to
    // disable.
    Note("rule", ID_ONE);
    if (g_bDisableOne)
        pCmdUI->Enable(FALSE);
}
void CTestView::OnNoString() { Note("view", ID_NO_STRING); }
void CTestView::OnBeta() { Note("view", ID_BETA); }
void CTestView::OnAccelView() { Note("view", ID_ACCEL_VIEW); }
void CTestView::OnAll() { Note("view", ID_ALL); }

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_ALL, OnAll)
    ON_COMMAND(ID_DOC_FRAME_APP, OnDocFrameApp)
    ON_COMMAND(ID_FRAME_APP, OnFrameApp)
END_MESSAGE_MAP()
int CTestFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base class has to succeed before the status bar is attached; -1 makes the creation of
    // the window fail.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The one separator entry makes the pane at index 0, where prompts and "Ready" appear.
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1))
        return -1;
    return 0;
}
void CTestFrame::OnAll() { Note("frame", ID_ALL); }
void CTestFrame::OnDocFrameApp() { Note("frame", ID_DOC_FRAME_APP); }
void CTestFrame::OnFrameApp() { Note("frame", ID_FRAME_APP); }

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_ALL, OnAll)
    ON_COMMAND(ID_DOC_FRAME_APP, OnDocFrameApp)
    ON_COMMAND(ID_FRAME_APP, OnFrameApp)
    ON_COMMAND(ID_APP_ONLY, OnAppOnly)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()
void CTestApp::OnAll() { Note("app", ID_ALL); }
void CTestApp::OnDocFrameApp() { Note("app", ID_DOC_FRAME_APP); }
void CTestApp::OnFrameApp() { Note("app", ID_FRAME_APP); }
void CTestApp::OnAppOnly() { Note("app", ID_APP_ONLY); }

ShellFixture::ShellFixture()
{
    Log().clear();
    g_bDisableOne = false;
    // Must come before the template and OnFileNew, which need the menus, keys and strings of
    // IDR_TEST.
    AfxSetResources(&TestResources());
    app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                              RUNTIME_CLASS(CTestView)));
    // Creates the document with its frame and view, and so the main window that the accessors
    // below rely on.
    app.OnFileNew();
    if (CWnd* pMain = app.m_pMainWnd) {
        pMain->ShowWindow(SW_SHOW);
        // Tests send keys to the focus widget, so the window is activated and waited for before a
        // test begins.
        pMain->GetPeer()->activateWindow();
        (void)QTest::qWaitForWindowActive(pMain->GetPeer());
    }
}

ShellFixture::~ShellFixture()
{
    // A test may have closed the main window already. The order counts: frame, then documents,
    // then the posted deletions, and the resources last, so they remain in place while windows are
    // still going away.
    if (app.m_pMainWnd)
        app.m_pMainWnd->DestroyWindow();
    app.CloseAllDocuments();
    FlushDeferredDeletes();
    AfxSetResources(nullptr);
}

CTestFrame* ShellFixture::Frame() const
{
    // The cast holds because the template was given CTestFrame as its frame class.
    return static_cast<CTestFrame*>(app.m_pMainWnd);
}

CTestView* ShellFixture::View() const
{
    return Frame() ? static_cast<CTestView*>(Frame()->GetActiveView()) : nullptr;
}

CTestDoc* ShellFixture::Doc() const
{
    return Frame() ? static_cast<CTestDoc*>(Frame()->GetActiveDocument()) : nullptr;
}

void FlushDeferredDeletes()
{
    // The null receiver means all objects. Deletions posted with deleteLater are carried out here
    // at once and do not wait for control to return to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    // Keeps processing events while it waits, so menus can open meanwhile; returns false if the
    // condition does not hold within ms milliseconds.
    return QTest::qWaitFor(done, ms);
}

std::string ReadAll(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file, so a test
    // that must tell them apart has to check that the file exists.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testshell
