// The program started on a Wayland session as its user starts it, with no
// platform asked for: a native client, whether the session offers Xwayland
// (OSTREL2_SWAY_XWAYLAND=1) or not.
#include "SwayFixture.h"

namespace {

constexpr bool kXwayland = OSTREL2_SWAY_XWAYLAND != 0;
[[maybe_unused]] const bool g_sway = UseSway({1, kXwayland}, "");

}  // namespace

class SwaySessionTest : public SwayTest {};

TEST_F(SwaySessionTest, StartsAsANativeClientWithoutBeingAskedTo)
{
    ASSERT_TRUE(StartProgram());
    const std::optional<SwayWindow> window = MainWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->shell, "xdg_shell") << "the program reached the session through Xwayland";
    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000)) << "the program did not end within 5 s of Exit";
    EXPECT_EQ(app().process().exitStatus(), 0) << app().Output();
}
