// Times how long a program takes from its start to its window being mapped
// and to the first frame that shows the plot's grid colour, beside a minimal
// X client started and mapped the same way and the reference programs named,
// each timed exactly as the program is, in turn with it. Prints medians, one
// "name value" a line, for scripts to read.
#include "ChildProcess.h"
#include "XScreenWatch.h"
#include "view/PlotLook.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = CXScreenWatch::Clock;

struct ProbeOptions {
    int runs = 5;
    int pollMs = 1;
    int timeoutMs = 15000;
    std::vector<std::vector<std::string>> references;
    std::vector<std::string> program;
};

struct RunTimes {
    double mappedMs = 0;
    double paintedMs = 0;
};

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool ParsePositive(const char* text, int& value)
{
    // The number must fill the whole text: "5x", "", "0" and "-3" are refused, as is a value too
    // large for an int.
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    return error == std::errc() && end == view.data() + view.size() && value > 0;
}

std::optional<ProbeOptions> ParseOptions(int argc, char** argv)
{
    ProbeOptions options;
    int i = 1;
    // Options come in pairs of name and value, so the index moves by two, also after the continue
    // below.
    for (; i < argc && std::string_view(argv[i]) != "--"; i += 2) {
        const std::string_view name(argv[i]);
        // A --reference without a value fails this test, finds no target below and is refused
        // there.
        if (name == "--reference" && i + 1 < argc) {  // "PROGRAM [ARG...]", split at spaces
            std::istringstream words(argv[i + 1]);
            std::vector<std::string>& reference = options.references.emplace_back();
            for (std::string word; words >> word;)
                reference.push_back(word);
            // An argument of nothing but spaces names no program.
            if (reference.empty())
                return std::nullopt;
            continue;
        }
        int* target = name == "--runs" ? &options.runs
                      : name == "--poll-ms" ? &options.pollMs
                      : name == "--timeout-ms" ? &options.timeoutMs
                      : nullptr;
        if (!target || i + 1 >= argc || !ParsePositive(argv[i + 1], *target))
            return std::nullopt;
    }
    // Steps over the "--". For "--runs 3 -- app -x" the loop above stops at index 3 and the
    // program is read from 4. Without a "--" nothing is left to read, and the empty program is
    // refused.
    for (++i; i < argc; ++i)
        options.program.emplace_back(argv[i]);
    if (options.program.empty())
        return std::nullopt;
    return options;
}

// A measured child keeps the probe's output, so its complaints reach the run's log.
ChildLaunch LaunchOf(const std::vector<std::string>& argv)
{
    ChildLaunch launch;
    launch.argv = argv;
    launch.inheritOutput = true;
    return launch;
}

// The reference client: one plain window, mapped, then kept until stopped.
int RunMarkedWindow()
{
    CXScreenWatch watch;
    // The deadline keeps the client from waiting forever for an exposure that does not come.
    if (!watch.Open() || !watch.MapMarkedWindow(Clock::now() + std::chrono::seconds(10)))
        return 1;
    ::pause();
    return 0;
}

// Gives the floor for the other figures: starting a process, connecting to the server and getting
// one window mapped, with no toolkit involved.
std::optional<double> TimeMinimalClient(CXScreenWatch& watch, const ProbeOptions& options)
{
    CChildProcess client;
    std::string error;
    // Taken before the start, so that creating the process is part of the time.
    const auto start = Clock::now();
    // /proc/self/exe is this very binary, so the client is found whatever path or working
    // directory the probe was run with.
    if (!client.Start(LaunchOf({"/proc/self/exe", "--marked-window"}), &error)) {
        std::fprintf(stderr, "first_frame_probe: %s\n", error.c_str());
        return std::nullopt;
    }
    if (!watch.WaitForMapOf(client.pid(), start + std::chrono::milliseconds(options.timeoutMs)))
        return std::nullopt;
    return MillisecondsSince(start);
}

