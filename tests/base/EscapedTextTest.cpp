// Names from outside, shown on a terminal or in a box.
#include "base/EscapedText.h"

#include <gtest/gtest.h>

namespace {

// One case: the bytes that come in and the exact text that must be shown.
struct Escape {
    const char* what;
    // A std::string and not a C string, so that the case with a NUL inside keeps all its three
    // bytes.
    std::string raw;
    std::string shown;
};

class EscapedTextTest : public ::testing::TestWithParam<Escape> {};

TEST_P(EscapedTextTest, ShowsTheNameWithoutLettingItDriveTheTerminal)
{
    EXPECT_EQ(EscapedText(GetParam().raw), GetParam().shown);
}

// Some literals are split, as in "\x9b" "2J", because a hex escape takes every hex digit that
// follows and would swallow the 2. The backslash case keeps output unambiguous: a typed \x1b comes
// out with its backslash doubled, unlike a real escape byte.
INSTANTIATE_TEST_SUITE_P(
    Names, EscapedTextTest,
    ::testing::Values(
        Escape{"plain", "/dev/serial/by-id/usb-FTDI_FT232R-if00", "/dev/serial/by-id/usb-FTDI_FT232R-if00"},
        Escape{"letters beyond ASCII", "usb-Müller_Gerät_\xe2\x82\xac", "usb-Müller_Gerät_\xe2\x82\xac"},
        Escape{"line break forging a line", "a\nCOM2  /x -> /dev/ttyS0: you may open it",
               "a\\nCOM2  /x -> /dev/ttyS0: you may open it"},
        Escape{"screen clear", "x\x1b[2Jy", "x\\x1b[2Jy"},
        Escape{"OSC title ended by BEL", "\x1b]0;owned\a", "\\x1b]0;owned\\a"},
        Escape{"tab, return, delete", "a\tb\rc\x7f", "a\\tb\\rc\\x7f"},
        Escape{"C1 CSI as UTF-8", "x\xc2\x9b" "2J", "x\\xc2\\x9b2J"},
        Escape{"raw C1 byte", "x\x9b" "2J", "x\\x9b2J"},
        Escape{"bytes that are no UTF-8", "\xff\xfe-doc", "\\xff\\xfe-doc"},
        Escape{"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        Escape{"cut-off sequence at the end", "ab\xe2\x82", "ab\\xe2\\x82"},
        Escape{"NUL inside", std::string("a\0b", 3), "a\\x00b"},
        Escape{"backslash", "C:\\x1b", "C:\\\\x1b"}),
    [](const ::testing::TestParamInfo<Escape>& info) {
        // Test names may hold only letters, digits and underscores, so "raw C1 byte" becomes
        // "raw_C1_byte".
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace
