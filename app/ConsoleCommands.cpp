/*
 * Answers the command-line options that need no window. RequestedCommand reduces the words to one
 * Command, and RunConsoleCommand prints the text or hands over to ListPorts. An empty result tells
 * the caller that nothing was answered here, so that start-up goes on to the window.
 */
#include "app/ConsoleCommands.h"

#include "app/PortListing.h"
#include "res/Maker.h"

#include <iostream>
#include <string_view>

namespace {

constexpr const char* kHelp =
    "Usage: ostrel2 [FILE]\n"
    "  or:  ostrel2 --ports | --help | --version\n"
    "Plots, live, the readings of the ADC on a Zorvik board attached to a serial port.\n"
    "With FILE, opens that file as the (empty) document.\n"
    "\n"
    "      --ports    list COM1 to COM15: the device each leads to, its product name,\n"
    "                 and whether you may open it\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "COMn is the entry COMn of the port folder: $OSTREL2_PORTS if set, else\n"
    "ostrel2/ports/ in $XDG_CONFIG_HOME or ~/.config. Where that folder does not\n"
    "exist, it is made when a port is first resolved: the UARTs ttyS0 to ttyS3 keep\n"
    "COM1 to COM4, and every device under /dev/serial/by-id/ gets the lowest free\n"
    "number, which it keeps.\n"
    "OSTREL2_DEVICES names a folder that stands for /dev.\n";

enum class Command { None, Help, Version, Ports };

// GNU style: the options are looked for among all words up to "--".
Command RequestedCommand(int argc, char** argv)
{
    // The scan ranks the options instead of taking the first: help beats version, and version
    // beats ports, in whatever order they come. With "--ports --version", found goes from Ports to
    // Version; with "--version --ports" it stays Version.
    Command found = Command::None;
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string_view word = argv[i];
        if (word == "--")
            break;
        // Returns at once, so later words cannot change the answer; a --help after "--" is not
        // seen.
        if (word == "--help")
            return Command::Help;
        if (word == "--version")
            found = Command::Version;
        else if (word == "--ports" && found == Command::None)
            found = Command::Ports;
    }
    return found;
}

} // namespace

std::optional<int> RunConsoleCommand(int argc, char** argv)
{
    switch (RequestedCommand(argc, argv)) {
    case Command::None:
        // Words that are not options, such as a FILE, also end here, as do unknown options.
        return std::nullopt;
    case Command::Help:
        std::cout << kHelp;
        return 0;
    case Command::Version:
        std::cout << "ostrel2 (Ostrel2) " << OSTREL2_VERSION << "\n" << kMakerCopyright << "\n"
                  << "License MIT: <https://spdx.org/licenses/MIT.html>.\n"
                  << "This is free software: you are free to change and redistribute it.\n";
        return 0;
    case Command::Ports:
        return ListPorts(std::cout, std::cerr);
    }
    // Each enumerator returns above; this only gives the function a value on its formal last path.
    return std::nullopt;
}