// Serves the program and the references alike, so their figures compare directly. One deadline,
// counted from the start, covers both the mapping and the first frame.
std::optional<RunTimes> TimeProgram(CXScreenWatch& watch, const std::vector<std::string>& argv,
                                    const ProbeOptions& options)
{
    CChildProcess program;
    std::string error;
    const auto start = Clock::now();
    const auto until = start + std::chrono::milliseconds(options.timeoutMs);
    if (!program.Start(LaunchOf(argv), &error)) {
        std::fprintf(stderr, "first_frame_probe: %s\n", error.c_str());
        return std::nullopt;
    }
    const std::optional<Window> window = watch.WaitForMapOf(program.pid(), until);
    if (!window) {
        std::fprintf(stderr, "first_frame_probe: no window was mapped\n");
        return std::nullopt;
    }
    RunTimes times;
    // Read when the map event has been handled, before the first look at the pixels, so the cost
    // of reading them back does not count here.
    times.mappedMs = MillisecondsSince(start);
    // The grid pen's colour is in no other pixel of the screen, and each of
    // the grid's rows crosses the middle column.
    while (!watch.MiddleColumnShows(*window, plot::kGrid.red, plot::kGrid.green, plot::kGrid.blue)) {
        // Checked only after a look that found nothing, so a frame already on screen still counts.
        // A program that has exited ends the wait early instead of using up the timeout.
        if (Clock::now() >= until || !program.IsRunning()) {
            std::fprintf(stderr, "first_frame_probe: %s never painted the grid colour\n", argv[0].c_str());
            return std::nullopt;
        }
        // The pause sets how fine the result is: the frame may have been there for about one poll
        // interval, plus the time of a look, before it is noticed.
        std::this_thread::sleep_for(std::chrono::milliseconds(options.pollMs));
    }
    times.paintedMs = MillisecondsSince(start);
    return times;
}

// Takes a copy because sorting reorders the values. There must be at least one value, which holds
// because the number of runs is checked to be positive. For 10, 12, 20 and 40 the result is (12 +
// 20) / 2 = 16.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the options are parsed, since they know no such name and would refuse it.
    if (argc == 2 && std::string_view(argv[1]) == "--marked-window")
        return RunMarkedWindow();
    const std::optional<ProbeOptions> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: first_frame_probe [--runs N] [--poll-ms N] [--timeout-ms N] "
                             "[--reference 'PROGRAM [ARG...]']... -- PROGRAM [ARG...]\n");
        return 2;
    }
    // Opened once, before the first child starts, and used for all runs, so the subscription to
    // map events is in place each time.
    CXScreenWatch watch;
    if (!watch.Open()) {
        std::fprintf(stderr, "first_frame_probe: cannot open the display\n");
        return 1;
    }
    std::vector<double> minimal, mapped, painted;
    // The outer index is the reference, in the order given, and the inner one the run.
    std::vector<std::vector<double>> referenceMapped(options->references.size()),
        referencePainted(options->references.size());
    // Each round times the minimal client, the references and the program one after the other, so
    // that a slow change in the machine's load touches all of them rather than one series.
    for (int run = 0; run < options->runs; ++run) {
        const std::optional<double> client = TimeMinimalClient(watch, *options);
        for (std::size_t r = 0; r < options->references.size(); ++r) {
            const std::optional<RunTimes> reference = TimeProgram(watch, options->references[r], *options);
            // One failed measurement ends the whole probe with status 1 and no figures, so the
            // medians printed rest on the full number of runs.
            if (!reference)
                return 1;
            referenceMapped[r].push_back(reference->mappedMs);
            referencePainted[r].push_back(reference->paintedMs);
        }
        const std::optional<RunTimes> times = TimeProgram(watch, options->program, *options);
        if (!client || !times)
            return 1;
        minimal.push_back(*client);
        mapped.push_back(times->mappedMs);
        painted.push_back(times->paintedMs);
    }
    // Results are printed only after the last run, so a script reading them does not get a partial
    // set from a failed probe.
    std::printf("runs %d\npoll_ms %d\n", options->runs, options->pollMs);
    std::printf("minimal_client_mapped_ms %.1f\n", Median(minimal));
    std::printf("program_mapped_ms %.1f\n", Median(mapped));
    std::printf("program_first_frame_ms %.1f\n", Median(painted));
    // The first reference as "reference", the next as "reference2" and on.
    for (std::size_t r = 0; r < options->references.size(); ++r) {
        // The index starts at 0, so the second reference, r = 1, becomes "reference2".
        const std::string name = r == 0 ? "reference" : "reference" + std::to_string(r + 1);
        std::printf("%s_mapped_ms %.1f\n", name.c_str(), Median(referenceMapped[r]));
        std::printf("%s_first_frame_ms %.1f\n", name.c_str(), Median(referencePainted[r]));
    }
    return 0;
}
