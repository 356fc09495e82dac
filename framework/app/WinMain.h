#pragma once
// The program's entry into the framework: main() hands its arguments over.
#include "framework/docview/WinApp.h"

// Runs the application object: Qt, InitInstance, the loop, ExitInstance.
int AfxWinMain(int argc, char** argv);
