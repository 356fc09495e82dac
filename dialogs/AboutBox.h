#pragma once
// The About box: what the program is, who made it, and an OK button.
#include "framework/dialogs/Dialog.h"

class CAboutBox : public CDialog {
public:
    CAboutBox();

protected:
    DECLARE_MESSAGE_MAP()
};
