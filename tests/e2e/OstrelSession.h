#pragma once

#include "ChildProcess.h"
#include "GraphPicture.h"
#include "TempFolder.h"
#include "Desktop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Who the program runs as; the default is the test's own user.
struct RunAs {
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
    // Copies that user can reach, where the build folder is private; empty: the built ones.
    std::string program;
    std::string leakSuppressions;
};

// Root opens any device, so a test of a refused permission runs the program
// as "nobody". The build folder may be private to the test's user, so nobody
// runs copies of the program and its leak list, put in folder (made
// searchable for it). false when there is no such user or no copy.
bool RunAsNobody(const std::string& folder, RunAs& user);

// The built ostrel2, started as a user starts it (no arguments, its own
// HOME) on a port folder, and used as a user uses it: by keyboard through
// its menus and with the mouse over the graph, looking at the screen.
class COstrelSession {
public:
    // scale: the screen's, which the program is told to use; 0 for one that
    // is no whole number, where Start waits for the window alone and Look,
    // LookUntil and PointAt do not serve.
    COstrelSession(const CDesktop& desktop, int scale = 1);
    ~COstrelSession();
    COstrelSession(const COstrelSession&) = delete;
    COstrelSession& operator=(const COstrelSession&) = delete;

    // Starts the program, with arguments after its name if given, and waits
    // for its window and its first painted graph. An empty portFolder leaves
    // the program its default one, in its home.
    ::testing::AssertionResult Start(const std::string& portFolder, RunAs user = {},
                                     const std::vector<std::string>& arguments = {});
    // Runs the program with options (as --ports) in the same setting, to its
    // end; its exit status, with its standard output in output.
    int RunToEnd(const std::vector<std::string>& options, const std::string& portFolder, std::string& output) const;
    // The folder that stands for /dev for the program (OSTREL2_DEVICES).
    void UseDevices(const std::string& folder) { m_devices = folder; }
    const std::string& Home() const { return m_home.path(); }

    // The commands, each through the menu bar as the keyboard reaches it.
    // port: the COM number chosen in the dialog, which offers COM1 first.
    ::testing::AssertionResult OpenConnectDialogAndAccept(int port = 1);
    ::testing::AssertionResult Connect(int port = 1);  // dialog accepted, success box dismissed
    ::testing::AssertionResult DismissMessageBox(int timeoutMs = 5000);
    ::testing::AssertionResult StartSampling();
    ::testing::AssertionResult PauseSampling();
    ::testing::AssertionResult ChooseChannel(int channel);
    ::testing::AssertionResult Disconnect();
    ::testing::AssertionResult Exit();
    // Help > About, left open; closed again by Enter.
    ::testing::AssertionResult OpenAboutBox();
    ::testing::AssertionResult CloseAboutBox();

    // True when a menu of the program opens within a second of Alt+C, which
    // is then closed again.
    ::testing::AssertionResult MenuOpensPromptly();
    // Presses Alt+C and waits up to limitMs for the menu; the time it took, or
    // nullopt. The menu is closed again either way.
    std::optional<int> MillisecondsUntilMenuOpens(int limitMs);
    bool MessageBoxShown(int timeoutMs) const;

    // The screen's scale changed to scale while the program runs: waits, as
    // Start does, for the graph at that scale.
    ::testing::AssertionResult Rescale(int scale);

    // The mouse over column x of the view at row y.
    bool PointAt(int x, int y);
    std::optional<CGraphPicture> Look() const;
    // Keeps the screen as the last look saw it in a file, to explain a failure.
    bool SaveLastLook(const std::string& path) const;
    // For a test that failed: the last screen it looked at beside the build's
    // test output, named after the test, and the program's output on stderr.
    void LeaveEvidenceOfFailedTest() const;
    // Polls the screen until the condition holds on a picture or the time is up.
    template <typename Condition>
    std::optional<CGraphPicture> LookUntil(Condition condition, int timeoutMs) const;

    CChildProcess& process() { return m_process; }
    pid_t pid() const { return m_process.pid(); }
    // The program's XDG_CONFIG_HOME, where its profile lives.
    std::string ConfigFolder() const { return m_home.path() + "/.config"; }
    // What the program printed, to explain a failure.
    std::string Output() const;

private:
    ChildLaunch LaunchFor(const std::string& portFolder, const RunAs& user) const;
    bool PrepareHome(const RunAs& user) const;
    ::testing::AssertionResult CommandKeys(const std::vector<std::string>& keys);
    bool FocusMainWindow() const;
    ::testing::AssertionResult FindGraph();

    const CDesktop& m_desktop;
    TempFolder m_home;
    std::string m_devices;
    CChildProcess m_process;
    WindowId m_mainWindow = 0;
    ScreenPoint m_origin;
    int m_scale;
    mutable std::optional<CScreenshot> m_lastLook;
};

template <typename Condition>
std::optional<CGraphPicture> COstrelSession::LookUntil(Condition condition, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::optional<CGraphPicture> picture;
    do {
        picture = Look();
        if (picture && condition(*picture))
            return picture;
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}
