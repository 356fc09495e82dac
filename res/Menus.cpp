/*
 * Builds the main menu as a tree of plain records and stores it under IDR_MAINFRAME. Small
 * builders fill in the fields for each kind of entry: items carry a command id, while popups and
 * separators have 0.
 */
#include "res/Ostrel2Resources.h"
#include "res/resource.h"

namespace {
using Kind = MenuItemResource::Kind;

MenuItemResource Item(UINT id, const char* text) { return {Kind::Item, id, text, {}}; }
MenuItemResource Separator() { return {Kind::Separator, 0, "", {}}; }
MenuItemResource Popup(const char* text, std::vector<MenuItemResource> items)
{
    return {Kind::Popup, 0, text, std::move(items)};
}
}  // namespace

void AddMenuResources(ResourceSet& set)
{
    // List order is display order. An ampersand marks the access key, so E&xit answers to X, while
    // Channels and Commands have none.
    set.menus[IDR_MAINFRAME] = MenuResource{{
        Popup("&Connection", {Item(ID_CONNECTION_CONNECT, "Connect"),
                              Item(ID_CONNECTION_DISCONNECT, "Disconnect"),
                              Separator(),
                              Item(ID_APP_EXIT, "E&xit")}),
        // Channel 0 comes first although its id is the highest of the eight.
        Popup("Channels", {Item(ID_CHANNELS_0, "0"), Item(ID_CHANNELS_1, "1"), Item(ID_CHANNELS_2, "2"),
                           Item(ID_CHANNELS_3, "3"), Item(ID_CHANNELS_4, "4"), Item(ID_CHANNELS_5, "5"),
                           Item(ID_CHANNELS_6, "6"), Item(ID_CHANNELS_7, "7")}),
        Popup("Commands", {Item(ID_COMMANDS_STARTSAMPLING, "Start Sampling"),
                           Item(ID_COMMANDS_PAUSESAMPLING, "Pause Sampling")}),
        Popup("&Help", {Item(ID_APP_ABOUT, "&About Ostrel...")}),
    }};
}
