/*
 * Checks how ParseSimulatorOptions turns a list of words into SimulatorOptions, from the defaults
 * through the full set of options to input it must refuse. It returns true and fills the options,
 * or returns false and leaves a message in error. Good command lines are checked field by field;
 * bad ones sit in a table and run through one shared test, which asks for a refusal and some
 * message but not its wording.
 */
#include "SimulatorOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(SimulatorOptions, DefaultsNeedOnlyTheLink)
{
    SimulatorOptions options;
    std::string error;
    ASSERT_TRUE(ParseSimulatorOptions({"--link", "/x/COM1"}, options, error)) << error;
    EXPECT_EQ(options.linkPath, "/x/COM1");
    EXPECT_EQ(options.baud, 19200);
    EXPECT_EQ(options.logPath, "");
    EXPECT_FALSE(options.kernelDefaults);
    EXPECT_EQ(options.identity, IdentityMode::Normal);
    EXPECT_EQ(options.lateMs, 0);
    EXPECT_EQ(options.latencyMs, 0);
    EXPECT_FALSE(options.stopReading);
    // -1 stands for no hang-up, because 0 is a real count: hang up before the first sample.
    EXPECT_EQ(options.hangupAfter, -1);
    EXPECT_FALSE(options.flood);
}

// --extra is the one identity option here, since modes exclude one another; it sets both the mode
// and the count of 12.
TEST(SimulatorOptions, ReadsEveryOption)
{
    SimulatorOptions options;
    std::string error;
    ASSERT_TRUE(ParseSimulatorOptions({"--link", "L", "--baud", "9600", "--log", "F", "--kernel-defaults",
                                       "--extra", "12", "--late", "30", "--latency", "16", "--stop-reading",
                                       "--hangup-after", "4", "--flood"},
                                      options, error))
        << error;
    EXPECT_EQ(options.baud, 9600);
    EXPECT_EQ(options.logPath, "F");
    EXPECT_TRUE(options.kernelDefaults);
    EXPECT_EQ(options.identity, IdentityMode::Extra);
    EXPECT_EQ(options.extraBytes, 12);
    EXPECT_EQ(options.lateMs, 30);
    EXPECT_EQ(options.latencyMs, 16);
    EXPECT_TRUE(options.stopReading);
    EXPECT_EQ(options.hangupAfter, 4);
    EXPECT_TRUE(options.flood);
}

TEST(SimulatorOptions, IdentityFlagsChooseTheMode)
{
    const std::pair<const char*, IdentityMode> table[] = {
        {"--silent", IdentityMode::Silent},
        {"--wrong-case", IdentityMode::WrongCase},
        {"--no-zero", IdentityMode::NoZero},
        {"--partial", IdentityMode::Partial},
    };
    for (const auto& [flag, mode] : table) {
        // Each flag gets fresh options, so a mode left by the previous flag cannot make the check
        // pass.
        SimulatorOptions options;
        std::string error;
        ASSERT_TRUE(ParseSimulatorOptions({"--link", "L", flag}, options, error)) << flag;
        EXPECT_EQ(options.identity, mode) << flag;
    }
}

TEST(SimulatorOptions, HelpAndVersionNeedNoLink)
{
    SimulatorOptions options;
    std::string error;
    // --silent comes first to show that help counts even after another option, and neither line
    // gives a link.
    ASSERT_TRUE(ParseSimulatorOptions({"--silent", "--help"}, options, error)) << error;
    EXPECT_TRUE(options.help);
    // The same options go in again, so help turning false shows that a parse does not keep what an
    // earlier one set.
    ASSERT_TRUE(ParseSimulatorOptions({"--version"}, options, error)) << error;
    EXPECT_TRUE(options.version);
    EXPECT_FALSE(options.help);
}

struct BadCommandLine {
    const char* what;
    std::vector<std::string> args;
};

void PrintTo(const BadCommandLine& c, std::ostream* os) { *os << c.what; }

class SimulatorOptionsRejects : public testing::TestWithParam<BadCommandLine> {};

TEST_P(SimulatorOptionsRejects, WithAMessage)
{
    SimulatorOptions options;
    std::string error;
    EXPECT_FALSE(ParseSimulatorOptions(GetParam().args, options, error));
    EXPECT_FALSE(error.empty());
}

// The cases with --link L are wrong in one point only, so a missing link cannot be what gets them
// refused. In "5ms" the leading 5 is not enough: the whole word must be a number.
INSTANTIATE_TEST_SUITE_P(
    BadInput, SimulatorOptionsRejects,
    testing::Values(BadCommandLine{"no link", {"--baud", "9600"}},
                    BadCommandLine{"link without value", {"--link"}},
                    BadCommandLine{"unknown option", {"--link", "L", "--fast"}},
                    BadCommandLine{"stray word", {"--link", "L", "now"}},
                    BadCommandLine{"baud not a number", {"--link", "L", "--baud", "fast"}},
                    BadCommandLine{"negative baud", {"--link", "L", "--baud", "-1"}},
                    BadCommandLine{"trailing junk", {"--link", "L", "--late", "5ms"}},
                    BadCommandLine{"latency without value", {"--link", "L", "--latency"}},
                    BadCommandLine{"extra without count", {"--link", "L", "--extra"}},
                    BadCommandLine{"two identity modes", {"--link", "L", "--silent", "--partial"}},
                    BadCommandLine{"extra and wrong case", {"--link", "L", "--extra", "2", "--wrong-case"}}),
    [](const testing::TestParamInfo<BadCommandLine>& info) {
        // Test names may not hold spaces, so "no link" becomes "no_link".
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

}  // namespace
