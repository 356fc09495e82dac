/*
 * Builds the connect dialog and the About box as plain data and stores each in the resource set
 * under its template id. The template functions list the controls, and the two helpers Control and
 * Icon fill in what the controls have in common. The connect dialog's combo boxes are empty in the
 * template: their entries are separate list data stored under the same dialog id, so the two must
 * be kept in step.
 */
#include "res/ConnectLists.h"
#include "res/DialogIds.h"
#include "res/DialogResources.h"
#include "res/Maker.h"

#include <string>

namespace {
using Kind = DialogItemResource::Kind;

// DS_SETFONT says that the template carries a font, so both dialogs have to name a face and a
// size.
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Adds kChild to the given style, so callers pass only what is particular to the control.
DialogItemResource Control(Kind kind, int id, std::string text, int x, int y, int cx, int cy, DWORD style)
{
    return DialogItemResource{kind, id, std::move(text), x, y, cx, cy, kChild | style, 0};
}

DialogItemResource Icon(UINT iconId, int x, int y, int cx, int cy)
{
    DialogItemResource item = Control(Kind::Icon, IDC_STATIC, "", x, y, cx, cy, SS_ICON);
    item.iconId = iconId;
    return item;
}

// For a drop-down list the height includes the opened list, which is why the combo boxes are 97
// and 91 units high in a dialog of 110.
DialogResource ConnectTemplate()
{
    DialogResource dlg{"Connect to Zorvik(TM)", 0, 0, 201, 110, kDialogStyle, "MS Sans Serif", 8, {}};
    dlg.items = {
        Control(Kind::PushButton, IDOK, "OK", 88, 79, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP),
        // One unit above OK, as it has always stood.
        Control(Kind::PushButton, IDCANCEL, "Cancel", 144, 78, 50, 14, BS_PUSHBUTTON | WS_TABSTOP),
        Control(Kind::Static, IDC_STATIC, "Port", 15, 26, 28, 14, SS_LEFT | WS_GROUP),
        Control(Kind::ComboBox, IDC_PORT, "", 78, 25, 103, 97, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        Control(Kind::Static, IDC_STATIC, "Baud Rate", 15, 46, 37, 22, SS_LEFT | WS_GROUP),
        Control(Kind::ComboBox, IDC_BAUD, "", 78, 46, 103, 91, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        Control(Kind::GroupBox, IDC_STATIC, std::string("Connect to Zorvik(TM) - ") + kMakerWebAddress, 7, 7, 187,
                63, BS_GROUPBOX),
        Icon(IDI_CARDS, 7, 71, 20, 20),
    };
    return dlg;
}

// The port list is COM1..COM15 in numeric order, then the rates.
std::vector<DialogInitResource> ConnectListData()
{
    // Neither combo box has CBS_SORT, so entries stay in the order they are added: COM1 is row 0,
    // and COM10 follows COM9 instead of COM1.
    std::vector<DialogInitResource> data;
    for (int port = 1; port <= kPortCount; ++port)
        data.push_back({IDC_PORT, CB_ADDSTRING, "COM" + std::to_string(port)});
    for (int rate : kBaudRates)
        data.push_back({IDC_BAUD, CB_ADDSTRING, std::to_string(rate)});
    return data;
}

// SS_NOPREFIX makes an ampersand in the description show as itself. The two maker lines lack it,
// so an ampersand there would underline the next letter.
DialogResource AboutTemplate()
{
    DialogResource dlg{"About Ostrel", 0, 0, 235, 126, kDialogStyle, "MS Sans Serif", 8, {}};
    dlg.items = {
        Icon(IDI_PENS, 11, 19, 21, 20),
        Control(Kind::Static, IDC_STATIC,
                "Plots the graphs of data value received from Serial Port. Microcontroller converts an analog "
                "value read from a  sensor and send them via serial port. This data is nicly ploted by the "
                "software.",
                40, 22, 188, 31, SS_LEFT | SS_NOPREFIX | WS_GROUP),
        Control(Kind::Static, IDC_STATIC, kMakerCopyright, 7, 100, 221, 8, SS_CENTER | WS_GROUP),
        Control(Kind::PushButton, IDOK, "OK", 171, 71, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP),
        Control(Kind::Static, IDC_STATIC, kMakerWebAddress, 40, 58, 168, 12, SS_LEFT | WS_GROUP),
        Control(Kind::GroupBox, IDC_STATIC, "Ostrel", 7, 7, 221, 88, BS_GROUPBOX),
    };
    return dlg;
}
}  // namespace

void AddDialogResources(ResourceSet& set)
{
    set.dialogs[IDD_CONNECT] = ConnectTemplate();
    set.dialogInit[IDD_CONNECT] = ConnectListData();
    set.dialogs[IDD_ABOUTBOX] = AboutTemplate();
}
