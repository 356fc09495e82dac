#pragma once

#include "link/PortMap.h"

#include <string>

// Gives the link a port folder and device tree for the life of the object,
// as a program does at start-up, then puts back the place it had.
class PortPlaceOverride {
public:
    explicit PortPlaceOverride(PortPlace place) : m_previous(PortPlaceInUse()) { UsePortPlace(std::move(place)); }
    PortPlaceOverride(std::string folder, std::string devices)
        : PortPlaceOverride(PortPlace{std::move(folder), std::move(devices)})
    {
    }
    ~PortPlaceOverride() { UsePortPlace(m_previous); }
    PortPlaceOverride(const PortPlaceOverride&) = delete;
    PortPlaceOverride& operator=(const PortPlaceOverride&) = delete;

private:
    PortPlace m_previous;
};
