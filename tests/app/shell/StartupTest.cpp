// Start-up as the user sees it: the one main window, its place, frame and
// caption, the command line, and a profile that cannot be used.
#include "AppShell.h"
#include "FifoWatchdog.h"

#include "framework/DocTemplate.h"
#include "res/Maker.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <sys/stat.h>

namespace {

const std::string kFixedCaption = std::string("Ostrel - For Zorvik - ") + kMakerWebAddress;

// Counts the main windows Qt still knows, hidden ones included, which VisibleTopLevelWindows()
// would not show.
int MainWindowsLeft()
{
    // A window given to deleteLater() stays in the list until its DeferredDelete event is
    // delivered, so these events are sent before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<QMainWindow*>(widget) ? 1 : 0;
    return count;
}

using StartupTest = AppShellTest;

TEST_F(StartupTest, WithoutArgumentsOneFixedWindowAtItsPlaceWithAnEmptyDocument)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Frame(), nullptr);
    QWidget* window = Frame()->GetPeer();
    EXPECT_EQ(VisibleTopLevelWindows(), 1);
    EXPECT_TRUE(window->isVisible());

    RECT outer{};
    Frame()->GetWindowRect(&outer);
    // Left and top 64 with a size of 640 by 380 give right 64 + 640 = 704 and bottom 64 + 380 =
    // 444. The next check asks Qt for the same rectangle as position and size.
    EXPECT_EQ((std::vector<LONG>{outer.left, outer.top, outer.right, outer.bottom}),
              (std::vector<LONG>{64, 64, 704, 444}));
    EXPECT_EQ(window->frameGeometry(), QRect(64, 64, 640, 380));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window cannot be resized";
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // The window style must agree with the Qt flags checked above: neither a sizing frame nor a
    // maximize box.
    EXPECT_EQ(Frame()->GetStyle() & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u);

    QStatusBar* status = Frame()->GetStatusBarPeer();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->isSizeGripEnabled());
    EXPECT_EQ(Frame()->m_wndStatusBar.GetCount(), 1);
    EXPECT_EQ(Pane(), "Ready");

    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->GetTitle(), "Untitled");
    EXPECT_TRUE(Doc()->GetPathName().IsEmpty());
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(static_cast<QMainWindow*>(window)->centralWidget(), View()->GetPeer());
    // A plain start puts no message box or dialog in front of the user.
    EXPECT_TRUE(Requests().empty());
}

// Two writers share the caption: a move puts in the fixed text, and a new document puts in its
// title. The test alternates them to show that the last one wins.
TEST_F(StartupTest, CaptionIsTheFixedTextAfterAMoveAndTheDocumentTitleAfterNew)
{
    ASSERT_TRUE(Start());
    QWidget* window = Frame()->GetPeer();
    auto caption = [this] { return Frame()->GetWindowText().str(); };
    EXPECT_EQ(caption(), "Untitled - Ostrel2") << "the first document's title came after the placement";

    window->move(200, 150);  // the window dragged to a new place
    // The caption may change only once the move event has been handled, so the check waits up to a
    // second for it.
    EXPECT_TRUE(WaitFor([&] { return caption() == kFixedCaption; }, 1000)) << caption();
    EXPECT_EQ(window->windowTitle().toStdString(), kFixedCaption);

    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(caption(), "Untitled - Ostrel2");
    // Lets pending events run, so that a late move event or timer would show itself before the
    // caption is checked again.
    QTest::qWait(20);
    EXPECT_EQ(caption(), "Untitled - Ostrel2") << "nothing but a move brings the fixed text back";

    // A position other than (200, 150), since moving a window to where it already is would bring
    // no move event.
    window->move(210, 160);
    EXPECT_TRUE(WaitFor([&] { return caption() == kFixedCaption; }, 1000)) << caption();
}

