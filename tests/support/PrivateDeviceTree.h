#pragma once

#include "TempFolder.h"

#include <string>

// A folder that stands for /dev (the program finds it through
// OSTREL2_DEVICES): serial/by-id/ links and ttyS<k> links, each to whatever
// the test has as the device, a pseudo-terminal as a rule.
class PrivateDeviceTree {
public:
    PrivateDeviceTree();

    // Empty when the folder could not be made.
    const std::string& Path() const { return m_folder.path(); }
    std::string ByIdPath(const std::string& name) const;
    std::string BuiltInPath(int index) const;

    // The device appears under serial/by-id/ as name, leading to target.
    bool PlugIn(const std::string& name, const std::string& target) const;
    bool Unplug(const std::string& name) const;
    bool LinkBuiltIn(int index, const std::string& target) const;

private:
    TempFolder m_folder;
};
