#include "ModalDriver.h"

#include "framework/core/Resources.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/TerminationSignals_p.h"
#include "framework/docview/WinApp.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

constexpr UINT kTemplate = 200;
constexpr int kCloseWaitMs = 1000;

DialogResource OkCancelTemplate()
{
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    DialogResource dlg{"Connect to Zorvik", 0, 0, 160, 60, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION,
                       "MS Sans Serif", 8, {}};
    dlg.items = {
        {DialogItemResource::Kind::PushButton, IDOK, "OK", 100, 10, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        {DialogItemResource::Kind::PushButton, IDCANCEL, "Cancel", 100, 30, 50, 14, kChild | WS_TABSTOP, 0},
    };
    return dlg;
}

// A main window that counts the WM_CLOSEs it gets and stays.
class CCountingMainWnd : public CWnd {
public:
    void OnClose() override { ++m_nCloses; }
    int m_nCloses = 0;
};

class TerminationSignalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_resources.dialogs[kTemplate] = OkCancelTemplate();
        AfxSetResources(&m_resources);
        ASSERT_TRUE(m_main.Create(nullptr, "Main", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, CRect(64, 64, 704, 444),
                                  nullptr, 0));
        m_app.m_pMainWnd = &m_main;
        m_signals = std::make_unique<CTerminationSignals>();
        ASSERT_TRUE(m_signals->IsInstalled());
    }
    void TearDown() override
    {
        m_signals.reset();
        m_app.m_pMainWnd = nullptr;  // this main window going is not the application ending
        AfxSetResources(nullptr);
        EXPECT_EQ(m_driver.HungDialogs(), 0);
    }

    // What a command handler asks on its way back to the event loop, once the
    // signal has come: every request answers at once and none reaches the UI.
    void ExpectLaterRequestsAnsweredAtOnce()
    {
        const std::size_t before = m_driver.Requests().size();
        EXPECT_EQ(AfxMessageBox("Connected with Zorvik", MB_ICONINFORMATION), IDOK);
        EXPECT_EQ(CDialog(kTemplate).DoModal(), IDCANCEL);
        CString fileName;
        EXPECT_FALSE(AfxPromptFileName(fileName, TRUE));
        EXPECT_EQ(m_driver.Requests().size(), before) << "a request reached the hook or the screen";
        EXPECT_EQ(m_main.m_nCloses, 0) << "the main window closed under a running handler";
    }

    void ExpectMainWindowClosedOnceBackInTheLoop()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_main.m_nCloses > 0; }, kCloseWaitMs));
        QTest::qWait(50);
        EXPECT_EQ(m_main.m_nCloses, 1);
    }

    ResourceSet m_resources;
    CWinApp m_app{"Ostrel2"};
    CCountingMainWnd m_main;
    ModalDriver m_driver;
    std::unique_ptr<CTerminationSignals> m_signals;
};

struct ModalCase {
    const char* name;
    int signal;
    std::function<INT_PTR()> open;
    INT_PTR answer;  // what the request gives back once the signal has ended it
};

void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

INT_PTR PromptForFile(BOOL bOpen)
{
    CString fileName;
    return AfxPromptFileName(fileName, bOpen) ? IDOK : IDCANCEL;
}

const ModalCase kModalCases[] = {
    {"DialogOnTerminate", SIGTERM, [] { return CDialog(kTemplate).DoModal(); }, IDCANCEL},
    {"DialogOnInterrupt", SIGINT, [] { return CDialog(kTemplate).DoModal(); }, IDCANCEL},
    {"DialogOnHangUp", SIGHUP, [] { return CDialog(kTemplate).DoModal(); }, IDCANCEL},
    {"MessageBox", SIGTERM, [] { return INT_PTR(AfxMessageBox("Cannot open port ! COM1", MB_ICONERROR)); }, IDOK},
    {"OpenFileDialog", SIGTERM, [] { return PromptForFile(TRUE); }, IDCANCEL},
    {"SaveFileDialog", SIGTERM, [] { return PromptForFile(FALSE); }, IDCANCEL},
};

