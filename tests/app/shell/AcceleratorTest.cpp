// Every key of accelerator table 128 pressed on the main window: the file
// commands reach the framework's handlers, the others change nothing.
#include "AppShell.h"
#include "framework/windows/TestSeams_p.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTest>

#include <cstring>

namespace {

// The name becomes the suffix of the generated test name, so gtest needs it unique within its
// table and made of letters, digits and underscores: CtrlN, not Ctrl+N.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase;
// without it a failing parameter would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class AcceleratorTest : public AppShellTest {
protected:
    void SetUp() override
    {
        // The base creates app, which Start() needs. A fatal failure in SetUp makes gtest skip the
        // test body, so the tests may use View() and Doc() without checking them first.
        AppShellTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(View(), nullptr);
        ASSERT_NE(Doc(), nullptr);
    }

    // The frame holds a shortcut for the key, so a press is not simply lost.
    bool IsBound(const KeyCase& c) const
    {
        // One chord made of key and modifiers, such as Ctrl+N; a shortcut with a longer sequence
        // beginning with the same chord does not compare equal.
        const QKeySequence keys(c.modifiers | c.key);
        for (QShortcut* shortcut : Frame()->GetPeer()->findChildren<QShortcut*>()) {
            if (shortcut->key() == keys && shortcut->isEnabled())
                return true;
        }
        return false;
    }
};

// The file commands: the document's title shows what ran.
struct FileCommandCase {
    KeyCase keys;
    std::vector<std::string> dialogTitles;  // the file dialogs asked for, in order
    bool bSave;
    const char* titleAfter;  // the document's title once the dialog is cancelled
};

void PrintTo(const FileCommandCase& c, std::ostream* os) { *os << c.keys.name; }

// AcceleratorTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FileAccelerator : public AcceleratorTest, public ::testing::WithParamInterface<FileCommandCase> {};

TEST_P(FileAccelerator, ReachesItsCommand)
{
    const FileCommandCase& c = GetParam();
    ASSERT_TRUE(IsBound(c.keys));
    // A marker title: Ctrl+N must replace it with "Untitled", while a cancelled Open or Save As
    // must leave it standing.
    Doc()->SetTitle("before");
    // No answer was queued with Then(), so AnswerRequest() cancels each file dialog this key
    // raises and the press returns without blocking.
    Key(c.keys.key, c.keys.modifiers);
    std::vector<std::string> titles;
    for (const Seen& request : Requests()) {
        EXPECT_EQ(request.kind, CModalRequest::Kind::FileDialog);
        EXPECT_EQ(request.bSave, c.bSave);
        EXPECT_EQ(request.filter, "All Files (*.*)");
        titles.push_back(request.caption);
    }
    // For Ctrl+N the loop above has nothing to run over, and this comparison with an empty list is
    // what proves that no dialog was asked for.
    EXPECT_EQ(titles, c.dialogTitles);
    EXPECT_EQ(Doc()->GetTitle(), c.titleAfter);
    EXPECT_TRUE(Frame()->IsWindowVisible());
}

INSTANTIATE_TEST_SUITE_P(Table, FileAccelerator,
                         ::testing::Values(FileCommandCase{{"CtrlN", Qt::Key_N, Qt::ControlModifier}, {}, false,
                                                           "Untitled"},
                                           FileCommandCase{{"CtrlO", Qt::Key_O, Qt::ControlModifier}, {"Open"},
                                                           false, "before"},
                                           FileCommandCase{{"CtrlS", Qt::Key_S, Qt::ControlModifier},
                                                           {"Save As"}, true, "before"}),
                         [](const auto& info) { return std::string(info.param.keys.name); });

// What the user could see or the board could receive, before and after a key.
struct Snapshot {
    std::vector<BYTE> history;
    BOOL connected;
    BOOL sampling;
    int channel;
    bool timerRunning;
    std::string title;
    std::string path;
    std::string caption;
    std::string pane;
    // Defaulted, so a field added above takes part in the comparison without further code.
    bool operator==(const Snapshot&) const = default;
};

class InertAccelerator : public AcceleratorTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    Snapshot Take() const
    {
        const COstrel2View* view = View();
        // Copies the bytes, so that later samples written to the view cannot alter a snapshot
        // already taken.
        return Snapshot{std::vector<BYTE>(std::begin(view->SampleHistory), std::end(view->SampleHistory)),
                        view->m_bConnected,
                        view->m_bSampling,
                        view->m_nChannel,
                        CWndTestSeams::IsTimerRunning(*view, 1),
                        Doc()->GetTitle().str(),
                        Doc()->GetPathName().str(),
                        Frame()->GetWindowText().str(),
                        Pane().str()};
    }
};

TEST_P(InertAccelerator, ChangesNothing)
{
    ASSERT_TRUE(IsBound(GetParam()));
    CWnd* mainWindow = app->m_pMainWnd;
    const Snapshot before = Take();
    Key(GetParam().key, GetParam().modifiers);
    QTest::qWait(20);  // anything the key might have queued
    // Checked before View() and Frame() are used again: had the key closed the main window, the
    // test must stop here rather than dereference a null.
    ASSERT_EQ(app->m_pMainWnd, mainWindow);
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(Frame()->IsWindowVisible());
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(VisibleTopLevelWindows(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, InertAccelerator,
                         ::testing::Values(KeyCase{"CtrlZ", Qt::Key_Z, Qt::ControlModifier},
                                           KeyCase{"CtrlX", Qt::Key_X, Qt::ControlModifier},
                                           KeyCase{"CtrlC", Qt::Key_C, Qt::ControlModifier},
                                           KeyCase{"CtrlV", Qt::Key_V, Qt::ControlModifier},
                                           KeyCase{"AltBackspace", Qt::Key_Backspace, Qt::AltModifier},
                                           KeyCase{"ShiftDelete", Qt::Key_Delete, Qt::ShiftModifier},
                                           KeyCase{"CtrlInsert", Qt::Key_Insert, Qt::ControlModifier},
                                           KeyCase{"ShiftInsert", Qt::Key_Insert, Qt::ShiftModifier},
                                           KeyCase{"F6", Qt::Key_F6, Qt::NoModifier},
                                           KeyCase{"ShiftF6", Qt::Key_F6, Qt::ShiftModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
