#pragma once

#include <optional>

// The options that answer on the terminal and open no window: --ports,
// --help and --version. The exit status when the command line asks for one
// of them; std::nullopt leaves the command line to the framework.
std::optional<int> RunConsoleCommand(int argc, char** argv);
