#pragma once
// What tests set of the dialogs room and the program never does: the answer
// to every modal dialog and box, given without a modal loop.
#include "framework/dialogs/ModalRequest_p.h"

using AfxModalHook = std::function<INT_PTR(CModalRequest&)>;

// Replaces the hook and returns the previous one; an empty hook shows the real UI.
AfxModalHook AfxSetModalHook(AfxModalHook hook);