class TerminationSignalModalTest : public TerminationSignalsTest,
                                   public ::testing::WithParamInterface<ModalCase> {};

TEST_P(TerminationSignalModalTest, EndsTheRunningLoopAsCancelledAndClosesTheMainWindowAfterTheHandler)
{
    const ModalCase& c = GetParam();
    m_driver.Then([&c](QDialog*) { std::raise(c.signal); });

    EXPECT_EQ(c.open(), c.answer);

    ASSERT_EQ(m_driver.Requests().size(), 1u);
    ExpectLaterRequestsAnsweredAtOnce();
    ExpectMainWindowClosedOnceBackInTheLoop();
}

INSTANTIATE_TEST_SUITE_P(Modals, TerminationSignalModalTest, ::testing::ValuesIn(kModalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The file dialog's own question, nested in it, is answered no: nothing is
// replaced on the way out.
TEST_F(TerminationSignalsTest, SaveDialogAskingToReplaceAFileChoosesNothing)
{
    const std::string existing = (std::filesystem::temp_directory_path() / "ostrel2-signal-replace.txt").string();
    std::ofstream(existing) << "keep\n";
    bool bQuestionShown = false;
    m_driver.Then([&](QDialog* dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(fileDialog, nullptr);
        auto* poll = new QTimer(fileDialog);
        QObject::connect(poll, &QTimer::timeout, poll, [&bQuestionShown, poll] {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                bQuestionShown = true;
                poll->stop();
                std::raise(SIGTERM);
            }
        });
        poll->start(10);
        fileDialog->selectFile(QString::fromStdString(existing));
        PressKey(fileDialog, Qt::Key_Return);  // Save asks whether to replace it
    });

    CString fileName(existing);
    EXPECT_FALSE(AfxPromptFileName(fileName, FALSE));

    EXPECT_TRUE(bQuestionShown);
    EXPECT_EQ(fileName, existing.c_str());
    ExpectMainWindowClosedOnceBackInTheLoop();
    std::filesystem::remove(existing);
}

// A handler in a blocking wait (the identify pause) sees the signal before the
// event loop does: what it asks next returns at once.
TEST_F(TerminationSignalsTest, SignalDuringABlockingWaitAnswersTheNextRequestsAtOnce)
{
    std::raise(SIGTERM);  // no event has been processed since

    ExpectLaterRequestsAnsweredAtOnce();
    ExpectMainWindowClosedOnceBackInTheLoop();
}

TEST_F(TerminationSignalsTest, SecondSignalWhileClosingSendsNoSecondClose)
{
    std::raise(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_main.m_nCloses > 0; }, kCloseWaitMs));
    std::raise(SIGINT);
    QTest::qWait(50);
    EXPECT_EQ(m_main.m_nCloses, 1);
}

void NoteSignal(int) {}

// A signal ignored at start (nohup, a background job) stays ignored, and the
// former handling of each signal comes back when the object goes.
TEST(TerminationSignalsHandlingTest, IgnoredSignalStaysIgnoredAndFormerHandlersComeBack)
{
    CWinApp app("Ostrel2");
    CCountingMainWnd main;
    ASSERT_TRUE(main.Create(nullptr, "Main", WS_OVERLAPPED | WS_CAPTION, CRect(0, 0, 100, 100), nullptr, 0));
    app.m_pMainWnd = &main;
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGTERM, NoteSignal);
    {
        CTerminationSignals caught;
        ASSERT_TRUE(caught.IsInstalled());
        std::raise(SIGHUP);
        QTest::qWait(50);
        EXPECT_EQ(main.m_nCloses, 0);
        EXPECT_FALSE(AfxIsClosing());
    }
    struct sigaction hangUp = {}, terminate = {};
    sigaction(SIGHUP, nullptr, &hangUp);
    sigaction(SIGTERM, nullptr, &terminate);
    EXPECT_EQ(hangUp.sa_handler, SIG_IGN);
    EXPECT_EQ(terminate.sa_handler, &NoteSignal);
    std::signal(SIGHUP, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    app.m_pMainWnd = nullptr;
}

}  // namespace
