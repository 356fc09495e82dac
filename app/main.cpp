#include "app/Ostrel2App.h"
#include "framework/app/WinMain.h"
#include "res/Ostrel2Resources.h"

COstrel2App theApp;

int main(int argc, char** argv)
{
    AfxSetResources(&Ostrel2Resources());
    return AfxWinMain(argc, argv);
}
