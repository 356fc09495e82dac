/*
 * Formats and writes the program's messages on standard error. Report and ReportOnce both build
 * their text with ReportLine, which puts the program name in front and escapes the rest. One mutex
 * guards the name and the set of lines already said; it is not held while writing.
 */
#include "base/TerminalReport.h"

#include "base/EscapedText.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace {

std::mutex g_lock;  // the program name and the lines said once

std::string& ProgramName()
{
    // Made on first use, so a report from another file's static initialiser finds it ready.
    static std::string name = "ostrel2";
    return name;
}

std::set<std::string>& SaidOnce()
{
    static std::set<std::string> said;
    return said;
}

void Write(const std::string& line)
{
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

void SetReportingProgram(std::string name)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    ProgramName() = std::move(name);
}

std::string ReportLine(std::string_view text)
{
    std::string program;
    {
        // Held just long enough to copy the name.
        const std::lock_guard<std::mutex> hold(g_lock);
        program = ProgramName();
    }
    return program + ": " + EscapedText(text) + "\n";
}

void Report(std::string_view text)
{
    Write(ReportLine(text));
}

void ReportOnce(std::string_view text)
{
    // Must be built before the lock below is taken: ReportLine locks g_lock too, and a std::mutex
    // cannot be locked twice by one thread.
    const std::string line = ReportLine(text);
    {
        const std::lock_guard<std::mutex> hold(g_lock);
        // Test and insertion are one step under the lock, so of two threads with the same line
        // only one writes it.
        if (!SaidOnce().insert(line).second)
            return;
    }
    Write(line);
}
