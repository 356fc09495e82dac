#pragma once

#include <gtest/gtest.h>

#include <string>

// The guest's line to the test on the host, a virtio-serial port: asks for
// what only the host can do (unplug and plug in the adapter) and waits for
// the host to say it is done.
class CHostControl {
public:
    // True once the host answers "ok" within timeoutMs; else what it said, or that it said nothing.
    static ::testing::AssertionResult Ask(const std::string& request, int timeoutMs = 10000);
};
