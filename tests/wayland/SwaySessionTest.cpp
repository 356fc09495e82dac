// The program started on a Wayland session as its user starts it, with no
// platform asked for, on a session without Xwayland and on one with it
// (OSTREL2_SWAY_XWAYLAND=1): a native client, except where the Qt it runs on
// is one of 6.4.0 to 6.4.2, which may abort on Wayland as a menu closes; that
// Qt goes through Xwayland where the session has it, and says why.
#include "SwayFixture.h"

#include <QVersionNumber>

#include <cstdlib>

namespace {

constexpr bool kXwayland = OSTREL2_SWAY_XWAYLAND != 0;
[[maybe_unused]] const bool g_sway = UseSway({1, kXwayland}, "");

bool QtAbortsOnWayland()
{
    const QVersionNumber running = QVersionNumber::fromString(QLatin1String(qVersion()));
    return running >= QVersionNumber(6, 4, 0) && running < QVersionNumber(6, 4, 3);
}

}  // namespace

class SwaySessionTest : public SwayTest {
protected:
    void SetUp() override
    {
        ::setenv("QT_LOGGING_RULES", "ostrel2.surface.info=true", 1);
        SwayTest::SetUp();
    }
    void TearDown() override
    {
        SwayTest::TearDown();
        ::unsetenv("QT_LOGGING_RULES");
    }
};

TEST_F(SwaySessionTest, StartsOnTheSessionsWindowSystemWithoutBeingAskedTo)
{
    const bool throughXwayland = kXwayland && QtAbortsOnWayland();
    ASSERT_TRUE(StartProgram());
    const std::optional<SwayWindow> window = MainWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->shell, throughXwayland ? "xwayland" : "xdg_shell") << "on Qt " << qVersion();
    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000)) << "the program did not end within 5 s of Exit";
    EXPECT_EQ(app().process().exitStatus(), 0) << app().Output();
    const bool saidWhy = app().Output().find("goes through Xwayland: Qt " + std::string(qVersion())) != std::string::npos;
    EXPECT_EQ(saidWhy, throughXwayland) << app().Output();
}
