// CString: printf-style formatting of any length, and texts from the string table.
#include "framework/core/Resources.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The string is made by a function rather than stored, so the formatting runs inside the test body
// and not while the cases are being registered.
struct FormatCase {
    const char* name;
    std::function<CString()> make;
    std::string expected;
};

// googletest finds this by argument type and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class StringFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(StringFormat, GivesWhatPrintfGives)
{
    const CString s = GetParam().make();
    EXPECT_EQ(s.str(), GetParam().expected);
    EXPECT_EQ(s.GetLength(), int(GetParam().expected.size()));
}

// The string starts with other text, so a Format that appended, or did nothing when the result is
// empty, would fail the comparison.
CString Formatted(const char* format, auto... args)
{
    CString s("old contents");
    s.Format(format, args...);
    return s;
}

const std::string kLong(1000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Formats, StringFormat,
    testing::Values(FormatCase{"value", [] { return Formatted("Value = %u", 200u); }, "Value = 200"},
                    FormatCase{"valueZero", [] { return Formatted("Value = %u", 0u); }, "Value = 0"},
                    FormatCase{"channel", [] { return Formatted("Channel - %d", 7); }, "Channel - 7"},
                    FormatCase{"port", [] { return Formatted("COM%d", 15); }, "COM15"},
                    FormatCase{"mixed", [] { return Formatted("%s:%04x:%.2f", "a", 255, 1.5); }, "a:00ff:1.50"},
                    FormatCase{"noArguments", [] { return Formatted("%s", ""); }, ""},
                    FormatCase{"longerThanAnyBuffer", [] { return Formatted("<%s>", kLong.c_str()); },
                               "<" + kLong + ">"},
                    FormatCase{"ofItself",
                               [] {
                                   // The arguments point into the string being written. Format has
                                   // to finish reading them before it replaces the contents, or
                                   // the result would not be "abc-abc".
                                   CString s("abc");
                                   s.Format("%s-%s", s.GetString(), s.GetString());
                                   return s;
                               },
                               "abc-abc"}),
    [](const auto& info) { return std::string(info.param.name); });

class StringTable : public testing::Test {
protected:
    // One entry has text and one is present but empty, so that the tests can tell an empty entry
    // from an absent id.
    void SetUp() override
    {
        m_resources.strings[61446] = "Ostrel2";
        m_resources.strings[61447] = "";
        AfxSetResources(&m_resources);
    }
    // The resources were set to the address of a fixture member, so they are unset before that
    // member is destroyed.
    void TearDown() override { AfxSetResources(nullptr); }

    ResourceSet m_resources;
};

TEST_F(StringTable, LoadStringFindsTheTextById)
{
    CString s;
    EXPECT_TRUE(s.LoadString(61446));
    EXPECT_EQ(s, "Ostrel2");
}

// Both cases return false and also clear the old text; "before" is put back between them so that
// the second call has something to clear.
TEST_F(StringTable, AMissingOrEmptyEntryLoadsNothingAndEmptiesTheString)
{
    CString s("before");
    EXPECT_FALSE(s.LoadString(12345));
    EXPECT_TRUE(s.IsEmpty());
    s = "before";
    EXPECT_FALSE(s.LoadString(61447));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(StringParts, FindAndLeft)
{
    // The newline stands at index 5, so Left(5) ends just before it. A negative count gives an
    // empty string, and one past the end gives the whole string.
    const CString s("COM12\nPort");
    EXPECT_EQ(s.Find('\n'), 5);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Left(5), "COM12");
    EXPECT_EQ(s.Left(0), "");
    EXPECT_EQ(s.Left(-3), "");
    EXPECT_EQ(s.Left(99), s);
    EXPECT_EQ(CString("a") + CString("b"), "ab");
}

}  // namespace
