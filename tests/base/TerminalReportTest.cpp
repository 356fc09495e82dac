// Lines to the user's terminal: the program's name, the text made safe, and
// once-only lines said once.
#include "base/TerminalReport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the report with standard error captured and returns all that was written, line ends
// included.
std::string Said(const std::function<void()>& report)
{
    ::testing::internal::CaptureStderr();
    report();
    return ::testing::internal::GetCapturedStderr();
}

TEST(TerminalReport, EachLineNamesTheProgramAndShowsNoControlBytes)
{
    EXPECT_EQ(Said([] { Report("cannot open port COM2: /tmp/a\nb\x1b[2J"); }),
              "ostrel2: cannot open port COM2: /tmp/a\\nb\\x1b[2J\n");
    // The name is shared by the whole process, so it is set back at the end; the other test
    // expects "ostrel2".
    SetReportingProgram("zorvik-sim");
    EXPECT_EQ(Said([] { Report("poll: Bad file descriptor"); }), "zorvik-sim: poll: Bad file descriptor\n");
    SetReportingProgram("ostrel2");
}

TEST(TerminalReport, OnceOnlyLinesAreSaidOnceAndOthersEveryTime)
{
    // All five calls share one capture, so the order of the lines is checked too.
    const std::string told = Said([] {
        ReportOnce("no COM number is free for /dev/serial/by-id/usb-X");
        ReportOnce("no COM number is free for /dev/serial/by-id/usb-Y");
        ReportOnce("no COM number is free for /dev/serial/by-id/usb-X");
        Report("cannot open port COM1: no entry COM1 in /tmp/ports");
        Report("cannot open port COM1: no entry COM1 in /tmp/ports");
    });
    // Five calls give four lines: the second usb-X is dropped, usb-Y is a different text and is
    // said, and the two equal Report() calls both appear.
    EXPECT_EQ(told, "ostrel2: no COM number is free for /dev/serial/by-id/usb-X\n"
                    "ostrel2: no COM number is free for /dev/serial/by-id/usb-Y\n"
                    "ostrel2: cannot open port COM1: no entry COM1 in /tmp/ports\n"
                    "ostrel2: cannot open port COM1: no entry COM1 in /tmp/ports\n");
}

}  // namespace
