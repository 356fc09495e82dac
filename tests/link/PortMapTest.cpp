/*
 * Checks how a COM number becomes a device path: first with a ready port folder, then with the
 * folder derived from environment variables, and last from the password database. A changed
 * variable takes effect once PortPlaceFromEnvironment reads it again and a PortPlaceOverride
 * installs the result, so the tests set variables first and the place second. Resolving a port can
 * also create the folder, which several tests check afterwards.
 */
#include "link/PortMap.h"

#include "EnvironmentOverride.h"
#include "PortFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

class PortFolderMap : public ::testing::TestWithParam<int> {
protected:
    PortFolder m_folder;
};

// The result is the path of the entry itself, not the /dev/null it leads to.
TEST_P(PortFolderMap, EntryOfTheFolderIsThePort)
{
    const int port = GetParam();
    ASSERT_TRUE(m_folder.LinkPort(port, "/dev/null"));
    EXPECT_EQ(ResolvePortDevice(port), m_folder.EntryPath(port));
}

TEST_P(PortFolderMap, PortWithoutEntryDoesNotExist)
{
    const int port = GetParam();
    // The other ports' entries must not stand in for the missing one.
    for (int other = 1; other <= 15; ++other) {
        if (other != port) {
            ASSERT_TRUE(m_folder.LinkPort(other, "/dev/null"));
        }
    }
    EXPECT_EQ(ResolvePortDevice(port), "");
}

// The upper end is excluded: ports 1 to 15.
INSTANTIATE_TEST_SUITE_P(EveryPort, PortFolderMap, ::testing::Range(1, 16));

TEST(PortFolderMapLimits, NumbersOutsideOneToFifteenHaveNoDevice)
{
    PortFolder folder;
    for (int port : {-1, 0, 16, 100}) {
        // An entry such as COM0 or COM16 really exists here, so the empty result comes from the
        // number's range and not from a missing entry.
        ASSERT_TRUE(folder.LinkPort(port, "/dev/null"));
        EXPECT_EQ(ResolvePortDevice(port), "") << "COM" << port;
    }
}

// The entry is returned although its target does not exist, so finding out that the device is
// absent is left to whoever opens it.
TEST(PortFolderMapLimits, DanglingEntryIsStillTheUsersChoice)
{
    PortFolder folder;
    ASSERT_TRUE(folder.LinkPort(4, folder.Path() + "/nothing-here"));
    EXPECT_EQ(ResolvePortDevice(4), folder.EntryPath(4));
}

// Without any port folder, on a machine whose devices are a private empty tree.
class NoPortFolder : public ::testing::Test {
protected:
    TempFolder m_home;
    TempFolder m_devices;
    // Members are initialized in the order they are declared: the folders first, then the
    // variables that name them, and m_place last, because it reads those variables.
    EnvironmentOverride m_homeVariable {"HOME", m_home.path()};
    EnvironmentOverride m_configVariable {"XDG_CONFIG_HOME", std::nullopt};
    EnvironmentOverride m_portsVariable {"OSTREL2_PORTS", std::nullopt};
    EnvironmentOverride m_devicesVariable {"OSTREL2_DEVICES", m_devices.path()};
    PortPlaceOverride m_place {PortPlaceFromEnvironment()};
};

TEST_F(NoPortFolder, MachineWithoutSerialDevicesHasNoPortsButGetsItsFolder)
{
    // Runs one past the valid range at both ends. The first valid number resolved is enough reason
    // to make the folder, which is checked after the loop.
    for (int port = 0; port <= 16; ++port)
        EXPECT_EQ(ResolvePortDevice(port), "") << "COM" << port;
    EXPECT_TRUE(std::filesystem::is_directory(m_home.path() + "/.config/ostrel2/ports"));
}

// Missing parent folders are made too, and the default folder under the home is not made beside
// the named one.
TEST_F(NoPortFolder, NamedFolderThatDoesNotExistIsMade)
{
    const std::string named = m_home.path() + "/no-such-folder/ports";
    EnvironmentOverride missing("OSTREL2_PORTS", named);
    // The fixture's place was read before the variable changed, so it has to be read again for the
    // new folder to count.
    const PortPlaceOverride place(PortPlaceFromEnvironment());
    EXPECT_EQ(ResolvePortDevice(3), "");
    EXPECT_TRUE(std::filesystem::is_directory(named));
    EXPECT_FALSE(std::filesystem::exists(m_home.path() + "/.config/ostrel2/ports"));
}

TEST_F(NoPortFolder, FolderInHomeConfigurationIsTheMap)
{
    const std::string folder = m_home.path() + "/.config/ostrel2/ports";
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    // Made by hand, as a user would do it, without the PortFolder helper.
    ASSERT_EQ(symlink("/dev/null", (folder + "/COM12").c_str()), 0);
    EXPECT_EQ(ResolvePortDevice(12), folder + "/COM12");
    EXPECT_EQ(ResolvePortDevice(1), "") << "the folder exists, so COM1 without entry is no port";
}

// The port folder sits with the profile, in the configuration folder the
// desktop names; a relative one names none, as for the profile.
TEST_F(NoPortFolder, ConfigurationFolderTheDesktopNamesHoldsTheMap)
{
    const std::string config = m_home.path() + "/elsewhere";
    // An absolute value is used as it stands, while "relative/config" is ignored and the folder
    // under the home takes its place.
    for (const auto& [named, folder] :
         {std::pair<std::string, std::string>{config, config + "/ostrel2/ports"},
          {"relative/config", m_home.path() + "/.config/ostrel2/ports"}}) {
        // Both overrides last for one round, so the second value does not build on the first.
        EnvironmentOverride variable("XDG_CONFIG_HOME", named);
        const PortPlaceOverride place(PortPlaceFromEnvironment());
        EXPECT_EQ(PortPlaceInUse().folder, folder) << named;
        EXPECT_EQ(ResolvePortDevice(1), "") << named;
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << named;
    }
}

// Both folders exist here, so the choice rests on precedence and not on which one is found.
TEST_F(NoPortFolder, NamedFolderTakesPrecedenceOverHomeConfiguration)
{
    ASSERT_TRUE(std::filesystem::create_directories(m_home.path() + "/.config/ostrel2/ports"));
    PortFolder named;
    EnvironmentOverride variable("OSTREL2_PORTS", named.Path());
    // PortFolder has installed a place of its own; this later one puts the place read from the
    // environment in use, with the fixture's device tree.
    const PortPlaceOverride place(PortPlaceFromEnvironment());
    ASSERT_TRUE(named.LinkPort(2, "/dev/null"));
    EXPECT_EQ(ResolvePortDevice(2), named.EntryPath(2));
}

TEST_F(NoPortFolder, FileStandingWhereTheFolderShouldBeMapsNoPort)
{
    const std::string notAFolder = m_home.path() + "/ports-file";
    // The link leads to something that exists but is no directory, so the folder can neither be
    // used nor made at this path.
    ASSERT_EQ(symlink("/dev/null", notAFolder.c_str()), 0);
    EnvironmentOverride variable("OSTREL2_PORTS", notAFolder);
    const PortPlaceOverride place(PortPlaceFromEnvironment());
    EXPECT_EQ(ResolvePortDevice(1), "");
}

// A program started without HOME (by a service, under env -i) still finds
// the user's own port folder.
TEST(PortFolderWithoutHome, IsInTheHomeThatThePasswordDatabaseNames)
{
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    ASSERT_NE(std::string(user->pw_dir), "");
    const std::string expected = std::string(user->pw_dir) + "/.config/ostrel2/ports";
    // Both variables would take precedence over the home folder, so they have to be unset for the
    // fallback to show.
    EnvironmentOverride ports("OSTREL2_PORTS", std::nullopt);
    EnvironmentOverride config("XDG_CONFIG_HOME", std::nullopt);
    // Unset, empty and relative are treated alike: none of them names a usable home.
    for (const std::optional<std::string>& home :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("relative/home")}) {
        EnvironmentOverride variable("HOME", home);
        // Asks for the path alone. Resolving a port here could create the folder in the real home
        // of whoever runs the tests.
        EXPECT_EQ(PortPlaceFromEnvironment().folder, expected) << "HOME " << (home ? "\"" + *home + "\"" : "unset");
    }
}

} // namespace
