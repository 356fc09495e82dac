/*
 * Keeps the platform records in one list, searched in order by the text of their Qt names.
 */
#include "framework/windows/PlatformRoom_p.h"

namespace {

std::vector<PlatformRoom>& Rooms()
{
    static std::vector<PlatformRoom> rooms;
    return rooms;
}

}  // namespace

void AfxRegisterPlatformRoom(const PlatformRoom& room)
{
    for (PlatformRoom& known : Rooms()) {
        if (std::string(known.qtName) == room.qtName) {
            known = room;
            return;
        }
    }
    // Growing the list may move its records, so a pointer from AfxFindPlatformRoom holds only
    // until the next registration.
    Rooms().push_back(room);
}

const std::vector<PlatformRoom>& AfxPlatformRooms()
{
    return Rooms();
}

const PlatformRoom* AfxFindPlatformRoom(const std::string& qtName)
{
    for (const PlatformRoom& room : Rooms()) {
        if (qtName == room.qtName)
            return &room;
    }
    return nullptr;
}
