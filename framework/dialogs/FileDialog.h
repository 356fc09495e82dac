#pragma once
// The file dialogs of the document commands, passing through the modal hook.
#include "framework/core/String.h"

class CWnd;

// Asks for a file name: an "Open" dialog for an existing file, or a "Save As"
// dialog that confirms before replacing a file, over pOwner (none: over no
// window). Offers only "All Files (*.*)". TRUE with the chosen path in
// fileName; FALSE when cancelled.
BOOL AfxPromptFileName(CString& fileName, BOOL bOpenFileDialog, CWnd* pOwner = nullptr);
