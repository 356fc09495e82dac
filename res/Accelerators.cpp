/*
 * Assigns the IDR_MAINFRAME shortcut table in the given set, tying key chords to command IDs.
 */
#include "res/Ostrel2Resources.h"
#include "res/resource.h"

void AddAcceleratorResources(ResourceSet& set)
{
    // With FVIRTKEY the key is a virtual-key code, so letters below must be upper case: 'n' (0x6E)
    // would mean VK_DECIMAL.
    constexpr BYTE ctrl = FVIRTKEY | FCONTROL;
    constexpr BYTE shift = FVIRTKEY | FSHIFT;
    constexpr BYTE alt = FVIRTKEY | FALT;
    set.accelerators[IDR_MAINFRAME] = {
        {ctrl, 'N', ID_FILE_NEW},        {ctrl, 'O', ID_FILE_OPEN},        {ctrl, 'S', ID_FILE_SAVE},
        {ctrl, 'Z', ID_EDIT_UNDO},       {ctrl, 'X', ID_EDIT_CUT},         {ctrl, 'C', ID_EDIT_COPY},
        {ctrl, 'V', ID_EDIT_PASTE},      {alt, VK_BACK, ID_EDIT_UNDO},     {shift, VK_DELETE, ID_EDIT_CUT},
        {ctrl, VK_INSERT, ID_EDIT_COPY}, {shift, VK_INSERT, ID_EDIT_PASTE}, {FVIRTKEY, VK_F6, ID_NEXT_PANE},
        {shift, VK_F6, ID_PREV_PANE},
    };
}
