#pragma once

#include "PortPlaceOverride.h"
#include "TempFolder.h"

#include <string>

// A port folder of the test's own, the link's port folder while it lives,
// beside an empty device tree, so that the machine's own serial devices never
// join the test's map.
class PortFolder {
public:
    PortFolder();

    const std::string& Path() const { return m_folder.path(); }
    std::string EntryPath(int port) const;

    bool LinkPort(int port, const std::string& target) const;
    bool MakeRegularFileEntry(int port) const;
    bool MakeDirectoryEntry(int port) const;

private:
    TempFolder m_folder;
    TempFolder m_devices;
    PortPlaceOverride m_place;
};
