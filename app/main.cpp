/*
 * Secures the standard streams, sets the port place that --ports and the window both rely on, then
 * either answers on the terminal or runs the framework.
 */
#include "app/ConsoleCommands.h"
#include "app/Ostrel2App.h"
#include "app/StandardStreams.h"
#include "framework/app/WinMain.h"
#include "link/PortMap.h"
#include "res/Ostrel2Resources.h"

COstrel2App theApp;

int main(int argc, char** argv)
{
    KeepStandardStreamsOpen();
    UsePortPlace(PortPlaceFromEnvironment());
    if (const std::optional<int> status = RunConsoleCommand(argc, argv))
        return FinishStandardOutput(*status);
    AfxSetResources(&Ostrel2Resources());
    return AfxWinMain(argc, argv);
}
