#pragma once

#include <string>
#include <string_view>

// Lines to the user's terminal (standard error, which a program started from
// the desktop's menu has in the journal): "<program>: <text>", with control
// bytes escaped so that no name from outside can drive the terminal or pose
// as a line of its own. Every line that a program of this project says to
// the user goes through here.

// The program named at the start of each line: "ostrel2" unless the program
// says otherwise before its first line.
void SetReportingProgram(std::string name);

// The line as Report writes it, ending in a line break.
std::string ReportLine(std::string_view text);

// Writes the line to standard error at once.
void Report(std::string_view text);

// As Report, but a line said once in this run is not said again: for what a
// program finds anew on every attempt and need hear only once.
void ReportOnce(std::string_view text);
