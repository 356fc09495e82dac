// A pause in a test, where the program under test is meant to be left alone.
#include "TestPause.h"

#include <chrono>
#include <thread>

void SleepMs(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
