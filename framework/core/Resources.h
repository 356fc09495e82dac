#pragma once
// The resource tables an application hands to the framework at start-up, in
// place of resources compiled into the executable and loaded by id.
#include "framework/core/AfxTypes.h"

#include <map>
#include <string>
#include <vector>

struct MenuItemResource {
    enum class Kind { Item, Separator, Popup };
    Kind kind = Kind::Item;
    UINT nID = 0;              // items only
    std::string text;          // '&' marks the mnemonic
    std::vector<MenuItemResource> items;  // popups only
};

struct MenuResource {
    std::vector<MenuItemResource> popups;  // the menu bar, left to right
};

struct AccelResource {
    BYTE fVirt = FVIRTKEY;  // FVIRTKEY with FCONTROL, FSHIFT, FALT
    WORD key = 0;           // a virtual key: 'A'..'Z', VK_BACK, VK_DELETE, VK_INSERT, VK_F6
    WORD cmd = 0;
};

struct DialogItemResource {
    enum class Kind { PushButton, Static, ComboBox, GroupBox, Icon };
    Kind kind = Kind::Static;
    int nID = -1;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;                   // WS_* and the control's own style bits
    UINT iconId = 0;                   // icons only
};

struct DialogResource {
    std::string caption;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;
    std::string fontName;
    int pointSize = 8;
    std::vector<DialogItemResource> items;  // creation and tab order
};

// One entry of a dialog's initial data: a message sent to a control at start.
struct DialogInitResource {
    int controlId = 0;
    UINT message = CB_ADDSTRING;
    std::string text;
};

struct IconImageResource {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    const char* const* xpm = nullptr;  // the image in XPM form, with "None" as the mask colour
};

struct IconResource {
    std::vector<IconImageResource> images;
};

struct VersionResource {
    WORD fileVersion[4] = {0, 0, 0, 0};
    WORD productVersion[4] = {0, 0, 0, 0};
    std::string block;  // e.g. "040904B0"
    std::vector<std::pair<std::string, std::string>> strings;
    WORD language = 0;
    WORD codePage = 0;
};

struct ResourceSet {
    std::map<UINT, MenuResource> menus;
    std::map<UINT, std::vector<AccelResource>> accelerators;
    std::map<UINT, std::string> strings;
    std::map<UINT, DialogResource> dialogs;
    std::map<UINT, std::vector<DialogInitResource>> dialogInit;
    std::map<UINT, IconResource> icons;  // icon groups in resource order by id
    VersionResource version;
};

// The application's resources; the framework finds everything by id here.
void AfxSetResources(const ResourceSet* pResources);
const ResourceSet& AfxGetResources();
const std::string* AfxFindString(UINT nID);

// The framework's own strings; an application table may replace any of them.
enum : UINT {
    AFX_IDS_OPENFILE = 61440,
    AFX_IDS_SAVEFILE = 61441,
    AFX_IDS_ALLFILTER = 61442,
    AFX_IDS_UNTITLED = 61443,
    AFX_IDP_FAILED_TO_OPEN_DOC = 61697,
    AFX_IDP_FAILED_TO_SAVE_DOC = 61698,
    AFX_IDP_FAILED_TO_CREATE_DOC = 61700,
};
