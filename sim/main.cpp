// zorvik-sim: a Zorvik board on a pseudo-terminal, for the demo and the tests.
#include "SimulatorOptions.h"
#include "SimulatorRunner.h"
#include "base/TerminalReport.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void RequestStop(int)
{
    g_stopRequested = 1;
}

// SIGINT and SIGTERM stay blocked except inside the wait, so a stop request
// can never slip in between checking the flag and going to sleep.
sigset_t InstallStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    return waitMask;
}

// As the GNU tools: what could not be written to standard output is an error.
int FinishStandardOutput()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::fclose(stdout) == 0)
        return 0;
    Report(std::string("write error: ") + std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    SetReportingProgram("zorvik-sim");
    SimulatorOptions options;
    std::string error;
    if (!ParseSimulatorOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        Report(error);
        std::fputs(SimulatorUsage().c_str(), stderr);
        return 2;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? SimulatorHelp().c_str() : "zorvik-sim (Ostrel2) " OSTREL2_VERSION "\n", stdout);
        return FinishStandardOutput();
    }
    const sigset_t waitMask = InstallStopHandlers();
    SimulatorRunner runner(options);
    if (!runner.Start(error)) {
        Report(error);
        return 1;
    }
    std::printf("ready %s\n", options.linkPath.c_str());
    std::fflush(stdout);
    return runner.Run(waitMask, g_stopRequested);
}
