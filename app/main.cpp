#include "app/ConsoleCommands.h"
#include "app/Ostrel2App.h"
#include "framework/app/WinMain.h"
#include "res/Ostrel2Resources.h"

COstrel2App theApp;

int main(int argc, char** argv)
{
    if (const std::optional<int> status = RunConsoleCommand(argc, argv))
        return *status;
    AfxSetResources(&Ostrel2Resources());
    return AfxWinMain(argc, argv);
}
