#pragma once

#include <string>
#include <vector>

// How the simulated board answers the identify command.
enum class IdentityMode {
    Normal,     // "Zorvik\0"
    Silent,     // never answers anything at all
    WrongCase,  // "zorvik\0"
    NoZero,     // "Zorvik"
    Partial,    // "Zor"
    Extra,      // "Zorvik\0" followed by extraBytes more bytes
};

struct SimulatorOptions {
    std::string linkPath;
    int baud = 19200;  // 0: no pacing, answers are released at once
    std::string logPath;
    bool kernelDefaults = false;
    IdentityMode identity = IdentityMode::Normal;
    int extraBytes = 0;
    int lateMs = 0;
    int latencyMs = 0;  // bytes due are handed on together every latencyMs; 0: as soon as due
    bool stopReading = false;
    int hangupAfter = -1;  // sample answers before hanging up; -1: never
    bool flood = false;
    bool help = false;     // --help: the usage is all that is asked for
    bool version = false;  // --version
};

// Reads the command line (without the program name). On failure returns false
// and puts a message for the user in `error`.
bool ParseSimulatorOptions(const std::vector<std::string>& args, SimulatorOptions& options, std::string& error);

std::string SimulatorUsage();
// What --help prints: the usage and a line for each option.
std::string SimulatorHelp();
