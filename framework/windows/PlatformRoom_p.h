#pragma once
// A platform as the program knows it, as Qt's platform integration knows
// one: each platform room gives one record, registered once at start-up
// before Qt starts; start-up chooses among the records by their displays,
// and a view's surface and pointer watch come from the record of the
// platform Qt runs on.
#include "framework/windows/WindowSurface_p.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;

// Makes a view's surface; never nullptr (a room that cannot have its own
// surface gives the Qt-painter one, and says once why).
using ViewSurfaceMaker = std::unique_ptr<WindowSurface> (*)(QWidget& view);

struct PlatformRoom {
    const char* qtName = "";   // Qt's platform plugin: "xcb", "wayland"
    const char* display = "";  // as the user knows it: "X11 display"
    // True where the session is this platform's (it names this room's
    // display); nullptr: the session's only where no other room claims it.
    bool (*claimsSession)() = nullptr;
    // Asked before Qt starts: true when a client can connect to the display,
    // else false with why.
    bool (*displayAnswers)(std::string& why) = nullptr;
    // Asked for by name, the line to end on where the session names no
    // display for it, else nullptr; a nullptr function: Qt says why.
    const char* (*missingWhenAsked)() = nullptr;
    // True on a Qt that cannot be trusted on this platform: it goes behind the
    // next that answers, and sayWhyPassedOver tells once the window is there.
    bool (*passOverOnThisQt)() = nullptr;
    void (*sayWhyPassedOver)() = nullptr;
    // True where this Qt gives the platform's views a scale that is no whole
    // number and they can be drawn at it: the screens' scales are then left
    // as the platform gives them; nullptr or false: rounded to whole numbers.
    bool (*drawsAnyScaleOnThisQt)() = nullptr;
    ViewSurfaceMaker makeViewSurface = nullptr;  // nullptr: views paint through Qt
    // Started with each view's surface, for the cursor that views read;
    // nullptr: the cursor is asked for each time.
    void (*watchPointer)() = nullptr;
};

// Registers room; a second record under the same Qt name replaces the first,
// in its place.
void AfxRegisterPlatformRoom(const PlatformRoom& room);

// The records in the order they were registered.
const std::vector<PlatformRoom>& AfxPlatformRooms();

// The record of the platform Qt names qtName, or nullptr.
const PlatformRoom* AfxFindPlatformRoom(const std::string& qtName);
