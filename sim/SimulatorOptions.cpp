/*
 * Turns the command line into SimulatorOptions and holds the usage and help texts. OptionParser
 * walks the words from left to right, and an option that needs a value takes the next word. The
 * walk ends at the first error, which leaves its message in the error string. Rules that involve
 * several options are checked after the walk, so their order on the line is free. When parsing
 * fails the options may be half filled, so callers should use them only on success.
 */
#include "SimulatorOptions.h"

#include <charconv>
#include <climits>

namespace {

// The whole text must be a number: "12x" stops before the end, " 12" and "+12" do not start as
// one, "-5" is negative, and a value too large for int reports an error. On failure value keeps
// what it had.
bool ParseCount(const std::string& text, int maximum, int& value)
{
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, parsed);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || parsed < 0 || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

// Holds references to the caller's objects, so it must not outlive the call that made it.
struct OptionParser {
    const std::vector<std::string>& args;
    SimulatorOptions& options;
    std::string& error;
    std::size_t index = 0;
    int identityModes = 0;

    bool TakeValue(const std::string& name, std::string& value)
    {
        if (index + 1 >= args.size()) {
            error = "option " + name + " needs a value";
            return false;
        }
        // Moving index on makes the loop in Run skip the value. The word is taken whatever it
        // looks like: "--link --log" makes "--log" the path.
        value = args[++index];
        return true;
    }

    bool TakeCount(const std::string& name, int maximum, int& value)
    {
        std::string text;
        if (!TakeValue(name, text))
            return false;
        if (!ParseCount(text, maximum, value)) {
            error = "option " + name + " needs a whole number from 0 to " + std::to_string(maximum) + ", not '" + text +
                    "'";
            return false;
        }
        return true;
    }

    // Counts uses instead of comparing modes, so Run refuses "--silent --silent" as well.
    void SetIdentity(IdentityMode mode)
    {
        options.identity = mode;
        ++identityModes;
    }

    // Compares whole words, so "--baud=9600" is unknown and the value has to be a word of its own.
    // If an option with a value is repeated, the last one wins.
    bool ParseOne(const std::string& arg)
    {
        if (arg == "--link")
            return TakeValue(arg, options.linkPath);
        if (arg == "--log")
            return TakeValue(arg, options.logPath);
        if (arg == "--baud")
            return TakeCount(arg, 4000000, options.baud);
        if (arg == "--late")
            return TakeCount(arg, 60000, options.lateMs);
        if (arg == "--latency")
            return TakeCount(arg, 60000, options.latencyMs);
        // A negative number, which BoardSimulator reads as no limit, cannot be given here, because
        // ParseCount refuses it.
        if (arg == "--hangup-after")
            return TakeCount(arg, INT_MAX, options.hangupAfter);
        if (arg == "--extra") {
            // The mode is counted before its number is read, so --extra conflicts with the other
            // identity options like any of them.
            SetIdentity(IdentityMode::Extra);
            return TakeCount(arg, 100000, options.extraBytes);
        }
        if (arg == "--kernel-defaults") {
            options.kernelDefaults = true;
            return true;
        }
        if (arg == "--stop-reading") {
            options.stopReading = true;
            return true;
        }
        // The conditional yields one of the two members itself, so a single assignment serves both
        // options.
        if (arg == "--help" || arg == "--version") {
            (arg == "--help" ? options.help : options.version) = true;
            return true;
        }
        if (arg == "--flood") {
            options.flood = true;
            return true;
        }
        if (arg == "--silent") {
            SetIdentity(IdentityMode::Silent);
            return true;
        }
        if (arg == "--wrong-case") {
            SetIdentity(IdentityMode::WrongCase);
            return true;
        }
        if (arg == "--no-zero") {
            SetIdentity(IdentityMode::NoZero);
            return true;
        }
        if (arg == "--partial") {
            SetIdentity(IdentityMode::Partial);
            return true;
        }
        error = "unknown option '" + arg + "'";
        return false;
    }

    bool Run()
    {
        // index is a member, not a local variable, because TakeValue advances it too.
        for (index = 0; index < args.size(); ++index) {
            if (!ParseOne(args[index]))
                return false;
        }
        // Comes before the checks below, so --help works without --link. A word that ParseOne
        // refuses has already ended the walk by then.
        if (options.help || options.version)
            return true;  // answered alone, whatever else the line holds
        if (identityModes > 1) {
            error = "give at most one of --silent, --wrong-case, --no-zero, --partial, --extra";
            return false;
        }
        if (options.linkPath.empty()) {
            error = "--link PATH is required";
            return false;
        }
        return true;
    }
};

}  // namespace

bool ParseSimulatorOptions(const std::vector<std::string>& args, SimulatorOptions& options, std::string& error)
{
    // Starts from the defaults, so nothing from an earlier parse is carried over into an object
    // used again.
    options = SimulatorOptions{};
    error.clear();
    return OptionParser{args, options, error}.Run();
}

// A new option needs a branch in ParseOne, a place here and a line in SimulatorHelp; nothing ties
// the three together.
std::string SimulatorUsage()
{
    return "usage: zorvik-sim --link PATH [--baud N] [--log FILE] [--kernel-defaults]\n"
           "                  [--silent | --wrong-case | --no-zero | --partial | --extra N]\n"
           "                  [--late MS] [--latency MS] [--stop-reading] [--hangup-after N] [--flood]\n";
}

// Starts with the usage text, whose closing newline puts the description on a line of its own.
// --help and --version are listed only here. The default baud is written out by hand, so it must
// be changed together with the one in the options.
std::string SimulatorHelp()
{
    return SimulatorUsage() +
           "A simulated Zorvik board on a pseudo-terminal, linked at PATH.\n"
           "\n"
           "  --link PATH        the symbolic link to make to the pseudo-terminal\n"
           "  --baud N           release answers at 10 bit times a byte (default 19200; 0: at once)\n"
           "  --log FILE         record every byte received, with its time\n"
           "  --kernel-defaults  leave the line as the kernel sets up a new terminal\n"
           "  --silent           never answer\n"
           "  --wrong-case       answer \"zorvik\"\n"
           "  --no-zero          answer the name without its closing zero byte\n"
           "  --partial          answer \"Zor\"\n"
           "  --extra N          send N more bytes after the name\n"
           "  --late MS          send every answer MS milliseconds late\n"
           "  --latency MS       hand on what is due together every MS milliseconds,\n"
           "                     as a USB serial adapter's latency timer does\n"
           "  --stop-reading     stop reading the line\n"
           "  --hangup-after N   hang up after N samples\n"
           "  --flood            send unrequested bytes at full line speed\n"
           "  --help             display this help and exit\n"
           "  --version          output version information and exit\n";
}