TEST_F(StartupTest, AFileThatDoesNotExistIsReportedAndLeavesNoWindow)
{
    const std::string missing = FilePath("no such file.ost");
    // Start() fails here, so the test works with the application object alone; there is no frame,
    // document or view to ask.
    EXPECT_FALSE(Start({missing}));
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].kind, CModalRequest::Kind::MessageBox);
    EXPECT_EQ(Requests()[0].text, "Failed to open document.");
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    // The frame must be gone altogether, not just hidden.
    EXPECT_EQ(MainWindowsLeft(), 0);
    EXPECT_EQ(VisibleTopLevelWindows(), 0);
    auto* pTemplate = static_cast<CSingleDocTemplate*>(app->GetFirstDocTemplate());
    ASSERT_NE(pTemplate, nullptr);
    // The template must not keep the document whose loading failed.
    EXPECT_EQ(pTemplate->GetOnlyDocument(), nullptr);
    Shutdown();
    // Checked after Shutdown(), so that a file created on the way out would be caught as well.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(StartupTest, AFifoOnTheCommandLineIsReportedWithoutWaitingForAWriter)
{
    const std::string fifo = FilePath("readings.fifo");
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does so here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    BOOL started;
    {
        // The watchdog lives just for this block, so it covers Start() and is gone before the
        // results are checked.
        const FifoWatchdog watchdog(fifo, FifoWatchdog::End::Read);
        started = Start({fifo});
        EXPECT_FALSE(watchdog.Fired()) << "start-up waited for a writer";
    }
    EXPECT_FALSE(started);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].kind, CModalRequest::Kind::MessageBox);
    EXPECT_EQ(Requests()[0].text, "Failed to open document.");
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(VisibleTopLevelWindows(), 0);
}

TEST_F(StartupTest, AFileOnTheCommandLineBecomesTheDocument)
{
    const std::string path = FilePath("trace.ost");
    // The file must exist before Start(), which is given its path as the command line.
    ASSERT_TRUE(WriteWholeFile(path, "kept"));
    ASSERT_TRUE(Start({path}));
    ASSERT_NE(Doc(), nullptr);
    // The title is the file name without its folder, while the path name keeps the full path.
    EXPECT_EQ(Doc()->GetTitle(), "trace.ost");
    EXPECT_EQ(Doc()->GetPathName(), path);
    EXPECT_EQ(VisibleTopLevelWindows(), 1);
    EXPECT_TRUE(Requests().empty());
}

// A profile the framework cannot use is passed over; what was in it stays.
struct ProfileCase {
    // Used both as the test's name suffix and in failure messages.
    const char* name;
    std::string content;  // empty: a directory stands where the file should be
};

// Found by GoogleTest when it prints a parameter; the short name stands in for the raw content,
// which may be binary.
void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

// Runs the same start-up check once for each kind of profile listed below.
class UnusableProfile : public AppShellTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(UnusableProfile, DoesNotStopStartUp)
{
    const std::filesystem::path profile(ProfilePath());
    // The profile is put in place before Start(), and its folder has to exist first for either
    // kind.
    std::filesystem::create_directories(profile.parent_path());
    const bool isDirectory = GetParam().content.empty();
    if (isDirectory)
        ASSERT_TRUE(std::filesystem::create_directory(profile));
    else
        ASSERT_TRUE(WriteWholeFile(profile, GetParam().content));

    ASSERT_TRUE(Start());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(VisibleTopLevelWindows(), 1);
    EXPECT_EQ(Pane(), "Ready");
    EXPECT_EQ(Doc()->GetTitle(), "Untitled");
    // Nothing in the garbage may be taken for a recent file, although the text case contains a
    // section and a key that look like one.
    EXPECT_TRUE(app->GetRecentFileList().empty());
    // The program is ended before the profile is looked at, so whatever it writes on exit is
    // covered too.
    Shutdown();

    if (isDirectory) {
        EXPECT_TRUE(std::filesystem::is_directory(profile));
    } else {
        const std::optional<std::string> after = ReadWholeFile(profile);
        ASSERT_TRUE(after.has_value());
        // A search and not a comparison: the program may add text of its own around the old
        // content, but the old content must still be there in one piece.
        EXPECT_NE(after->find(GetParam().content), std::string::npos) << "the profile's content is kept";
    }
}

// Bytes that are the same in every run. The value starts at 11, then 48, and wraps at i = 7, where
// 270 % 256 = 14. As 37 is odd, 256 steps pass through every byte value, NUL and line breaks
// included, and 600 steps show each at least twice.
std::string BinaryGarbage()
{
    std::string bytes;
    for (int i = 0; i < 600; ++i)
        bytes.push_back(char((i * 37 + 11) % 256));
    return bytes;
}

// The last argument names the tests; GoogleTest needs these names to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnusableProfile,
    ::testing::Values(ProfileCase{"Directory", ""},
                      ProfileCase{"TextGarbage", "[[Recent File List\nFile1\n=nothing\n]]]\n;;;\n"},
                      ProfileCase{"BinaryGarbage", BinaryGarbage()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
