/*
 * Plays the user of the program under test: launches it in a private home with a controlled
 * environment, types into its menus and dialogs, moves the mouse and takes pictures of the screen.
 * Start comes before any command, because it finds the main window that the keys go to and the
 * origin and scale by which pointer positions and pictures are converted. Menu commands pass
 * through CommandKeys, which reports only that the keys were typed; their effect has to be seen in
 * a window, a picture or the end of the process. The program's output goes to a log in its home,
 * and the last picture taken is kept, so that a failed test can show both.
 */
#include "OstrelSession.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Window names are patterns. This one accepts a title that starts with the first text or one that
// ends in " - Ostrel2".
constexpr char kMainWindowName[] = "^(Ostrel - For Zorvik|.+ - Ostrel2$)";
// Anchored at both ends, or a main window titled "something - Ostrel2" would pass for a message
// box.
constexpr char kMessageBoxName[] = "^Ostrel2$";
constexpr char kConnectDialogName[] = "^Connect to Zorvik";
constexpr char kAboutBoxName[] = "^About Ostrel";
// A sanitized program beside a compositor that draws in software, on a
// machine running other tests, may take this long to show its first window.
constexpr int kStartTimeoutMs = 30000;
constexpr int kDialogTimeoutMs = 5000;
constexpr int kMenuTimeoutMs = 1000;

using Clock = std::chrono::steady_clock;

// A folder that exists already is accepted, because RunToEnd and Start may both prepare the same
// home. A uid of -1 stands for the test's own user and leaves the owner as it is.
bool MakePrivateFolder(const std::string& path, const RunAs& user)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return user.uid == static_cast<uid_t>(-1) || ::chown(path.c_str(), user.uid, user.gid) == 0;
}

}  // namespace

