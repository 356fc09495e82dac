#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The entries COM1 to COM15 of a port folder, as the file system holds them.
namespace PortEntries {

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 15;

// For each port number (index 0 unused): std::nullopt where the folder has
// no entry, else the entry's link text ("" for an entry that is no link).
using Listing = std::array<std::optional<std::string>, kHighestPort + 1>;

std::string EntryPath(const std::string& folder, int port);

Listing Read(const std::string& folder);

// Makes the folder, with its parents, holding the given links (port, target)
// from the first moment it exists. false, with why filled in, when it cannot
// be made; a folder that another program made meanwhile counts as made.
bool MakeFolder(const std::string& folder, const std::vector<std::pair<int, std::string>>& links, std::string& why);

enum class AddResult { Added, Taken, Failed };

// Adds the entry port as a link to target. Never replaces an entry: Taken
// when there is one already (another program may have just made it).
AddResult AddLink(const std::string& folder, int port, const std::string& target, std::string& why);

}  // namespace PortEntries
