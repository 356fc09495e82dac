#pragma once
// A pause in a test, where the program under test is meant to be left alone.

void SleepMs(int milliseconds);
