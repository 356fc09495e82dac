/*
 * Ties the dialog to its template; CDialog handles its messages.
 */
#include "dialogs/AboutBox.h"

#include "res/DialogIds.h"

CAboutBox::CAboutBox() : CDialog(IDD_ABOUTBOX) {}

BEGIN_MESSAGE_MAP(CAboutBox, CDialog)
END_MESSAGE_MAP()