// user is filled in before the copies are made, so it may be used only when the result is true.
bool RunAsNobody(const std::string& folder, RunAs& user)
{
    const passwd* nobody = ::getpwnam("nobody");
    // Others need search permission on the folder to reach the copies in it.
    if (!nobody || ::chmod(folder.c_str(), 0755) != 0)
        return false;
    user.uid = nobody->pw_uid;
    user.gid = nobody->pw_gid;
    user.program = folder + "/ostrel2";
    user.leakSuppressions = folder + "/lsan.supp";
    namespace fs = std::filesystem;
    std::error_code error;
    // With an error code the copy reports failure instead of throwing. The second copy is tried
    // only after the first succeeded, so the first error is not overwritten.
    fs::copy_file(OSTREL2_PATH, user.program, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::copy_file(OSTREL2_LSAN_SUPPRESSIONS, user.leakSuppressions, fs::copy_options::overwrite_existing, error);
    return !error && ::chmod(user.program.c_str(), 0755) == 0 && ::chmod(user.leakSuppressions.c_str(), 0644) == 0;
}

// Only a reference to the desktop is kept, so it must outlive the session.
COstrelSession::COstrelSession(const CDesktop& desktop, int scale) : m_desktop(desktop), m_scale(scale)
{
}

COstrelSession::~COstrelSession()
{
    // Done before the members are destroyed, while the home folder the program works in still
    // exists.
    m_process.Stop();
}

// The program as its user starts it, in a home of its own, with the test's
// device tree (an empty one unless the test gives one) standing for /dev.
ChildLaunch COstrelSession::LaunchFor(const std::string& portFolder, const RunAs& user) const
{
    const std::string home = m_home.path();
    const std::string program = user.program.empty() ? std::string(OSTREL2_PATH) : user.program;
    const std::string suppressions =
        user.leakSuppressions.empty() ? std::string(OSTREL2_LSAN_SUPPRESSIONS) : user.leakSuppressions;
    const std::string devices = m_devices.empty() ? home + "/no-devices" : m_devices;
    const std::vector<std::string> display = m_desktop.ClientEnvironment();
    // libwayland-client keeps no frame pointers: only a full unwind reaches
    // the Qt frames that the suppressions name.
    const bool wayland = std::any_of(display.begin(), display.end(),
                                     [](const std::string& v) { return v.rfind("WAYLAND_DISPLAY=", 0) == 0; });
    ChildLaunch launch;
    launch.argv = {program};
    // The config and runtime folders named here are the ones PrepareHome makes. Sanitizer options
    // are joined by colons: on Wayland the list reads
    // suppressions=FILE:print_suppressions=0:fast_unwind_on_malloc=0.
    launch.environment = {"OSTREL2_PORTS=" + portFolder, "OSTREL2_DEVICES=" + devices,
                        "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                        "XDG_RUNTIME_DIR=" + home + "/runtime",
                        // What X, D-Bus and Qt keep for the life of a process is no leak of the program's.
                        "LSAN_OPTIONS=suppressions=" + suppressions + ":print_suppressions=0" +
                            (wayland ? ":fast_unwind_on_malloc=0" : ""),
                        "ASAN_OPTIONS=detect_leaks=1"};
    launch.environment.insert(launch.environment.end(), display.begin(), display.end());
    launch.uid = user.uid;
    launch.gid = user.gid;
    return launch;
}

// The home comes first, because mkdir makes one level at a time and the other two lie inside it.
// They are for the owner alone, as a runtime folder has to be.
bool COstrelSession::PrepareHome(const RunAs& user) const
{
    const std::string home = m_home.path();
    return !home.empty() && MakePrivateFolder(home, user) && MakePrivateFolder(home + "/.config", user) &&
           MakePrivateFolder(home + "/runtime", user);
}

// Shares the home with a program that Start has running, so both see the same settings. It runs as
// the test's own user, and -1 means that the home could not be prepared.
int COstrelSession::RunToEnd(const std::vector<std::string>& options, const std::string& portFolder,
                             std::string& output) const
{
    if (!PrepareHome({}))
        return -1;
    ChildLaunch launch = LaunchFor(portFolder, {});
    launch.argv.insert(launch.argv.end(), options.begin(), options.end());
    return RunTool(launch.argv, 10000, &output, launch.environment);
}

::testing::AssertionResult COstrelSession::Start(const std::string& portFolder, RunAs user,
                                                 const std::vector<std::string>& arguments)
{
    if (!PrepareHome(user))
        return ::testing::AssertionFailure() << "cannot prepare a home folder for the program";
    ChildLaunch launch = LaunchFor(portFolder, user);
    launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
    const std::string& program = launch.argv.front();
    // The same path that Output() reads.
    launch.outputFile = m_home.path() + "/output.log";
    if (!m_process.Start(launch))
        return ::testing::AssertionFailure() << "cannot start " << program;

    const std::optional<WindowId> window = m_desktop.WaitForWindow(kMainWindowName, kStartTimeoutMs);
    if (!window)
        return ::testing::AssertionFailure() << "no main window appeared; output:\n" << Output();
    // Set before FindGraph, which asks for this window's geometry.
    m_mainWindow = *window;
    return FindGraph();
}

::testing::AssertionResult COstrelSession::Rescale(int scale)
{
    // The origin is in screen pixels, so it has to be found again at the new scale.
    m_scale = scale;
    return FindGraph();
}

// A compositor may still move the window after its first picture, so the
// view's place counts once two looks in turn agree on it.
::testing::AssertionResult COstrelSession::FindGraph()
{
    // Between whole scales a view pixel has no block of its own to be read by.
    if (m_scale == 0)
        return ::testing::AssertionSuccess();
    const auto deadline = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    std::optional<ScreenPoint> previous;
    do {
        const std::optional<WindowGeometry> geometry = m_desktop.Geometry(m_mainWindow);
        const std::optional<CScreenshot> shot = m_desktop.Capture();
        const std::optional<ScreenPoint> origin =
            geometry && shot ? FindPlotOrigin(*shot, *geometry, m_scale) : std::nullopt;
        // Origins of (10, 40), (10, 44), (10, 44) succeed on the third look. A look that finds no
        // grid clears previous, so the two that agree must follow each other directly.
        if (origin && previous && *origin == *previous) {
            m_origin = *origin;
            return ::testing::AssertionSuccess();
        }
        previous = origin;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < deadline);
    return ::testing::AssertionFailure() << "the window shows no grid of 8-pixel cells";
}

bool COstrelSession::FocusMainWindow() const
{
    return m_desktop.Focus(m_mainWindow);
}

::testing::AssertionResult COstrelSession::CommandKeys(const std::vector<std::string>& keys)
{
    // Checked first, so that a crash is reported with its status and output and not as a failure
    // to type.
    if (!m_process.IsRunning())
        return ::testing::AssertionFailure() << "the program is not running (status "
                                             << m_process.exitStatus() << "); output:\n" << Output();
    // The keys go to whichever window has the focus, so the main window must get it first.
    if (!FocusMainWindow() || !m_desktop.PressKeys(keys))
        return ::testing::AssertionFailure() << "xdotool could not type into the main window";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult COstrelSession::OpenConnectDialogAndAccept(int port)
{
    // Connect is the first item of the Connection menu and enabled while not connected.
    if (auto typed = CommandKeys({"alt+c", "Return"}); !typed)
        return typed;
    const std::optional<WindowId> dialog = m_desktop.WaitForWindow(kConnectDialogName, kDialogTimeoutMs);
    if (!dialog)
        return ::testing::AssertionFailure() << "the connect dialog did not open";
    // OK has the focus first; the port list is two tab stops on, after Cancel.
    std::vector<std::string> keys;
    // Port 3 gives Tab, Tab, Down, Down, Return. Port 1 is already chosen, so Return alone presses
    // OK.
    if (port > 1) {
        keys = {"Tab", "Tab"};
        keys.insert(keys.end(), static_cast<std::size_t>(port - 1), "Down");
    }
    keys.push_back("Return");
    if (!m_desktop.Focus(*dialog) || !m_desktop.PressKeys(keys))
        return ::testing::AssertionFailure() << "cannot type into the connect dialog";
    // Waiting for the dialog to go keeps the next keys from landing in it.
    if (!m_desktop.WaitUntilGone(kConnectDialogName, kDialogTimeoutMs))
        return ::testing::AssertionFailure() << "the connect dialog did not close on Enter";
    return ::testing::AssertionSuccess();
}

bool COstrelSession::MessageBoxShown(int timeoutMs) const
{
    // Only looks: the box stays open until DismissMessageBox.
    return m_desktop.WaitForWindow(kMessageBoxName, timeoutMs).has_value();
}

::testing::AssertionResult COstrelSession::DismissMessageBox(int timeoutMs)
{
    const std::optional<WindowId> box = m_desktop.WaitForWindow(kMessageBoxName, timeoutMs);
    if (!box)
        return ::testing::AssertionFailure() << "no message box \"Ostrel2\" appeared";
    if (!m_desktop.Focus(*box) || !m_desktop.PressKeys({"Return"}))
        return ::testing::AssertionFailure() << "cannot type into the message box";
    if (!m_desktop.WaitUntilGone(kMessageBoxName, kDialogTimeoutMs))
        return ::testing::AssertionFailure() << "the message box did not close on Enter";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult COstrelSession::Connect(int port)
{
    if (auto accepted = OpenConnectDialogAndAccept(port); !accepted)
        return accepted;
    // The box is known by its title alone, so a test looks at the connection line to learn whether
    // the board was reached.
    return DismissMessageBox();
}

// Start and Pause share the first place that is enabled in the Commands menu:
// only one of the two is enabled at a time.
::testing::AssertionResult COstrelSession::StartSampling()
{
    return CommandKeys({"alt+c", "Right", "Right", "Return"});
}

::testing::AssertionResult COstrelSession::PauseSampling()
{
    // The same keys as StartSampling, so this pauses only while sampling runs; otherwise it would
    // start it.
    return CommandKeys({"alt+c", "Right", "Right", "Return"});
}

::testing::AssertionResult COstrelSession::ChooseChannel(int channel)
{
    // Channels count from 0: channel 0 takes the first item, channel 3 needs three Downs. A
    // negative number must not be passed, as the cast would turn it into a huge count.
    std::vector<std::string> keys{"alt+c", "Right"};
    keys.insert(keys.end(), static_cast<std::size_t>(channel), "Down");
    keys.push_back("Return");
    return CommandKeys(keys);
}

// While connected, Connect is disabled and the menu opens on Disconnect.
::testing::AssertionResult COstrelSession::Disconnect()
{
    // Without a connection the same keys would open the connect dialog.
    return CommandKeys({"alt+c", "Return"});
}

::testing::AssertionResult COstrelSession::Exit()
{
    // Returns once the keys are typed; the caller waits for the process to end.
    return CommandKeys({"alt+c", "x"});
}

// About is the one item of the Help menu.
::testing::AssertionResult COstrelSession::OpenAboutBox()
{
    if (auto typed = CommandKeys({"alt+h", "Return"}); !typed)
        return typed;
    if (!m_desktop.WaitForWindow(kAboutBoxName, kDialogTimeoutMs))
        return ::testing::AssertionFailure() << "the About box did not open";
    return ::testing::AssertionSuccess();
}

std::optional<int> COstrelSession::MillisecondsUntilMenuOpens(int limitMs)
{
    // An open menu is a window of its own, so one more window than before means that it has
    // opened. Counting from here also allows for windows that are open already.
    const std::size_t before = m_desktop.VisibleWindowsOf(pid()).size();
    if (!FocusMainWindow())
        return std::nullopt;
    // Taken before the keys are sent, so the result includes the time for typing them.
    const auto asked = Clock::now();
    if (!m_desktop.PressKeys({"alt+c"}))
        return std::nullopt;
    bool opened = false;
    while (!opened && Clock::now() < asked + std::chrono::milliseconds(limitMs))
        opened = m_desktop.VisibleWindowsOf(pid()).size() > before;
    // Measured before the menu is closed, so that closing it does not count.
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
    // Sent even if no menu was seen, to close one that opens late. The second Escape is for the
    // menu bar, which may keep the keyboard after its menu closes.
    m_desktop.PressKeys({"Escape", "Escape"});
    // A menu still on its way out would be counted in the next call's starting number.
    m_desktop.WaitUntilNoneOpenBeyond(pid(), before, limitMs);
    if (!opened)
        return std::nullopt;
    return static_cast<int>(waited);
}

::testing::AssertionResult COstrelSession::MenuOpensPromptly()
{
    if (!m_process.IsRunning())
        return ::testing::AssertionFailure() << "the program is not running";
    if (const std::optional<int> waited = MillisecondsUntilMenuOpens(kMenuTimeoutMs); !waited)
        return ::testing::AssertionFailure() << "no menu opened within " << kMenuTimeoutMs << " ms of Alt+C";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult COstrelSession::CloseAboutBox()
{
    const std::optional<WindowId> box = m_desktop.WaitForWindow(kAboutBoxName, kDialogTimeoutMs);
    if (!box || !m_desktop.Focus(*box) || !m_desktop.PressKeys({"Return"}))
        return ::testing::AssertionFailure() << "cannot type into the About box";
    if (!m_desktop.WaitUntilGone(kAboutBoxName, kDialogTimeoutMs))
        return ::testing::AssertionFailure() << "the About box did not close on Enter";
    return ::testing::AssertionSuccess();
}

bool COstrelSession::PointAt(int x, int y)
{
    // With the origin at (100, 60) and scale 2, view pixel (160, 200) lies at (420, 460), the top
    // left corner of its block.
    return m_desktop.MoveMouse(m_origin.x + x * m_scale, m_origin.y + y * m_scale);
}

std::optional<CGraphPicture> COstrelSession::Look() const
{
    std::optional<CScreenshot> shot = m_desktop.Capture();
    if (!shot)
        return std::nullopt;
    // Copied before the picture takes the screenshot by move. A failed capture returns earlier and
    // leaves the last good look in place.
    m_lastLook = shot;
    return CGraphPicture(std::move(*shot), m_origin, m_scale);
}

bool COstrelSession::SaveLastLook(const std::string& path) const
{
    // False if no look has succeeded yet or the file cannot be written.
    return m_lastLook && m_lastLook->WritePpm(path);
}

std::string COstrelSession::Output() const
{
    // Read anew at each call, so it may be used while the program runs. Without a log file the
    // result is empty.
    std::ifstream log(m_home.path() + "/output.log");
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}

void COstrelSession::LeaveEvidenceOfFailedTest() const
{
    // Null outside a running test, so this must be called before the test is over, as from its
    // tear-down.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Names of parameterized tests contain slashes, which would be taken for folders:
    // "Scales/Grid.Shows/2" becomes "Scales_Grid.Shows_2".
    for (char& c : name)
        c = (c == '/') ? '_' : c;
    const std::string path = name + ".last-screen.ppm";
    if (SaveLastLook(path))
        std::cerr << "last screen of the failed test: " << path << "\n";
    // Printed even when there is no picture to save, as when the program never showed its window.
    std::cerr << "program output:\n" << Output() << "\n";
}
